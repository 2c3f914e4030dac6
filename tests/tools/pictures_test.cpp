// PNG files, the float buffer's false colours and the picture comparison the
// golden test relies on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>

#include "image_compare.h"
#include "run_tool.h"
#include "tools/capture/false_colour.h"
#include "tools/capture/png_file.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tooltest::ScratchDirectory;

// Takes the pixels as given without checking their count, so tests can build pictures whose buffer
// does not fill them.
RgbImage image(unsigned width, unsigned height, std::vector<std::uint8_t> pixels) {
    RgbImage result;
    result.width = width;
    result.height = height;
    result.pixels = std::move(pixels);
    return result;
}

// Index counts pixels in row-major order, three bytes each.
std::vector<std::uint8_t> pixelAt(const RgbImage& picture, std::size_t index) {
    return {picture.pixels[index * 3], picture.pixels[index * 3 + 1], picture.pixels[index * 3 + 2]};
}

// Every pixel differs, so swapped rows, columns or channels would all show in the comparison of
// the bytes read back.
TEST(PngFile, WhatIsWrittenReadsBackTheSameWithRowsInOrder) {
    ScratchDirectory scratch;
    // Three columns, two rows, every pixel different.
    const RgbImage written = image(3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 128, 129, 130, 250, 251, 252});
    std::string error;
    ASSERT_TRUE(writePng(scratch.file("a.png"), written, error)) << error;
    RgbImage read;
    ASSERT_TRUE(readPng(scratch.file("a.png"), read, error)) << error;
    EXPECT_EQ(read.width, 3u);
    EXPECT_EQ(read.height, 2u);
    EXPECT_EQ(read.pixels, written.pixels);
}

// A write into a directory that does not exist must fail with the path and the system's reason in
// the error.
TEST(PngFile, FailuresNameThePathAndLeaveNoFile) {
    ScratchDirectory scratch;
    std::string error;
    const RgbImage picture = image(1, 1, {1, 2, 3});
    EXPECT_FALSE(writePng(scratch.file("missing/a.png"), picture, error));
    EXPECT_THAT(error, HasSubstr("missing/a.png"));
    EXPECT_THAT(error, HasSubstr("No such file or directory"));

    // Pixels that do not fill the picture are refused before any file is made.
    EXPECT_FALSE(writePng(scratch.file("short.png"), image(2, 2, {1, 2, 3}), error));
    // A stream that cannot open shows no file was made.
    EXPECT_FALSE(std::ifstream(scratch.file("short.png")).good());

    std::ofstream(scratch.file("text.png")) << "not a picture";
    RgbImage read;
    EXPECT_FALSE(readPng(scratch.file("text.png"), read, error));
    EXPECT_THAT(error, HasSubstr("text.png"));
}

// The fourth byte of each pixel is dropped whatever its value, 0 or 255.
TEST(PngFile, RgbaLosesOnlyItsAlpha) {
    const RgbImage rgb = rgbFromRgba({10, 20, 30, 0, 40, 50, 60, 255}, 2, 1);
    EXPECT_THAT(rgb.pixels, ElementsAre(10, 20, 30, 40, 50, 60));
}

// finiteSpan skips NaN and both infinities, leaving 10 to 30 over six values laid out as three
// columns by two rows.
TEST(FalseColour, SpansTheFiniteValuesAndMarksTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {10.0f, 30.0f, 20.0f, nan, inf, -inf};
    const FloatSpan span = finiteSpan(values);
    ASSERT_TRUE(span.any);
    EXPECT_EQ(span.low, 10.0f);
    EXPECT_EQ(span.high, 30.0f);

    const RgbImage picture = falseColour(values, 3, 2, span);
    ASSERT_EQ(picture.pixels.size(), 18u);
    const auto low = pixelAt(picture, 0);
    const auto high = pixelAt(picture, 1);
    const auto middle = pixelAt(picture, 2);
    // The lowest value takes one end colour of the scale and the highest the other; 20, halfway,
    // must fall between them in brightness.
    EXPECT_THAT(low, ElementsAre(68, 1, 84));
    EXPECT_THAT(high, ElementsAre(253, 231, 37));
    // Brightness rises with the value.
    auto luma = [](const std::vector<std::uint8_t>& c) {
        // Weighted sum of the three channels, so that brightness can be compared as one number.
        return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    };
    EXPECT_LT(luma(low), luma(middle));
    EXPECT_LT(luma(middle), luma(high));
    // Pixels 3 to 5 hold NaN, +inf and -inf, and each takes the same marker colour.
    for (std::size_t i : {3u, 4u, 5u}) {
        EXPECT_THAT(pixelAt(picture, i), ElementsAre(255, 0, 255)) << "pixel " << i;
    }
}

TEST(FalseColour, DegenerateSpansStillGiveAPicture) {
    // One value everywhere: no division by a zero span.
    const std::vector<float> flat(4, 0.25f);
    // low equals high here, and every pixel takes the low end's colour.
    const RgbImage flatPicture = falseColour(flat, 2, 2, finiteSpan(flat));
    EXPECT_THAT(pixelAt(flatPicture, 3), ElementsAre(68, 1, 84));

    // The extremes of float: their difference overflows a float.
    const std::vector<float> extremes = {-FLT_MAX, FLT_MAX};
    // FLT_MAX - (-FLT_MAX) overflows a float to infinity, yet the two values still map to the two
    // ends.
    const RgbImage extremePicture = falseColour(extremes, 2, 1, finiteSpan(extremes));
    EXPECT_THAT(pixelAt(extremePicture, 0), ElementsAre(68, 1, 84));
    EXPECT_THAT(pixelAt(extremePicture, 1), ElementsAre(253, 231, 37));

    const std::vector<float> nothing(2, std::numeric_limits<float>::quiet_NaN());
    // With no finite value the span is empty and the pixels are given the marker colour.
    EXPECT_FALSE(finiteSpan(nothing).any);
    EXPECT_THAT(pixelAt(falseColour(nothing, 2, 1, finiteSpan(nothing)), 1), ElementsAre(255, 0, 255));
}

TEST(ImageCompare, CountsPixelsOverTheThresholdAndTheMeanError) {
    // 100 grey pixels; variants of it against the original.
    const RgbImage base = image(10, 10, std::vector<std::uint8_t>(300, 100));
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, int>> changes;  // channel index, added amount
        std::size_t pixelsOff;
        double meanError;
    };
    // Indices are channel bytes: 0 and 4 belong to pixels 0 and 1, 5 to pixel 1, and 6 and 7 both
    // to pixel 2, so that pixel is counted once while both of its differences enter the mean (180
    // / 300).
    const std::vector<Case> cases = {
        {"identical", {}, 0, 0.0},
        {"at the threshold", {{0, 24}, {4, -24}}, 0, 48.0 / 300},
        {"one channel over", {{5, 25}}, 1, 25.0 / 300},
        {"two channels of one pixel", {{6, 90}, {7, -90}}, 1, 180.0 / 300},
    };
    for (const Case& c : cases) {
        RgbImage changed = base;
        for (const auto& [index, amount] : c.changes) {
            // Wraps as an 8-bit value, but every change here keeps 100 inside 10 to 190.
            changed.pixels[index] = static_cast<std::uint8_t>(changed.pixels[index] + amount);
        }
        const tooltest::ImageDifference difference = tooltest::compareImages(changed, base, 24);
        EXPECT_TRUE(difference.sameSize) << c.name;
        EXPECT_EQ(difference.pixelsOff, c.pixelsOff) << c.name;
        EXPECT_NEAR(difference.meanAbsoluteError, c.meanError, 1e-9) << c.name;
    }
    // The same 300 bytes as 5 × 20 is still a size mismatch, since the dimensions are compared as
    // well as the byte count.
    EXPECT_FALSE(tooltest::compareImages(image(5, 20, base.pixels), base, 24).sameSize);
}

}  // namespace
