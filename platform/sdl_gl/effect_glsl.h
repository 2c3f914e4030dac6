// The GLSL the effect loader compiles for one stage of a pass: the version
// line, default precisions, the caller's macros, the device's built-ins (the
// list is in effect_file.h), one uniform per parameter, the file's common
// block and the stage's own text, with #line directives so that compiler
// messages give file lines. Pure code, no GL: the loader compiles what it
// returns, and a test hands the same text to a GLSL ES 3.00 validator.
#pragma once

#include <string>

#include "platform/sdl_gl/effect_file.h"

namespace glplatform {

// The uniform that holds the min/max pyramid of a texture parameter.
std::string minMaxPyramidName(const std::string& textureParameter);

// The value of vd_Octagon: eight corners (x, y) in triangle-strip order.
extern const float kOctagonCorners[16];

// versionLine: "#version 330 core\n" here, "#version 300 es\n" for GL ES.
std::string stageSource(const effectfile::Effect& effect, effectfile::StageKind kind, const effectfile::Source& stage,
                        const std::string& defines, const char* versionLine);

}  // namespace glplatform
