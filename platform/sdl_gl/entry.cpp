// The process entry of the SDL2 platform: the program's own entry point does
// the rest, and its result is the exit code.
#include <signal.h>

#include "platform/api/win32_api.h"
#include "platform/sdl_gl/start_up_probe.h"

int main() {
    // The demo tries its start-up in a hidden copy of itself first; in that
    // copy, this makes the platform run hidden and report.
    sdlgl::setUpStartUpProbe();
    // The program writes to standard error and to its X connection only.
    // Either may be closed by the other end (a pipe's reader gone, the X
    // server gone); the write then fails, and the program goes on to its own
    // end with exit code 0 instead of being ended by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, 0);
}
