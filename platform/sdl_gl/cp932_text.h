// Conversion of the system's code page 932 strings to the UTF-8 that SDL and
// the terminal expect.
#pragma once

#include <string>

namespace sdlwin {

// Converts a NUL-terminated CP932 string. Bytes that are not valid CP932 (a
// lone lead byte, an undefined code) become U+FFFD; null gives "".
std::string utf8FromCp932(const char* text);

}  // namespace sdlwin
