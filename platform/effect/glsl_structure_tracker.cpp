/*
 * Counts the brace depth of a block and keeps a stack of the structures and interface blocks whose
 * bodies are open, popping each one at the "}" that matches its depth.
 */
#include "platform/effect/glsl_structure_tracker.h"

#include <algorithm>
#include <utility>

#include "platform/effect/glsl_words.h"

namespace platformeffect {

bool GlslStructureTracker::take(const GlslToken& token, const GlslToken& previous, const GlslToken& beforePrevious,
                                GlslScope& scope) {
    if (token.is("{")) {
        ++braces_;
        // A "{" after a non-reserved name opens a record: "struct S {" is a structure and "uniform
        // Light {" an interface block. Function bodies ("f() {") and "else {" open none.
        const bool named = previous.kind == GlslTokenKind::Identifier && !isGlslReservedWord(previous.text);
        const bool anonymous = previous.kind == GlslTokenKind::Identifier && previous.text == "struct";
        if (named || anonymous) {
            const bool isStructure =
                anonymous || (beforePrevious.kind == GlslTokenKind::Identifier && beforePrevious.text == "struct");
            open_.push_back({named ? std::string(previous.text) : std::string(), braces_, isStructure, WeightOwner()});
        }
        return false;
    }
    if (!token.is("}")) {
        return false;
    }
    if (!open_.empty() && open_.back().braces == braces_) {
        OpenStructure done = std::move(open_.back());
        open_.pop_back();
        // A definition with no array members counts as one value.
        const std::uint64_t elements = std::max<std::uint64_t>(done.members.elements, 1);
        if (done.isStructure && !done.name.empty()) {
            scope.structures.push_back({done.name, elements});
        }
        closedNow_ = true;
        closed_ = {!done.isStructure, elements};
    }
    braces_ = std::max(0, braces_ - 1);
    scope.constants.erase(std::remove_if(scope.constants.begin(), scope.constants.end(),
                                         [&](const GlslScope::Constant& c) { return c.depth > braces_; }),
                          scope.constants.end());
    // A "}" with no matching "{" leaves the depth at 0, so it also returns true.
    return braces_ == 0;
}

}  // namespace platformeffect
