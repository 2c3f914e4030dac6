// Code page 932 text on Windows (cp932_text.h): Windows' own conversions,
// through UTF-16, so that the result does not depend on the user's ANSI code
// page.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/common/cp932_text.h"
#include "platform/win32/utf16_text_win32.h"

namespace platformcommon {

namespace {

constexpr UINT kCp932 = 932;

}  // namespace

std::string utf8FromCp932(const char* text) {
    if (text == nullptr) {
        return std::string();
    }
    return win32text::utf8FromUtf16(win32text::utf16FromCodePage(kCp932, text, std::strlen(text)));
}

std::string cp932FromUtf8(const std::string& text) {
    const std::wstring wide = win32text::utf16FromCodePage(CP_UTF8, text.data(), text.size());
    if (wide.empty()) {
        return std::string();
    }
    const int wideLength = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(kCp932, 0, wide.data(), wideLength, nullptr, 0, "?", nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kCp932, 0, wide.data(), wideLength, narrow.data(), length, "?", nullptr);
    return narrow;
}

}  // namespace platformcommon
