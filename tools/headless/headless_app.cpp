#include "tools/headless/headless_app.h"

#include "app/main_app.h"
#include "app/main_window.h"
#include "platform/common/message_box_options.h"
#include "platform/gl/platform_options.h"

HeadlessApplication::HeadlessApplication() {
    // Frames as fast as they come: a tool measures or captures them, and a
    // display's 60 Hz would only slow it down.
    glplatform::setSwapIntervalOverride(0);
    platformcommon::setMessageBoxesToStandardError(true);
}

HeadlessApplication::~HeadlessApplication() {
    // Main::release after a failed init too, as the demo does: it releases
    // whatever init had created.
    if (initCalled_) {
        g_main.release();
    }
    if (window_ != NULL) {
        DestroyWindow(window_);
    }
    if (classRegistered_) {
        UnregisterClassA(kMainWindowClassName, instance_);
    }
}

bool HeadlessApplication::start(std::string& error) {
    if (!registerMainWindowClass(instance_)) {
        error = "the window class could not be registered";
        return false;
    }
    classRegistered_ = true;
    window_ = createMainWindow(instance_);
    if (window_ == NULL) {
        error = "no window could be made: is there a display? (scripts/with_xvfb.sh lends one)";
        return false;
    }
    g_main.hwnd = window_;
    initCalled_ = true;
    if (!g_main.init(kClientWidth, kClientHeight, true)) {
        error =
            "the application did not start: no OpenGL 3.3 device, or the effect did not load "
            "(the message above says which)";
        return false;
    }
    return true;
}
