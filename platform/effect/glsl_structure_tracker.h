// Follows a block's braces: the depth that scopes its constants, and the
// structures and interface blocks being defined, whose members' values
// make up one value of the structure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/effect/glsl_block.h"
#include "platform/effect/glsl_lexer.h"
#include "platform/effect/glsl_weight_owners.h"

namespace platformeffect {

// A structure or interface block whose closing brace the previous token
// was: declarators may follow ("} name[4];").
struct ClosedStructure {
    bool isBlock = false;        // an interface block, not a structure
    std::uint64_t elements = 0;  // array values one value of it holds
};

class GlslStructureTracker {
public:
    // Takes a brace and the tokens before it; scope learns the structures
    // defined and forgets the constants of the braces closed. True when a
    // closing brace is back at the top level, where a function body ends.
    bool take(const GlslToken& token, const GlslToken& previous, const GlslToken& beforePrevious, GlslScope& scope);
    // After every token, taken or not: what it closed becomes what the next
    // token follows.
    void endToken() {
        closedByPrevious_ = closedNow_;
        closedNow_ = false;
    }

    int depth() const { return braces_; }
    // The members of the innermost structure being defined, or nullptr.
    WeightOwner* members() { return open_.empty() ? nullptr : &open_.back().members; }
    const ClosedStructure* closedByPreviousToken() const { return closedByPrevious_ ? &closed_ : nullptr; }

private:
    struct OpenStructure {
        std::string name;
        int braces;
        bool isStructure;  // false: an interface block
        WeightOwner members;
    };

    int braces_ = 0;
    std::vector<OpenStructure> open_;
    ClosedStructure closed_;
    bool closedNow_ = false;
    bool closedByPrevious_ = false;
};

}  // namespace platformeffect
