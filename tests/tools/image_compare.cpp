/*
 * Measures how far two RGB pictures differ and draws a picture of the difference. compareImages
 * checks that both have the same size with full pixel buffers, then counts the pixels off by more
 * than a threshold and totals every channel's difference; describe turns the result into one line
 * for a test message. differenceImage is separate from both and makes a picture of the per-channel
 * differences.
 */
#include "image_compare.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tooltest {

std::string ImageDifference::describe() const {
    // Unequal sizes leave every count at zero, so the message does not report them.
    if (!sameSize) {
        return "the pictures differ in size";
    }
    std::ostringstream text;
    text << pixelsOff << " of " << pixels << " pixels off (" << 100.0 * fractionOff() << " %), mean absolute error "
         << meanAbsoluteError << ", largest difference " << largestDifference;
    return text.str();
}

ImageDifference compareImages(const RgbImage& actual, const RgbImage& expected, int threshold) {
    ImageDifference difference;
    // The buffer must also hold exactly width × height × 3 bytes, which keeps the indexing below
    // inside both pictures.
    difference.sameSize = actual.width == expected.width && actual.height == expected.height &&
                          actual.pixels.size() == expected.pixels.size() &&
                          actual.pixels.size() == static_cast<std::size_t>(actual.width) * actual.height * 3;
    if (!difference.sameSize) {
        return difference;
    }
    difference.pixels = static_cast<std::size_t>(actual.width) * actual.height;
    unsigned long long sum = 0;
    for (std::size_t pixel = 0; pixel < difference.pixels; ++pixel) {
        int worst = 0;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const std::size_t i = pixel * 3 + channel;
            const int delta = std::abs(static_cast<int>(actual.pixels[i]) - static_cast<int>(expected.pixels[i]));
            sum += static_cast<unsigned>(delta);
            worst = std::max(worst, delta);
        }
        // Strictly greater: with threshold 24 a channel off by 24 leaves the pixel counted as
        // fine, one off by 25 does not.
        if (worst > threshold) {
            ++difference.pixelsOff;
        }
        difference.largestDifference = std::max(difference.largestDifference, worst);
    }
    // Averaged over channels, not pixels: one channel off by 25 in a 10 × 10 picture gives 25 /
    // 300.
    difference.meanAbsoluteError = static_cast<double>(sum) / static_cast<double>(difference.pixels * 3);
    return difference;
}

RgbImage differenceImage(const RgbImage& actual, const RgbImage& expected) {
    RgbImage image;
    // For pictures of unequal size only their shared top-left region is drawn, and each source is
    // indexed with its own width.
    image.width = std::min(actual.width, expected.width);
    image.height = std::min(actual.height, expected.height);
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            for (unsigned c = 0; c < 3; ++c) {
                const std::size_t a = (static_cast<std::size_t>(y) * actual.width + x) * 3 + c;
                const std::size_t e = (static_cast<std::size_t>(y) * expected.width + x) * 3 + c;
                const int delta = std::abs(static_cast<int>(actual.pixels[a]) - static_cast<int>(expected.pixels[e]));
                image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::min(255, delta * 8));
            }
        }
    }
    return image;
}

}  // namespace tooltest
