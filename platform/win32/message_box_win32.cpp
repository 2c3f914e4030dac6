// Message boxes on Windows: user32's own, modal and owned as asked. The
// system's texts are code page 932 bytes; they are converted to UTF-16 and
// shown with MessageBoxW, so that Japanese reads right whatever the user's
// ANSI code page is (MessageBoxA would read them in that code page). Where
// no box can be shown, or an unattended run asked for none, the text goes to
// standard error as one line and the call returns as if OK had been pressed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/api/win32_api.h"
#include "platform/common/cp932_text.h"
#include "platform/common/message_box_options.h"
#include "platform/win32/utf16_text_win32.h"

namespace {

constexpr UINT kCp932 = 932;
// The title Windows gives a box without a caption, for the line on standard
// error.
constexpr const char* kDefaultCaption = "Error";

std::wstring wideFromCp932(const char* text) {
    return text == nullptr ? std::wstring() : win32text::utf16FromCodePage(kCp932, text, std::strlen(text));
}

void writeToStandardError(LPCSTR text, LPCSTR caption) {
    const std::string title =
        caption != nullptr ? platformcommon::utf8FromCp932(caption) : std::string(kDefaultCaption);
    std::fprintf(stderr, "Vandreth: %s: %s\n", title.c_str(), platformcommon::utf8FromCp932(text).c_str());
    std::fflush(stderr);
}

}  // namespace

int WINAPI vandrethMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (platformcommon::messageBoxesToStandardError()) {
        writeToStandardError(text, caption);
        return IDOK;
    }
    const std::wstring wideText = wideFromCp932(text);
    const std::wstring wideCaption = wideFromCp932(caption);
    const int answer = MessageBoxW(owner, wideText.c_str(), caption != nullptr ? wideCaption.c_str() : nullptr, type);
    if (answer == 0) {
        // No box could be made (no desktop, no memory): the text must still
        // reach someone.
        writeToStandardError(text, caption);
        return IDOK;
    }
    return answer;
}
