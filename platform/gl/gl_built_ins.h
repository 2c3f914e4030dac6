// What the GL device declares in every stage of an effect ("vd_" names; the
// list and its meaning are in effect_file.h): the target size, the sprite
// and culling switches, the clip-space conversion, a min/max pyramid sampler
// per texture parameter, and for vertex stages the sprite corners. Pure
// code, no GL: the loader compiles what it returns, and a test hands the same
// text to a GLSL ES 3.00 validator.
#pragma once

#include <string>

#include "platform/effect/effect_file.h"

namespace glplatform {

// The uniform that holds the min/max pyramid of a texture parameter.
std::string minMaxPyramidName(const std::string& textureParameter);

// The value of vd_Octagon: eight corners (x, y) in triangle-strip order.
extern const float kOctagonCorners[16];

// The declarations a stage of this kind gets in an effect with these
// parameters.
std::string builtIns(const platformeffect::Effect& effect, platformeffect::StageKind kind);

}  // namespace glplatform
