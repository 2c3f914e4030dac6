// Code page 932 through the browser's Shift_JIS decoder: the effect
// loader's UTF-8 messages become the bytes MessageBoxA takes, and back.
#include "platform/common/cp932_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Conversion {
    const char* name;
    const char* utf8;
    const char* cp932;
};

// Kanji and katakana take two bytes, half-width katakana one, ASCII itself;
// a character the code page lacks is '?', as Windows writes it.
const Conversion kConversions[] = {
    {"ASCII", "shader.bin:3: bad pass", "shader.bin:3: bad pass"},
    {"kanji and katakana", "Render初期化エラー", "Render\x8F\x89\x8A\xFA\x89\xBB\x83\x47\x83\x89\x81\x5B"},
    {"half-width katakana", "\xEF\xBD\xB1", "\xB1"},
    {"empty", "", ""},
};

TEST(Cp932TextTest, Utf8BecomesCodePage932AndBack) {
    for (const Conversion& c : kConversions) {
        EXPECT_EQ(platformcommon::cp932FromUtf8(c.utf8), c.cp932) << c.name;
        EXPECT_EQ(platformcommon::utf8FromCp932(c.cp932), c.utf8) << c.name;
    }
}

TEST(Cp932TextTest, CharactersTheCodePageLacksBecomeQuestionMarks) {
    // The euro sign, an emoji (four UTF-8 bytes, one character) and Hangul.
    EXPECT_EQ(platformcommon::cp932FromUtf8("a\xE2\x82\xAC"
                                            "b\xF0\x9F\x98\x80"
                                            "c\xED\x95\x9C"),
              "a?b?c?");
}

}  // namespace
