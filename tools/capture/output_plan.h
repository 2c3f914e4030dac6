// The pictures a capture run will write, worked out and tried before the
// first frame is drawn, so that a path the tool cannot write ends the run at
// once with exit code 2 rather than after every frame.
#pragma once

#include <string>
#include <vector>

#include "tools/capture/capture_options.h"

// The pictures of one captured frame, as absolute paths: the tool may change
// its directory to find the effect before it writes them.
struct FrameOutputs {
    int frame = 0;
    std::string picture;
    std::string floatPicture;  // empty: none
};

// One entry per captured frame, in order. False, with a message naming the
// option and the path, when a picture could not be written there.
bool planOutputs(const CaptureOptions& options, std::vector<FrameOutputs>& outputs, std::string& error);

// False, naming the option and both paths, when a planned picture is the
// file `kept` (the effect the run reads), however either is spelled.
bool outputsSpare(const std::vector<FrameOutputs>& outputs, const std::string& kept, std::string& error);
