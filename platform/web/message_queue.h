// The thread's message queue as a plain container: posted messages wait in
// order, and the quit request is returned last. No browser and no window
// records here, so its rules are tested on their own.
#pragma once

#include <deque>

#include "platform/api/win32_api.h"

namespace webwin {

class MessageQueue {
public:
    void post(const MSG& msg) { messages_.push_back(msg); }
    void postQuit(int exitCode, DWORD time);

    // The next message for the window (null: any window) within
    // [filterMin, filterMax] (both 0: any message), removed when asked.
    // The quit request is returned, whatever the filters, once no posted
    // message passes them.
    bool take(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove);

    // Drops every message addressed to the window.
    void discardFor(HWND window);

    bool empty() const { return messages_.empty() && !quitPosted_; }

private:
    std::deque<MSG> messages_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    DWORD quitTime_ = 0;
};

}  // namespace webwin
