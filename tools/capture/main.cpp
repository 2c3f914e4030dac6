// vandreth_capture: runs the demo headless for a number of frames and writes
// pictures of chosen frames. See captureUsage for the command line.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/sdl_gl/process_start.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "tools/command_line/command_line.h"

// A signal stops the run: the pictures not yet written never will be, so the
// run failed. The run stops at its next frame, as when its window is closed;
// when it cannot (inside the GL driver, say), the process is ended after this
// grace, the temporary effect folder removed first.
constexpr sdlgl::TerminationPolicy kStoppedRun = {std::chrono::milliseconds(600), toolcli::kExitFailed,
                                                  "vandreth_capture: stopped by a signal before the run was done\n"};

int main(int argc, char** argv) {
    sdlgl::startProcess(kStoppedRun);
    const std::string program = toolcli::programName(argc, argv, "vandreth_capture");
    const CaptureCommandLine commandLine = parseCaptureCommandLine(toolcli::argumentsOf(argc, argv));
    switch (commandLine.action) {
    case CaptureCommandLine::Action::Help:
        std::fputs(captureUsage(program).c_str(), stdout);
        return toolcli::finishStandardOutput(program, toolcli::kExitDone);
    case CaptureCommandLine::Action::Fail:
        return toolcli::usageError(program, commandLine.error);
    case CaptureCommandLine::Action::Run:
        break;
    }
    return toolcli::finishStandardOutput(program, runCapture(commandLine.options, program));
}
