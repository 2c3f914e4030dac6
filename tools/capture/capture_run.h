// One run of the capture tool: its outputs and effect checked, the
// application started headless, a number of frames without vsync, and the
// chosen frames' pictures.
#pragma once

#include <string>

#include "tools/capture/capture_options.h"

// Returns the exit code (tools/command_line: 0 done; 1 the effect, start-up,
// a frame, a readback or a write failed; 2 an output or effect path named
// on the command line cannot be used). Messages go to standard error; the
// pictures written and the timings to standard output.
int runCapture(const CaptureOptions& options, const std::string& program);
