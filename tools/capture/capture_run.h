// One run of the capture tool: the application's start-up in a hidden
// window, a number of frames without vsync, and the chosen frames' pictures.
#pragma once

#include <string>

#include "tools/capture/capture_options.h"

constexpr int kCaptureDone = 0;
constexpr int kCaptureFailed = 1;  // start-up, a frame, a readback or a write failed
constexpr int kCaptureUsage = 2;   // the command line or an output path is unusable

// Returns one of the exit codes above. Messages go to standard error; the
// pictures written and the timings to standard output.
int runCapture(const CaptureOptions& options, const std::string& program);
