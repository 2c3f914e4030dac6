/*
 * Splits a block's top level into function definitions and other declarations, and lists the names
 * each defined body calls. take sees the tokens in order with the brace depth. A name and its
 * parenthesised header stay pending until the next token decides what they were, and close
 * finishes the open body.
 */
#include "platform/effect/glsl_function_tracker.h"

#include <algorithm>

#include "platform/effect/glsl_words.h"

namespace platformeffect {

void GlslFunctionTracker::take(const GlslToken& token, const GlslToken& previous, int braces, GlslWeightOwners& owners,
                               GlslBlock& measured) {
    if (function_ >= 0) {
        // Every name followed by "(" counts, repeats included; reserved words such as if, for and
        // vec4 are left out.
        if (token.is("(") && previous.kind == GlslTokenKind::Identifier && !isGlslReservedWord(previous.text)) {
            measured.functions[static_cast<std::size_t>(function_)].calls.emplace_back(previous.text);
        }
        return;
    }
    if (braces != 0) {
        return;
    }
    if (token.is("(")) {
        if (parentheses_ == 0 && previous.kind == GlslTokenKind::Identifier) {
            candidate_ = std::string(previous.text);
            owners.openHeader();
            afterParameters_ = false;
        }
        ++parentheses_;
        return;
    }
    if (token.is(")")) {
        parentheses_ = std::max(0, parentheses_ - 1);
        // Only the ")" that brings the count back to zero can be followed by a body.
        afterParameters_ = parentheses_ == 0 && !candidate_.empty();
        return;
    }
    if (parentheses_ > 0) {
        return;
    }
    if (token.is("{") && afterParameters_) {
        measured.functions.push_back({candidate_, 0, {}});
        function_ = static_cast<int>(measured.functions.size()) - 1;
        owners.openBody();
    } else if (!candidate_.empty()) {
        owners.dropHeader();
    }
    afterParameters_ = false;
    candidate_.clear();
}

void GlslFunctionTracker::close(const GlslWeightOwners& owners, GlslBlock& measured) {
    if (function_ < 0) {
        return;
    }
    measured.functions[static_cast<std::size_t>(function_)].ownWeight = owners.bodyWeight();
    function_ = -1;
}

GlslWeightOwners::Place GlslFunctionTracker::place(int braces) const {
    if (function_ >= 0) {
        return GlslWeightOwners::Place::Body;
    }
    const bool inHeader = braces == 0 && parentheses_ > 0 && !candidate_.empty();
    return inHeader ? GlslWeightOwners::Place::Header : GlslWeightOwners::Place::Top;
}

}  // namespace platformeffect
