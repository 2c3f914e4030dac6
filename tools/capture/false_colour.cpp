/*
 * Makes a float buffer visible. finiteSpan finds the smallest and largest finite values,
 * falseColour places each finite value linearly within that span, rampAt blends between the two
 * nearest of five colour stops, and toByte rounds each channel into a byte.
 */
#include "tools/capture/false_colour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Rgb {
    float r, g, b;
};

// Evenly spaced stops of a perceptually ordered ramp: brightness rises from
// the first to the last, so the picture also reads in grey.
constexpr std::array<Rgb, 5> kRamp = {{
    {68.0f, 1.0f, 84.0f},
    {59.0f, 82.0f, 139.0f},
    {33.0f, 145.0f, 140.0f},
    {94.0f, 201.0f, 98.0f},
    {253.0f, 231.0f, 37.0f},
}};

constexpr Rgb kNotFinite = {255.0f, 0.0f, 255.0f};

Rgb rampAt(float t) {
    // With five stops, t=0.6 becomes 2.4: index 2, f=0.4. When t=1 it becomes 4, and index is
    // capped at 3 with f=1, which gives exactly the last stop instead of reading past the array.
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(kRamp.size() - 1);
    const std::size_t index = std::min(static_cast<std::size_t>(t), kRamp.size() - 2);
    const float f = t - static_cast<float>(index);
    const Rgb& a = kRamp[index];
    const Rgb& b = kRamp[index + 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// The clamp comes before the rounding, so a channel slightly past 255 cannot wrap around when it
// is cast to a byte.
std::uint8_t toByte(float channel) { return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 255.0f))); }

}  // namespace

FloatSpan finiteSpan(const std::vector<float>& values) {
    FloatSpan span;
    for (float value : values) {
        if (!std::isfinite(value)) {
            continue;
        }
        // The first finite value sets both bounds; a starting value of zero would wrongly widen
        // the span.
        if (!span.any) {
            span.any = true;
            span.low = span.high = value;
        } else {
            span.low = std::min(span.low, value);
            span.high = std::max(span.high, value);
        }
    }
    return span;
}

RgbImage falseColour(const std::vector<float>& values, unsigned width, unsigned height, const FloatSpan& span) {
    RgbImage image;
    image.width = width;
    image.height = height;
    // Only as many pixels as both the buffer and the size allow are coloured; any pixels beyond
    // the buffer stay black.
    const std::size_t count = std::min(values.size(), static_cast<std::size_t>(width) * height);
    image.pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
    // Computed in double: the span of two extreme floats overflows a float.
    const double extent = static_cast<double>(span.high) - static_cast<double>(span.low);
    for (std::size_t i = 0; i < count; ++i) {
        const float value = values[i];
        Rgb colour = kNotFinite;
        if (std::isfinite(value)) {
            // For example, with low -1 and high 3, a value of 1 gives t=0.5. When every finite
            // value is equal, the extent is 0 and every pixel takes the first stop.
            const double t = extent > 0.0 ? (static_cast<double>(value) - span.low) / extent : 0.0;
            colour = rampAt(static_cast<float>(t));
        }
        image.pixels[i * 3 + 0] = toByte(colour.r);
        image.pixels[i * 3 + 1] = toByte(colour.g);
        image.pixels[i * 3 + 2] = toByte(colour.b);
    }
    return image;
}
