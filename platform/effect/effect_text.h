// A block of an effect file's GLSL and a fault found in a file: what the
// parser and the GLSL checker hand each other, both in file lines.
#pragma once

#include <string>

namespace platformeffect {

// A block of GLSL lines. An absent block has present == false.
struct Source {
    bool present = false;
    std::string text;
    int firstLine = 0;  // file line of the block's first GLSL line
};

// line is 0 when the fault concerns the file as a whole.
struct Error {
    int line = 0;
    std::string message;
};

}  // namespace platformeffect
