// What compiling GLSL weighs: one token, and one stage with each call of the
// effect's functions expanded as the compiler inlines it. New kinds of
// weight join here: a token's in tokenWeight, a stage's in stageWeight.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/effect/glsl_block.h"
#include "platform/effect/glsl_lexer.h"
#include "platform/effect/glsl_weight.h"

namespace platformeffect {

// A token weighs one, a costly word its cost, a matrix (a variable of
// scope's or a constructor) its components times eight.
std::uint64_t tokenWeight(const GlslToken& token, const GlslScope& scope);

// The weight of one stage compiled from these blocks, each function's calls
// expanded; anything above limit is reported as limit + 1.
std::uint64_t stageWeight(const std::vector<const GlslBlock*>& blocks, std::uint64_t limit);

}  // namespace platformeffect
