#include "platform/common/cp932_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/common/utf8.h"

namespace glplatform {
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

std::string cp932FromUtf8(const std::string& text) {
    std::string out;
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x80) {
                out += c;
            } else if (!platformcommon::utf8::isContinuation(static_cast<unsigned char>(c))) {
                out += '?';  // one mark per character, none for its continuation bytes
            }
        }
        return out;
    }
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char chunk[256];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof(chunk);
        const size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk, sizeof(chunk) - outLeft);
        if (result != static_cast<size_t>(-1) || errno == E2BIG) {
            continue;
        }
        // EILSEQ (no code for the character, or not UTF-8) or EINVAL (a
        // sequence cut at the end): one '?' for the character.
        out += '?';
        const size_t length = std::min(inLeft, platformcommon::utf8::sequenceLength(static_cast<unsigned char>(*in)));
        size_t skip = 1;
        while (skip < length && platformcommon::utf8::isContinuation(static_cast<unsigned char>(in[skip]))) {
            ++skip;
        }
        in += skip;
        inLeft -= skip;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return out;
}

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

}  // namespace glplatform
