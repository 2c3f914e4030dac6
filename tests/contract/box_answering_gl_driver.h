// What the drivers of the platforms that show real message boxes and draw
// through the GL device share: a box answered on a thread of the driver's own
// (its BoxAnswerer), boxes sent to standard error where none can be shown,
// and render states read back from the GL device.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/common/message_box_options.h"
#include "platform/gl/gl_device.h"
#include "tests/contract/platform_driver.h"
#include "tests/support/standard_error.h"

namespace contract {

// BoxAnswerer starts waiting for the next box this process shows when it is
// made, answers it with Return, and tells what it saw from finish(), which
// also stops a wait for a box that never came.
template <typename BoxAnswerer>
class BoxAnsweringGlDriver : public Driver {
public:
    void answerNextBox() override { answerer_ = std::make_unique<BoxAnswerer>(); }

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
    std::unique_ptr<BoxAnswerer> answerer_;
};

}  // namespace contract
