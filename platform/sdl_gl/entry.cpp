// The process entry of the SDL2 platform: the program's own entry point does
// the rest, and its result is the exit code.
#include <chrono>

#include "platform/api/win32_api.h"
#include "platform/sdl_gl/process_start.h"
#include "platform/sdl_gl/start_up_probe.h"

namespace {

// A termination signal ends the demo as closing its window does, with exit
// code 0; the orderly path gets this long before the process is ended
// anyway, so that the end comes within a second wherever the program is
// (inside the GL driver, say). The line says the end was not the orderly one.
constexpr sdlgl::TerminationPolicy kDemoEnding = {
    std::chrono::milliseconds(600), 0, "Vandreth: a termination signal ended the program before it could close\n"};

}  // namespace

int main() {
    sdlgl::startProcess(kDemoEnding);
    // The demo tries its start-up in a hidden copy of itself first; in that
    // copy, this makes the platform run hidden and report.
    sdlgl::setUpStartUpProbe();
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, 0);
}
