// The value of an integer constant expression, as an array size or a
// const int's initializer: literals, the constants a scope knows,
// parentheses and the integer operators. Anything else (a float, a call, a
// name the scope does not know) leaves the value unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/effect/glsl_block.h"
#include "platform/effect/glsl_lexer.h"

namespace platformeffect {

class GlslConstantEvaluator {
public:
    GlslConstantEvaluator(const std::vector<GlslToken>& tokens, const GlslScope& scope)
        : tokens_(tokens), scope_(scope) {}

    // False when the tokens are not one expression the evaluator knows, or
    // when a value on the way leaves GLSL's 32-bit integers.
    bool evaluate(std::int64_t& value);

private:
    bool expression(int minimum, std::int64_t& value, int depth);
    bool unary(std::int64_t& value, int depth);

    const std::vector<GlslToken>& tokens_;
    const GlslScope& scope_;
    std::size_t at_ = 0;
};

}  // namespace platformeffect
