// A driver's compile or link log with its places named in the effect file's
// terms: the stages carry #line directives with the file's own line
// numbers (effect_stage_source.h), so a place "0:12(5)" becomes
// "shader.bin:12:5". Pure text work, so that every log shape can be tested
// without a driver.
#pragma once

#include <string>

namespace platformeffect {

// Places at the start of a line, in the shapes drivers write them:
//   SOURCE:LINE(COLUMN): ...      Mesa                 -> FILE:LINE:COLUMN: ...
//   SOURCE(LINE) : ...            NVIDIA               -> FILE:LINE : ...
//   ERROR: SOURCE:LINE: ...       ANGLE (browsers), glslang, AMD
//                                 (also WARNING:)     -> ERROR: FILE:LINE: ...
// SOURCE is the effect file (fileName), the loader's own lines or another
// number, named as such. Other lines stay as they are; trailing blank lines
// and spaces go.
std::string withFilePlaces(const std::string& log, const std::string& fileName);

}  // namespace platformeffect
