// Code page 932 conversions through iconv.
#include "tests/support/cp932.h"

#include <iconv.h>

#include <cstdio>
#include <stdexcept>

namespace testsupport {
namespace {

// Converts the whole text, or reports where it stopped.
bool convert(const char* to, const char* from, std::string_view text, std::string& out, std::size_t& stoppedAt) {
    iconv_t converter = iconv_open(to, from);
    // iconv_open returns (iconv_t)-1 when it does not support the pair of encodings.
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no code page 932");
    std::string input(text);
    char* in = input.data();
    std::size_t inLeft = input.size();
    // The buffer holds four output bytes per input byte, plus four, for a single call.
    std::string output(input.size() * 4 + 4, '\0');
    char* outCursor = output.data();
    std::size_t outLeft = output.size();
    // On invalid or incomplete input, iconv returns (size_t)-1 and leaves in at the first
    // unconverted byte.
    const bool whole = iconv(converter, &in, &inLeft, &outCursor, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    // What was converted before a stop is kept, even when the call fails.
    out.append(output.data(), static_cast<std::size_t>(outCursor - output.data()));
    stoppedAt = static_cast<std::size_t>(in - input.data());
    return whole;
}

}  // namespace

std::string toCp932(std::string_view utf8) {
    std::string out;
    std::size_t stoppedAt = 0;
    if (!convert("CP932", "UTF-8", utf8, out, stoppedAt)) {
        throw std::runtime_error("no code page 932 form for the text at byte " + std::to_string(stoppedAt));
    }
    return out;
}

std::string fromCp932(std::string_view cp932) {
    std::string out;
    while (!cp932.empty()) {
        std::size_t stoppedAt = 0;
        if (convert("UTF-8", "CP932", cp932, out, stoppedAt)) break;
        // Show the byte that does not decode and go on after it.
        const std::size_t bad = stoppedAt < cp932.size() ? stoppedAt : cp932.size() - 1;
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(cp932[bad]));
        out += escaped;
        // Dropping at least one byte per round makes sure the loop ends.
        cp932.remove_prefix(bad + 1);
    }
    return out;
}

}  // namespace testsupport
