// Conversions between the program's narrow strings and Windows' UTF-16,
// which MessageBoxW and the window texts take.
#pragma once

#include <cstddef>
#include <string>

namespace win32text {

// Converts count bytes in code page codePage. Bytes that do not form a
// character in it become U+FFFD.
std::wstring utf16FromCodePage(unsigned codePage, const char* bytes, std::size_t count);

// Converts UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(const std::wstring& text);

}  // namespace win32text
