// The units the GLSL checker weighs a stage in, the limits on them, and
// arithmetic on weights that saturates instead of overflowing: the weights
// of hostile text can exceed any integer.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platformeffect {

// The weight of a stage stands for what compiling it costs, in plain tokens:
// one a token of the common block, the stage and the parameters'
// declarations; more for costly words and matrices (glsl_weigher.cpp); 16 a
// value of an array (about 1.5 ms each); and every call of one of the
// effect's functions weighs that function, calls included, since the
// compiler inlines them.
constexpr std::uint64_t kWeightPerArrayValue = 16;
// One stage may weigh 8 192: the heaviest stage of the demo's effect weighs
// about 2 700. Expressions then nest at most about 4 100 levels (two tokens a
// level), which the compiler's thread has stack for (d3dx_effect_gl.cpp),
// and no array holds more than 512 values.
constexpr std::uint64_t kMaxStageWeight = 8192;
// All stages of all passes together may weigh 24 576, about twice the demo's
// effect (13 600). Measured in one run of bench/effect_load_bench, the
// heaviest effect of each kind that the limits let through loads and draws
// its first frame in at most about four times the demo effect's time (1.8 s
// against 0.42 s, for four-component vector code), where 64 techniques of 64
// passes with a 600 KB common block took 17 to 40 s before.
constexpr std::uint64_t kMaxEffectWeight = 24576;

// Where saturating weights stop: far above every limit, far below overflow.
constexpr std::uint64_t kHugeWeight = std::uint64_t{1} << 60;

constexpr std::uint64_t addWeights(std::uint64_t a, std::uint64_t b) {
    return a > kHugeWeight - std::min(b, kHugeWeight) ? kHugeWeight : a + b;
}

constexpr std::uint64_t multiplyWeights(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    return a > kHugeWeight / b ? kHugeWeight : a * b;
}

constexpr std::uint64_t elementsToWeight(std::uint64_t elements) {
    return multiplyWeights(elements, kWeightPerArrayValue);
}

}  // namespace platformeffect
