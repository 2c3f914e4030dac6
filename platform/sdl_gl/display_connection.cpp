#include "platform/sdl_gl/display_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace sdlwin {
namespace {

// Long enough for a busy server to take the connections queued before ours.
constexpr auto kRetryPause = std::chrono::milliseconds(250);

constexpr char kDisplayLost[] = "Vandreth: the connection to the X display was lost; ending\n";

// Xlib calls this, on whichever thread used the broken connection, and
// must not return. Only async-signal-safe calls: the program may be in the
// middle of anything.
int onDisplayLost(Display*) {
    ssize_t written = write(STDERR_FILENO, kDisplayLost, sizeof(kDisplayLost) - 1);
    (void)written;
    _exit(0);
}

}  // namespace

void endProgramWhenTheDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

_XDisplay* openDisplay() {
    endProgramWhenTheDisplayIsLost();
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::this_thread::sleep_for(kRetryPause);
        display = XOpenDisplay(nullptr);
    }
    return display;
}

}  // namespace sdlwin
