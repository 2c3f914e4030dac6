// Compares a picture with its reference the way a person would notice a
// fault: a few pixels off by a lot (rounding of a different rasteriser) pass,
// a changed colour, a missing pass or a moved edge does not.
#pragma once

#include <cstddef>
#include <string>

#include "tools/capture/png_file.h"

namespace tooltest {

struct ImageDifference {
    bool sameSize = false;
    std::size_t pixels = 0;
    // Pixels where some channel differs by more than the threshold.
    std::size_t pixelsOff = 0;
    // Mean of |a - b| over every channel of every pixel, in 8-bit counts.
    double meanAbsoluteError = 0.0;
    int largestDifference = 0;

    double fractionOff() const { return pixels == 0 ? 0.0 : static_cast<double>(pixelsOff) / pixels; }
    std::string describe() const;
};

ImageDifference compareImages(const RgbImage& actual, const RgbImage& expected, int threshold);

// |actual - expected| per channel, scaled so that small differences show.
RgbImage differenceImage(const RgbImage& actual, const RgbImage& expected);

}  // namespace tooltest
