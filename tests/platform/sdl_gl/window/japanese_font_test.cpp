// A font with Japanese glyphs is installed for fontconfig: window managers
// draw titles with it (a box titled "シェーダーコンパイルエラー" shows empty
// squares without one), and the message boxes draw their text with it.
// scripts/install_deps.sh installs one.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/sdl_gl/box_layout.h"

namespace {

// Every Japanese text the system shows: captions and box texts (UTF-8).
constexpr const char* kSystemTexts[] = {
    u8"ウィンドウクラスの登録に失敗.",
    u8"ウィンドウの作成に失敗.",
    u8"Render初期化エラー",
    u8"Direct3Dの初期化に失敗しました.",
    u8"Direct3Dデバイスを初期化できませんでした.",
    u8"エラー",
    u8"シェーダーコンパイルエラー",
    u8"頂点宣言の作成に失敗しました.",
    u8"浮動小数点バッファの作成に失敗しました.",
};

FcChar32 decode(std::string_view point) {
    FcChar32 character = 0;
    FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(point.data()), &character, static_cast<int>(point.size()));
    return character;
}

std::string output(const char* command) {
    std::string text;
    std::FILE* pipe = popen(command, "r");
    if (pipe == nullptr) {
        return text;
    }
    char buffer[512];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        text.append(buffer, count);
    }
    pclose(pipe);
    return text;
}

TEST(JapaneseFont, FontconfigListsOneForJapanese) {
    const std::string fonts = output("fc-list :lang=ja family");
    EXPECT_FALSE(fonts.empty())
        << "no font with Japanese glyphs: scripts/install_deps.sh installs fonts-ipafont-gothic";
    std::printf("fonts for Japanese:\n%s", fonts.c_str());
}

// The font a box and a window manager ask for, sans-serif for Japanese, has
// a glyph for every character of the system's texts.
TEST(JapaneseFont, SansSerifForJapaneseCoversTheSystemsTexts) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    ASSERT_NE(pattern, nullptr);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    ASSERT_NE(match, nullptr);
    FcChar8* family = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcCharSet* characters = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(match, FC_CHARSET, 0, &characters), FcResultMatch);
    for (const char* text : kSystemTexts) {
        for (std::string_view point : sdlgl::codePoints(text)) {
            EXPECT_TRUE(FcCharSetHasChar(characters, decode(point)))
                << "'" << point << "' of " << text << " is missing from " << (family ? (const char*)family : "?");
        }
    }
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
}

}  // namespace
