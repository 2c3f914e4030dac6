#include "platform/sdl_gl/display_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl_gl/display_answer.h"
#include "platform/sdl_gl/removal_registry.h"

namespace sdlgl {
namespace {

// Long enough for a busy server to take the connections queued before ours.
constexpr auto kRetryPause = std::chrono::milliseconds(250);

// A server on this machine, however busy, answers well within it.
constexpr auto kAnswerLimit = std::chrono::seconds(3);

constexpr char kDisplayLost[] = "Vandreth: the connection to the X display was lost; ending\n";

// Xlib calls this, on whichever thread used the broken connection, and
// must not return. Little beyond async-signal-safe calls: the program may
// be in the middle of anything. The registered temporary paths go first.
int onDisplayLost(Display*) {
    removeRegisteredPaths();
    ssize_t written = write(STDERR_FILENO, kDisplayLost, sizeof(kDisplayLost) - 1);
    (void)written;
    _exit(0);
}

}  // namespace

bool displayAnswers() {
    static const bool answers = answersWithin(std::getenv("DISPLAY"), kAnswerLimit);
    return answers;
}

void endProgramWhenTheDisplayIsLost() { XSetIOErrorHandler(onDisplayLost); }

_XDisplay* openDisplay() {
    endProgramWhenTheDisplayIsLost();
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    if (!displayAnswers()) {
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::this_thread::sleep_for(kRetryPause);
        display = XOpenDisplay(nullptr);
    }
    return display;
}

}  // namespace sdlgl
