// Conversion between the system's code page 932 strings and the UTF-8 that
// the desktop's windows, the terminal and the effect loader's messages use.
// Each platform supplies it with what it has for code page 932: the desktop
// with iconv (platform/sdl_gl/cp932_text_sdl_gl.cpp), the browser with its
// Shift_JIS decoder, which follows the Windows table
// (platform/web/cp932_text_web.cpp).
#pragma once

#include <string>

namespace platformcommon {

// Converts a NUL-terminated CP932 string. Bytes that are not valid CP932 (a
// lone lead byte, an undefined code) become U+FFFD; null gives "".
std::string utf8FromCp932(const char* text);

// Converts UTF-8 text for a narrow Win32 call. A character that code page 932
// has no code for, and a byte that is not UTF-8, become '?'.
std::string cp932FromUtf8(const std::string& text);

}  // namespace platformcommon
