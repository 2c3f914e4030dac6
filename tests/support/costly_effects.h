// Effects the loader's weighing lets through whose start-up or frames the
// GL driver makes costly: many loops, long switches, deep conditionals,
// many parameters, a geometry stage that emits much, a loop that runs to
// the driver's cap on every fragment. Without the demo's start-up probe each
// took from seconds to many minutes, some near 500 MB, before the first
// frame. The hostile-file test runs the demo on each; effect_load_bench
// measures them.
#pragma once

#include <string>
#include <vector>

namespace testeffects {

// A small effect with the demo's technique name and one pass; tests spoil it.
extern const char* const kSmallEffect;

// The small effect with its fragment stage's body replaced.
std::string withFragmentBody(const std::string& body);

struct CostlyEffect {
    const char* name;
    std::string (*make)();
};

const std::vector<CostlyEffect>& costlyEffects();

// The fragment stage of the small effect with count `while` loops whose
// condition is never true.
std::string neverTrueLoops(int count);

}  // namespace testeffects
