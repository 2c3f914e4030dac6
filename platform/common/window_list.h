// The windows of a platform that keeps its own: every record ever made, and
// the live ones in creation order. Records are never freed, so a stale handle
// still points at a record and is recognised as stale without a read of
// freed memory; a handle is checked against the live list before any use.
// Record is the platform's window record; a handle is its address.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/win32_api.h"

namespace platformcommon {

template <class Record>
class WindowList {
public:
    static HWND handleOf(Record* record) { return reinterpret_cast<HWND>(record); }

    // A new live record, last in creation order.
    Record* add() {
        all_.push_back(std::make_unique<Record>());
        live_.push_back(all_.back().get());
        return live_.back();
    }

    // The live record behind a handle, or null for null, stale or foreign handles.
    Record* live(HWND window) const {
        if (window == nullptr) {
            return nullptr;
        }
        for (Record* record : live_) {
            if (handleOf(record) == window) {
                return record;
            }
        }
        return nullptr;
    }

    // The record stays, stale, for handles that still point at it.
    void retire(Record* record) { live_.erase(std::remove(live_.begin(), live_.end(), record), live_.end()); }

    // Whether a live window belongs to the class of that registered name.
    bool hasWindowsOf(const std::string& className) const {
        return std::any_of(live_.begin(), live_.end(), [&](Record* w) { return w->className == className; });
    }

    const std::vector<Record*>& liveRecords() const { return live_; }
    // Every record, live or not, in creation order.
    std::vector<Record*> everyRecord() const {
        std::vector<Record*> records;
        for (const auto& record : all_) {
            records.push_back(record.get());
        }
        return records;
    }

private:
    std::vector<std::unique_ptr<Record>> all_;
    std::vector<Record*> live_;
};

}  // namespace platformcommon
