// What the drivers of the platforms that show real message boxes and draw
// through the GL device share: a box answered on a thread of its own (each
// driver says how to find and answer one), boxes sent to standard error
// where none can be shown, and render states read back from the GL device.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/common/message_box_options.h"
#include "platform/gl/gl_device.h"
#include "tests/contract/platform_driver.h"
#include "tests/support/standard_error.h"

namespace contract {

// Runs a search for the box this process shows on a thread of its own, from
// the moment it is made; finish() tells the search to stop waiting, joins it
// and returns what it saw.
class BoxAnswerer {
public:
    // Finds the box, answers it with Return and tells what it showed; gives
    // up when `stop` is set, or after a bound of its own.
    using Search = std::function<SeenBox(const std::atomic<bool>& stop)>;

    explicit BoxAnswerer(Search search) : search_(std::move(search)), thread_([this] { seen_ = search_(stop_); }) {}
    ~BoxAnswerer() { finish(); }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    SeenBox finish() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return seen_;
    }

private:
    Search search_;
    std::atomic<bool> stop_{false};
    SeenBox seen_;
    std::thread thread_;  // last: it starts once the rest is made
};

class BoxAnsweringGlDriver : public Driver {
public:
    void answerNextBox() override { answerer_ = std::make_unique<BoxAnswerer>(boxSearch()); }

    SeenBox answeredBox() override {
        if (!answerer_) {
            return {};
        }
        const SeenBox seen = answerer_->finish();
        answerer_.reset();
        return seen;
    }

    bool hasBoxFallback() const override { return true; }

    std::string withoutBoxes(const std::function<void()>& body) override {
        platformcommon::setMessageBoxesToStandardError(true);
        const std::string text = testsupport::standardErrorOf(body);
        platformcommon::setMessageBoxesToStandardError(false);
        return text;
    }

    bool keepsRenderStates() const override { return true; }

    DWORD renderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) override {
        return static_cast<glplatform::GlDevice*>(device)->renderState(state);
    }

private:
    // The platform's search, made on the calling thread before the box.
    virtual BoxAnswerer::Search boxSearch() = 0;

    std::unique_ptr<BoxAnswerer> answerer_;
};

}  // namespace contract
