// What the GLSL checker knows of GLSL's own words: which are reserved, and
// how many components a built-in type has.
#pragma once

#include <string_view>

namespace platformeffect {

// True for GLSL's keywords and reserved words, in every version this
// project compiles for (3.30 core, ES 3.00) and the later desktop versions,
// so that a name that works today does not break on another platform.
bool isGlslReservedWord(std::string_view name);

// The components of a built-in type (a matrix of 4 x 4 has 16), 1 for
// opaque types, 0 for void; -1 when the word is not a built-in type.
int builtInTypeComponents(std::string_view word);

// The components of a matrix type, 0 for any other word.
int matrixComponents(std::string_view word);

}  // namespace platformeffect
