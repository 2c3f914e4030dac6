// Conversion between the system's code page 932 strings and the UTF-8 that
// SDL, the terminal and the platform's own messages use.
#pragma once

#include <string>

namespace sdlwin {

// Converts a NUL-terminated CP932 string. Bytes that are not valid CP932 (a
// lone lead byte, an undefined code) become U+FFFD; null gives "".
std::string utf8FromCp932(const char* text);

// Converts UTF-8 text for a narrow Win32 call. A character that code page 932
// has no code for, and a byte that is not UTF-8, become '?'.
std::string cp932FromUtf8(const std::string& text);

}  // namespace sdlwin
