// UTF-8 sequences, worked out once: how long the sequence a byte starts is,
// whether a byte continues one, and the code point of a whole sequence.
#pragma once

#include <cstddef>
#include <string_view>

namespace platformcommon::utf8 {

// The length of the UTF-8 sequence this byte starts: 2 to 4 for a lead
// byte, 1 for ASCII and for a byte no valid sequence starts with (a
// continuation byte, the overlong leads 0xC0 and 0xC1, 0xF5 and above), so
// that such a byte is taken on its own.
constexpr std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

constexpr bool isLead(unsigned char byte) { return sequenceLength(byte) > 1; }

constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The code point of a sequence whose length is sequenceLength of its first
// byte; the caller has checked its continuation bytes. A single byte is
// itself; any other length gives U+FFFD.
constexpr char32_t decode(std::string_view sequence) {
    const auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
    };
    switch (sequence.size()) {
    case 1:
        return byte(0) < 0x80 ? byte(0) : 0xFFFD;
    case 2:
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    default:
        return 0xFFFD;
    }
}

// Whether a decoded sequence of that length is a character: ASCII alone in
// one byte, no overlong form, no surrogate, nothing past U+10FFFF.
constexpr bool isCharacter(char32_t code, std::size_t length) {
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    constexpr char32_t kLargest[] = {0, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
    return length >= 1 && length <= 4 && code >= kSmallest[length] && code <= kLargest[length] &&
           !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace platformcommon::utf8
