// The browser's side of cp932_text.h: the page bridge converts with the
// browser's Shift_JIS decoder (Emscripten's C library converts nothing into
// code page 932).
#include "platform/common/cp932_text.h"

#include <cstdlib>

#include "platform/web/page_bridge.h"

namespace platformcommon {

namespace {

std::string taken(char* converted) {
    std::string text = converted != nullptr ? converted : "";
    std::free(converted);
    return text;
}

}  // namespace

std::string utf8FromCp932(const char* text) { return taken(vdweb_utf8_from_cp932(text != nullptr ? text : "")); }

std::string cp932FromUtf8(const std::string& text) { return taken(vdweb_cp932_from_utf8(text.c_str())); }

}  // namespace platformcommon
