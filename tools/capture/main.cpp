// vandreth_capture: runs the demo headless for a number of frames and writes
// pictures of chosen frames. See captureUsage for the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"

int main(int argc, char** argv) {
    std::string program = "vandreth_capture";
    if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
        program = argv[0];
        std::size_t slash = program.rfind('/');
        if (slash != std::string::npos) {
            program.erase(0, slash + 1);
        }
    }
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);

    const CaptureCommandLine commandLine = parseCaptureCommandLine(arguments);
    switch (commandLine.action) {
    case CaptureCommandLine::Action::Help:
        std::fputs(captureUsage(program).c_str(), stdout);
        return kCaptureDone;
    case CaptureCommandLine::Action::Fail:
        std::fprintf(stderr, "%s: %s\n", program.c_str(), commandLine.error.c_str());
        std::fputs(captureUsage(program).c_str(), stderr);
        return kCaptureUsage;
    case CaptureCommandLine::Action::Run:
        break;
    }
    return runCapture(commandLine.options, program);
}
