// One pass over a block's tokens: each token's weight goes to its owner,
// then the trackers look at it in turn (functions, braces, declarations),
// each told what the ones before it know.
#include "platform/effect/effect_glsl.h"

#include "platform/effect/glsl_declaration_tracker.h"
#include "platform/effect/glsl_function_tracker.h"
#include "platform/effect/glsl_lexer.h"
#include "platform/effect/glsl_structure_tracker.h"
#include "platform/effect/glsl_weight_owners.h"

namespace platformeffect {

namespace {

class BlockScanner {
public:
    BlockScanner(GlslScope& scope, GlslBlock& measured, Error& error)
        : scope_(scope), measured_(measured), error_(error) {}

    bool run(const Source& block) {
        GlslLexer lexer(block.text, block.firstLine);
        GlslToken token;
        while (true) {
            if (!lexer.next(token, error_)) {
                return false;
            }
            if (token.kind == GlslTokenKind::End) {
                break;
            }
            if (!take(token)) {
                return false;
            }
            // A block this heavy fails whatever else it holds: stop here, so
            // that no work on a hostile block grows with the file's size.
            scanned_ = addWeights(scanned_, tokenWeight(token, scope_));
            if (scanned_ > kMaxStageWeight) {
                measured_ = GlslBlock();
                measured_.topLevelWeight = kHugeWeight;
                return true;
            }
        }
        declarations_.finish(context());
        functions_.close(owners_, measured_);
        measured_.topLevelWeight = owners_.topWeight();
        return true;
    }

private:
    bool take(const GlslToken& token) {
        // A token's weight goes where it stands: a function body, a function
        // header (moved into the body when one follows) or the top level.
        WeightOwner& owner = owners_.at(functions_.place(structures_.depth()));
        owner.tokens = addWeights(owner.tokens, tokenWeight(token, scope_));
        bool ok = true;
        if (declarations_.readingSize()) {
            ok = declarations_.readSize(token, scope_, error_);
        } else {
            functions_.take(token, previous_, structures_.depth(), owners_, measured_);
            if (structures_.take(token, previous_, beforePrevious_, scope_)) {
                functions_.close(owners_, measured_);
            }
            declarations_.take(token, context(), scope_);
        }
        structures_.endToken();
        beforePrevious_ = previous_;
        previous_ = token;
        return ok;
    }

    DeclarationContext context() {
        WeightOwner* members = structures_.members();
        WeightOwner& values = members != nullptr ? *members : owners_.at(functions_.place(structures_.depth()));
        return {values, members != nullptr, structures_.depth(), structures_.closedByPreviousToken()};
    }

    GlslScope& scope_;
    GlslBlock& measured_;
    Error& error_;
    std::uint64_t scanned_ = 0;  // the weight of the tokens so far, calls not expanded
    GlslToken previous_;
    GlslToken beforePrevious_;

    GlslWeightOwners owners_;
    GlslFunctionTracker functions_;
    GlslStructureTracker structures_;
    GlslDeclarationTracker declarations_;
};

}  // namespace

bool scanGlsl(const Source& block, GlslScope& scope, GlslBlock& measured, Error& error) {
    measured = GlslBlock();
    BlockScanner scanner(scope, measured, error);
    return scanner.run(block);
}

}  // namespace platformeffect
