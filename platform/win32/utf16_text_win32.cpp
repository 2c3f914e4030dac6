#include "platform/win32/utf16_text_win32.h"

#include <windows.h>

#include <climits>

namespace win32text {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// The length in bytes of the character starting at bytes[0] in codePage, or
// 0 when no character starts there.
std::size_t characterLength(UINT codePage, const char* bytes, std::size_t count) {
    const std::size_t longest = codePage == CP_UTF8 ? 4 : 2;
    for (std::size_t length = 1; length <= longest && length <= count; ++length) {
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), nullptr, 0) > 0) {
            return length;
        }
    }
    return 0;
}

}  // namespace

std::wstring utf16FromCodePage(unsigned codePage, const char* bytes, std::size_t count) {
    if (count == 0 || count > static_cast<std::size_t>(INT_MAX / 2)) {
        return std::wstring();
    }
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(count), nullptr, 0);
    if (length > 0) {
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(count), wide.data(), length);
        return wide;
    }
    // Some bytes are not valid: convert character by character, each
    // invalid byte becoming U+FFFD (Windows' own default character for a
    // code page is a look-alike such as U+30FB, which hides the fault).
    std::wstring wide;
    std::size_t at = 0;
    while (at < count) {
        const std::size_t step = characterLength(codePage, bytes + at, count - at);
        if (step == 0) {
            wide.push_back(kReplacement);
            ++at;
            continue;
        }
        wchar_t unit[2] = {};
        const int units = MultiByteToWideChar(codePage, 0, bytes + at, static_cast<int>(step), unit, 2);
        wide.append(unit, static_cast<std::size_t>(units));
        at += step;
    }
    return wide;
}

std::string utf8FromUtf16(const std::wstring& text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX / 4)) {
        return std::string();
    }
    const int wideLength = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace win32text
