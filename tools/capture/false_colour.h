// A single-channel float picture made visible: every finite value is placed
// between the smallest and the largest finite value in the picture and
// coloured along a dark-blue → green → yellow ramp; NaN and infinities are
// magenta, so that they stand out.
#pragma once

#include <vector>

#include "tools/capture/png_file.h"

struct FloatSpan {
    bool any = false;  // false when no value is finite
    float low = 0.0f;
    float high = 0.0f;
};

// The smallest and largest finite values.
FloatSpan finiteSpan(const std::vector<float>& values);

// `values` holds width × height floats, top row first.
RgbImage falseColour(const std::vector<float>& values, unsigned width, unsigned height, const FloatSpan& span);
