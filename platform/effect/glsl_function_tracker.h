// Finds a block's function definitions and the names each one calls, and
// tells which weight owner a token belongs to: a function's header, its
// body, or the top level.
#pragma once

#include <string>

#include "platform/effect/glsl_block.h"
#include "platform/effect/glsl_lexer.h"
#include "platform/effect/glsl_weight_owners.h"

namespace platformeffect {

class GlslFunctionTracker {
public:
    // braces: the depth before this token. A definition is a name, a
    // parenthesised header and a body at the top level; a call, within a
    // body, a name followed by a parenthesis.
    void take(const GlslToken& token, const GlslToken& previous, int braces, GlslWeightOwners& owners,
              GlslBlock& measured);
    // The body's closing brace: the function's own weight is final.
    void close(const GlslWeightOwners& owners, GlslBlock& measured);

    GlslWeightOwners::Place place(int braces) const;

private:
    int function_ = -1;      // the index of the function whose body is open
    int parentheses_ = 0;    // at the top level, for function headers
    std::string candidate_;  // the name before a header's parenthesis
    bool afterParameters_ = false;
};

}  // namespace platformeffect
