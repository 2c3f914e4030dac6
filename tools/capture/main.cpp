// vandreth_capture: runs the demo headless for a number of frames and writes
// pictures of chosen frames. See captureUsage for the command line.
#include <cstdio>
#include <string>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_run.h"
#include "tools/command_line/command_line.h"

int main(int argc, char** argv) {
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
