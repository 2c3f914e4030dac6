// The text the driver compiles for one stage of an effect pass: the version
// line and default precision of the device's shading language, the caller's
// macros, the device's built-ins, one uniform per parameter, the common block
// and the stage's own GLSL. Pure code: no GL, so another platform with
// another shading language reuses it by naming its language.
#pragma once

#include <string>

#include "platform/sdl_gl/effect_file.h"

namespace glplatform {

// The GLSL dialects a device may compile. The desktop device compiles GLSL
// 3.30 core; a WebGL 2 device compiles GLSL ES 3.00, whose stages need
// default precisions.
enum class ShadingLanguage { Glsl330Core, GlslEs300 };

// The lines a stage starts with in that language.
const char* languagePrologue(ShadingLanguage language);

// Compiler messages name a place as "SOURCE:LINE": source 0 is the effect
// file, whose own line numbers every part taken from it keeps; source 1 is
// what the loader writes itself (macros and built-ins).
constexpr int kEffectFileSource = 0;
constexpr int kLoaderSource = 1;

// macros: "#define NAME VALUE" lines of the caller's definitions.
std::string stageSource(ShadingLanguage language, const effectfile::Effect& effect, const std::string& macros,
                        const effectfile::Source& stage);

}  // namespace glplatform
