// The text the driver compiles for one stage of an effect pass: the version
// line and default precision of the platform's shading language, the
// caller's macros, the device's built-ins, one uniform per parameter, the
// common block and the stage's own GLSL. A platform picks its language and
// gives its built-ins; the rest is the same everywhere.
#pragma once

#include <string>

#include "platform/effect/effect_file.h"

namespace platformeffect {

// The GLSL dialects a platform may compile. The desktop compiles GLSL 3.30
// core; WebGL 2 compiles GLSL ES 3.00, whose stages need default precisions.
enum class ShadingLanguage { Glsl330Core, GlslEs300 };

// The lines a stage starts with in that language.
const char* languagePrologue(ShadingLanguage language);

// Compiler messages name a place as "SOURCE:LINE": source 0 is the effect
// file, whose own line numbers every part taken from it keeps; source 1 is
// what the loader writes itself (macros and built-ins).
constexpr int kEffectFileSource = 0;
constexpr int kLoaderSource = 1;

// macros: "#define NAME VALUE" lines of the caller's definitions; builtIns:
// the device's declarations for this stage ("vd_" names).
std::string stageSource(ShadingLanguage language, const std::string& macros, const std::string& builtIns,
                        const Effect& effect, const Source& stage);

}  // namespace platformeffect
