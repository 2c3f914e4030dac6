// A message box's text layout and its place on the screen, without a display:
// every character here is 10 pixels wide ("…" too), so widths are counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl_gl/box_layout.h"

namespace sdlgl {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Tests, without a display, how a message box's text is broken into lines and where the box goes.
// layOutBoxText takes a text, a width in pixels, a line limit and a measuring function. With
// tenPixels as the measure, a width of maxCharacters * 10 allows at most that many characters per
// line. Its result holds the lines and whether text was dropped. codePoints splits UTF-8 into
// characters, which the checks count, and placeBox centres a box on an owner rectangle or on the
// screen and keeps it on the screen.
int tenPixels(std::string_view) { return 10; }

BoxLines layOut(const std::string& text, int maxCharacters, std::size_t maxLines) {
    return layOutBoxText(text, maxCharacters * 10, maxLines, tenPixels);
}

// One layout case: the text, the line width in characters, the line limit, and the lines and
// shortened flag that layOutBoxText must give.
struct LayoutCase {
    const char* name;
    std::string text;
    int maxCharacters;
    std::size_t maxLines;
    std::vector<std::string> lines;
    bool shortened;
};

// Lets gtest print a failing case by its name instead of its fields.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, LinesAreAsExpected) {
    const LayoutCase& c = GetParam();
    const BoxLines laid = layOut(c.text, c.maxCharacters, c.maxLines);
    EXPECT_THAT(laid.lines, ElementsAreArray(c.lines));
    EXPECT_EQ(laid.shortened, c.shortened);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Layout,
    ::testing::Values(
        LayoutCase{"ShortLine", "Render", 20, 5, {"Render"}, false}, LayoutCase{"Empty", "", 20, 5, {""}, false},
        LayoutCase{"NewLinesAndCarriageReturns", "one\r\ntwo\n\nfour", 20, 5, {"one", "two", "", "four"}, false},
        LayoutCase{"TrailingNewLinesShowNothing", "one\n\n\n", 20, 2, {"one"}, false},
        LayoutCase{"WrapsAtTheLastSpaceThatFits", "aaa bbb ccc ddd", 8, 5, {"aaa bbb", "ccc ddd"}, false},
        LayoutCase{"SpaceAtTheBreakGoes", "aaaa bbbb", 4, 5, {"aaaa", "bbbb"}, false},
        LayoutCase{"TabIsASpace", "aaa\tbbb", 20, 5, {"aaa bbb"}, false},
        // Japanese has no spaces: lines break between characters.
        LayoutCase{"JapaneseBreaksAnywhere",
                   u8"シェーダーコンパイルエラー",
                   5,
                   5,
                   {u8"シェーダー", u8"コンパイル", u8"エラー"},
                   false},
        LayoutCase{"WordLongerThanALineIsCut", "x abcdefghij", 4, 5, {"x", "abcd", "efgh", "ij"}, false},
        LayoutCase{"TooManyLinesEndInAnEllipsis", "1\n2\n3\n4\n5", 20, 3, {"1", "2", u8"3…"}, true},
        LayoutCase{"EllipsisTakesTheLastCharacterOfAFullLine", "abcd\nefgh\nijkl", 4, 2, {"abcd", u8"efg…"}, true},
        LayoutCase{"OneLineKeptAtLeast", "a\nb", 20, 0, {u8"a…"}, true},
        LayoutCase{"BlanksLeftOverAreNoLoss", "a\nb\n\n  \n", 20, 2, {"a", "b"}, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return param.param.name; });

// A 10 KB compile log on one line, and one of many short lines, give a box
// of the same bounded size, and the layout stops reading early.
TEST(LayoutOfLongTexts, StaysWithinTheBoxAndTellsItWasShortened) {
    std::string oneLine(10 * 1024, 'x');
    std::string manyLines;
    for (int i = 0; i < 2000; ++i)
        manyLines += "shader.bin:" + std::to_string(i) + ": error: something\n";
    int measured = 0;
    for (const std::string& text : {oneLine, manyLines}) {
        measured = 0;
        // 560 pixels is 56 characters per line, and the counter records how often the measure is
        // called.
        const BoxLines laid = layOutBoxText(text, 560, 29, [&](std::string_view) {
            ++measured;
            return 10;
        });
        EXPECT_TRUE(laid.shortened);
        EXPECT_EQ(laid.lines.size(), 29u);
        for (const std::string& line : laid.lines) {
            // Counts characters, not bytes, so the three-byte UTF-8 "…" counts as one.
            EXPECT_LE(codePoints(line).size(), 56u) << line;
        }
        EXPECT_EQ(laid.lines.back().substr(laid.lines.back().size() - 3), u8"…");
        // Both texts hold over 10,000 characters, so fewer than 3000 measure calls means the
        // layout stopped once its 29 lines were full.
        EXPECT_LT(measured, 3000) << "the whole text was measured";
    }
}

TEST(CodePoints, SplitsUtf8AndKeepsStrayBytesAlone) {
    EXPECT_THAT(codePoints(u8"aé日\U0001F600"), ElementsAre("a", u8"é", u8"日", u8"\U0001F600"));
    // 0xFF cannot start a UTF-8 sequence, and "\xE3\x81" ends before its third byte, so each of
    // these bytes comes back on its own.
    EXPECT_THAT(codePoints("a\xFF"
                           "b\xE3\x81"),
                ElementsAre("a", "\xFF", "b", "\xE3", "\x81"));
}

// Box size, optional owner rectangle, and the top-left corner placeBox must give on a 1280 x 1024
// screen.
struct PlaceCase {
    const char* name;
    int width, height;
    std::optional<BoxRect> owner;
    int x, y;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, CentresOnOwnerOrScreenAndStaysOnTheScreen) {
    const PlaceCase& c = GetParam();
    const BoxRect screen{0, 0, 1280, 1024};
    const BoxRect box = placeBox(c.width, c.height, c.owner, screen);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
}

// Half pixels are dropped. With no owner, x is (1280 - 443) / 2 = 418.5, giving 418. On the owner
// at 312, 252, y is 252 + (519 - 100) / 2 = 461.5, giving 461. An owner at 1100, 900 would put the
// box's left edge at 1100 + 128 = 1228, so it is pulled back to 1280 - 400 = 880.
INSTANTIATE_TEST_SUITE_P(
    Boxes, Place,
    ::testing::Values(
        // A 443 x 100 box on a 1280 x 1024 screen.
        PlaceCase{"NoOwnerCentredOnTheScreen", 443, 100, std::nullopt, 418, 462},
        PlaceCase{"OnTheApplicationsHiddenWindow", 443, 100, BoxRect{312, 252, 656, 519}, 418, 461},
        PlaceCase{"OnAnOwnerOffCentre", 200, 100, BoxRect{100, 60, 656, 519}, 328, 269},
        PlaceCase{"OwnerPartlyOffTheScreenKeepsTheBoxOn", 400, 200, BoxRect{1100, 900, 656, 519}, 880, 824},
        PlaceCase{"OwnerAboveTheScreen", 400, 200, BoxRect{-600, -500, 656, 519}, 0, 0},
        PlaceCase{"LargerThanTheScreenShowsItsTopLeft", 2000, 1100, std::nullopt, 0, 0}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return param.param.name; });

}  // namespace
}  // namespace sdlgl
