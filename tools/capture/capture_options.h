// The capture tool's command line: what it accepts, and a parser that only
// looks at the words it is given (no files, no display), so every good and
// bad command line can be tested on its own.
#pragma once

#include <string>
#include <vector>

struct CaptureOptions {
    // Frames to run, counted from 1.
    int frames = 3;
    // Frames whose pictures are written, ascending and distinct, each within
    // 1..frames. The parser fills it; by default it holds the last frame.
    std::vector<int> captured;
    // Back-buffer picture: a path, or a pattern with a frame-number
    // placeholder (%d, or %0Nd for N-digit zero padding; %% is a percent sign).
    std::string out = "frame-%d.png";
    // False-colour picture of the float buffer, same rules; empty: none.
    std::string floatOut;
    // Where the effect comes from: a directory holding shader.bin, or an
    // effect file of any name. Empty: shader.bin in the current directory.
    std::string shader;
};

constexpr int kMaxCaptureFrames = 1000000;

struct CaptureCommandLine {
    enum class Action { Run, Help, Fail };
    Action action = Action::Fail;
    CaptureOptions options;
    std::string error;  // set when action is Fail
};

// Parses the arguments that follow the program name, as every tool here
// does (tools/command_line), then checks the values against each other.
CaptureCommandLine parseCaptureCommandLine(const std::vector<std::string>& arguments);

// The pattern with its placeholder replaced by the frame number. The pattern
// must have passed the parser.
std::string expandFramePattern(const std::string& pattern, int frame);

// The usage text, naming the program as it was invoked.
std::string captureUsage(const std::string& program);
