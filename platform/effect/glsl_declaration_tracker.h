// Follows a block's declarations: the values of its arrays and structures,
// the sizes of its arrays (which the loader must be able to evaluate), its
// integer constants and the names it declares with a matrix type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/effect/effect_text.h"
#include "platform/effect/glsl_block.h"
#include "platform/effect/glsl_lexer.h"
#include "platform/effect/glsl_structure_tracker.h"
#include "platform/effect/glsl_weight_owners.h"

namespace platformeffect {

// What the other trackers know that a declaration needs, as they stand
// after the token.
struct DeclarationContext {
    WeightOwner& values;  // where array values go: the structure being defined, else the token's owner
    bool inStructure;     // a member's values count even when it is no array
    int braces;           // the depth a constant declared now is seen within
    const ClosedStructure* closedByPrevious;
};

class GlslDeclarationTracker {
public:
    // While an array size is being read, every token goes to readSize.
    bool readingSize() const { return readingSize_; }
    // False with an error for an array size the loader cannot evaluate or
    // one that makes an array larger than any stage may hold.
    bool readSize(const GlslToken& token, GlslScope& scope, Error& error);

    void take(const GlslToken& token, const DeclarationContext& context, GlslScope& scope);
    // The end of the block: a declarator without its semicolon counts too.
    void finish(const DeclarationContext& context) { finishDeclarator(context); }

private:
    enum class State { None, AfterType, AfterDeclarator, Initializer, AfterComma };

    bool typeOf(const GlslToken& token, const GlslScope& scope, std::uint64_t& elements, bool& structure) const;
    void startDeclaration(std::uint64_t elements, bool structure, bool integer, int matrix);
    void beginDeclarator(const GlslToken& token, GlslScope& scope);
    void finishDeclarator(const DeclarationContext& context);
    void beginSize(bool ofType);
    void recordConstant(int braces, GlslScope& scope);

    int nesting_ = 0;  // parentheses and brackets, everywhere
    State state_ = State::None;
    int declarationNesting_ = 0;
    std::uint64_t typeElements_ = 0;
    int typeMatrix_ = 0;  // components when the type is a matrix
    bool typeIsStructure_ = false;
    bool typeIsInteger_ = false;
    std::uint64_t typeArray_ = 1;
    std::uint64_t declaratorArray_ = 1;
    std::string declarator_;
    bool sawConst_ = false;

    bool readingSize_ = false;
    bool sizeOfType_ = false;  // "float[4] a", not "float a[4]"
    int sizeDepth_ = 0;
    std::vector<GlslToken> sizeTokens_;

    bool collectingInitializer_ = false;
    std::vector<GlslToken> initializer_;
};

}  // namespace platformeffect
