#include "platform/common/cp932_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/common/utf8.h"

namespace platformcommon {
namespace {

constexpr const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Without a converter only ASCII survives; each other character becomes one
// replacement. A double-byte character's second byte is consumed with its
// lead byte, not printed: it is often an ASCII letter or bracket, and the
// text would read as garbage.
std::string asciiOnly(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out += *p;
            continue;
        }
        out += kReplacement;
        const bool leadByte = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (leadByte && p[1] != '\0') {
            ++p;
        }
    }
    return out;
}

// The two converters, opened once, on first use or at start-up, whichever
// comes first: iconv_open reads the system's conversion modules, and a
// process short of file descriptors later on (a low open-file limit, a
// driver holding many) could no longer open them. A converter keeps state
// between calls, so one call at a time uses it.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (usable()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return handle_; }
    std::mutex& lock() { return lock_; }

private:
    iconv_t handle_;
    std::mutex lock_;
};

Converter& toCp932() {
    static Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& fromCp932() {
    static Converter converter("UTF-8", "CP932");
    return converter;
}

// Opens both before main, while the process still has descriptors to spare.
[[maybe_unused]] const bool kOpenedAtStartUp = (toCp932(), fromCp932(), true);

// Converts size bytes of text with the shared converter. What it cannot
// convert (EILSEQ: no code for the character, or an invalid sequence;
// EINVAL: a sequence cut at the end) becomes one `mark`, and conversion goes
// on after the bytes `undecodable(in, inLeft)` gives.
template <typename Skip>
std::string convertAll(Converter& shared, const char* text, std::size_t size, const char* mark, Skip undecodable) {
    const std::lock_guard<std::mutex> hold(shared.lock());
    iconv_t converter = shared.handle();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* in = const_cast<char*>(text);
    size_t inLeft = size;
    char chunk[256];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof(chunk);
        const size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk, sizeof(chunk) - outLeft);
        if (result != static_cast<size_t>(-1) || errno == E2BIG) {
            continue;  // done, or the chunk was full: go on with the rest
        }
        out += mark;
        const size_t skip = undecodable(in, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

std::string cp932FromUtf8(const std::string& text) {
    std::string out;
    Converter& shared = toCp932();
    if (!shared.usable()) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x80) {
                out += c;
            } else if (!platformcommon::utf8::isContinuation(static_cast<unsigned char>(c))) {
                out += '?';  // one mark per character, none for its continuation bytes
            }
        }
        return out;
    }
    // One '?' for a character CP932 lacks, or for a bad UTF-8 sequence.
    return convertAll(shared, text.data(), text.size(), "?", [](const char* in, size_t inLeft) {
        const size_t length = std::min(inLeft, platformcommon::utf8::sequenceLength(static_cast<unsigned char>(*in)));
        size_t skip = 1;
        while (skip < length && platformcommon::utf8::isContinuation(static_cast<unsigned char>(in[skip]))) {
            ++skip;
        }
        return skip;
    });
}

std::string utf8FromCp932(const char* text) {
    if (text == nullptr) {
        return std::string();
    }
    Converter& shared = fromCp932();
    if (!shared.usable()) {
        return asciiOnly(text);
    }
    // An invalid byte is replaced alone, and conversion goes on after it.
    return convertAll(shared, text, std::strlen(text), kReplacement, [](const char*, size_t) { return size_t{1}; });
}

}  // namespace platformcommon
