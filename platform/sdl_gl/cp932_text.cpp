#include "platform/sdl_gl/cp932_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace sdlwin {
namespace {

constexpr const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Without a converter only ASCII survives; anything else is replaced.
std::string asciiOnly(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            out += *p;
        } else {
            out += kReplacement;
        }
    }
    return out;
}

}  // namespace

std::string utf8FromCp932(const char* text) {
    if (text == nullptr) {
        return std::string();
    }
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return asciiOnly(text);
    }

    std::string out;
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    char chunk[256];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof(chunk);
        const size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk, sizeof(chunk) - outLeft);
        if (result != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;  // the chunk was full: go on with the rest
        }
        // EILSEQ (an invalid sequence) or EINVAL (a lead byte at the end):
        // replace one byte and carry on after it.
        out += kReplacement;
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return out;
}

}  // namespace sdlwin
