// The one reading of UTF-8 every platform shares: where a sequence ends and
// which sequences are characters. A wrong length here cuts a character in two
// in a message box or lets malformed text past the effect reader.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/common/utf8.h"

namespace {

namespace utf8 = platformcommon::utf8;

TEST(Utf8, SequenceLengthOfEveryKindOfByte) {
    struct Case {
        unsigned char byte;
        std::size_t length;
    };
    const Case cases[] = {
        {0x00, 1}, {0x41, 1}, {0x7F, 1},  // ASCII
        {0x80, 1}, {0xBF, 1},             // continuation bytes start nothing
        {0xC0, 1}, {0xC1, 1},             // leads of overlong forms only
        {0xC2, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3},
        {0xF0, 4}, {0xF4, 4}, {0xF5, 1}, {0xFF, 1},  // past U+10FFFF, or never UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::sequenceLength(c.byte), c.length) << "byte 0x" << std::hex << int{c.byte};
    }
}

TEST(Utf8, DecodesAndJudgesSequences) {
    struct Case {
        std::string_view sequence;
        char32_t code;
        bool character;
    };
    const Case cases[] = {
        {"A", U'A', true},
        {"\xC2\x80", 0x80, true},
        {"\xE2\x80\xA6", 0x2026, true},         // the ellipsis the boxes use
        {"\xE3\x82\xA8", 0x30A8, true},         // エ
        {"\xF0\x9F\x98\x80", 0x1F600, true},    // four bytes
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, true},   // the last code point
        {"\xE0\x80\x80", 0x0, false},           // overlong
        {"\xED\xA0\x80", 0xD800, false},        // a surrogate
        {"\xF4\x90\x80\x80", 0x110000, false},  // past U+10FFFF
        {"\x80", 0xFFFD, false},                // a lone continuation byte
    };
    for (const Case& c : cases) {
        const char32_t code = utf8::decode(c.sequence);
        EXPECT_EQ(code, c.code) << "sequence of " << c.sequence.size() << " bytes";
        EXPECT_EQ(utf8::isCharacter(code, c.sequence.size()), c.character) << std::hex << code;
    }
}

}  // namespace
