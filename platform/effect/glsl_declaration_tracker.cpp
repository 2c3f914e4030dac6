/*
 * Reads a block's tokens one at a time as a small state machine: type, declarator, optional array
 * sizes, initializer or comma, then the next declarator. The state ends at any ";", "{" or "}". As
 * each declarator ends, its array and structure elements are added to the weight owner given in
 * the context. Array sizes are read through readSize and evaluated, and any size it cannot
 * evaluate, or one that is too large, is an error. Scalar const int and uint initializers are
 * evaluated into scope, so later sizes can use them. Names declared with a matrix type are
 * recorded with their components.
 */
#include "platform/effect/glsl_declaration_tracker.h"

#include <algorithm>

#include "platform/effect/glsl_constant_evaluator.h"
#include "platform/effect/glsl_weight.h"
#include "platform/effect/glsl_words.h"

namespace platformeffect {

namespace {

// A name that can be declared: an identifier that is neither a reserved word nor a built-in type.
bool isDeclarator(const GlslToken& token) {
    return token.kind == GlslTokenKind::Identifier && !isGlslReservedWord(token.text) &&
           builtInTypeComponents(token.text) < 0;
}

// Searches from the back, so the latest structure of a name wins.
const std::uint64_t* structureElements(const GlslScope& scope, std::string_view name) {
    for (auto s = scope.structures.rbegin(); s != scope.structures.rend(); ++s) {
        if (s->name == name) {
            return &s->elements;
        }
    }
    return nullptr;
}

}  // namespace

// Elements of one value of a type; false when the word is not a type.
bool GlslDeclarationTracker::typeOf(const GlslToken& token, const GlslScope& scope, std::uint64_t& elements,
                                    bool& structure) const {
    if (token.kind != GlslTokenKind::Identifier) {
        return false;
    }
    const int components = builtInTypeComponents(token.text);
    if (components >= 0) {
        elements = static_cast<std::uint64_t>(components);
        structure = false;
        return true;
    }
    const std::uint64_t* found = structureElements(scope, token.text);
    if (found != nullptr) {
        elements = *found;
        structure = true;
        return true;
    }
    return false;
}

// declarationNesting_ records the bracket depth here, so a comma inside a call or index within an
// initializer does not start a new declarator.
void GlslDeclarationTracker::startDeclaration(std::uint64_t elements, bool structure, bool integer, int matrix) {
    state_ = State::AfterType;
    typeMatrix_ = matrix;
    typeElements_ = elements;
    typeIsStructure_ = structure;
    typeIsInteger_ = integer;
    typeArray_ = 1;
    declarationNesting_ = nesting_;
}

void GlslDeclarationTracker::beginDeclarator(const GlslToken& token, GlslScope& scope) {
    state_ = State::AfterDeclarator;
    declarator_ = std::string(token.text);
    declaratorArray_ = 1;
    if (typeMatrix_ > 0) {
        // A name declared with matrix types more than once keeps the largest component count.
        int& known = scope.matrices[declarator_];
        known = std::max(known, typeMatrix_);
    }
}

// A variable's elements count when it is an array or a structure, or a
// member of a structure (which an array of it multiplies).
void GlslDeclarationTracker::finishDeclarator(const DeclarationContext& context) {
    if (state_ != State::AfterDeclarator) {
        return;
    }
    // For "T[2] a[3]", count is 2 × 3 = 6; with a type of 4 elements, this adds 24. A plain scalar
    // that is not a structure member adds nothing.
    const std::uint64_t count = multiplyWeights(typeArray_, declaratorArray_);
    if (count > 1 || typeIsStructure_ || context.inStructure) {
        context.values.elements = addWeights(context.values.elements, multiplyWeights(typeElements_, count));
    }
}

void GlslDeclarationTracker::take(const GlslToken& token, const DeclarationContext& context, GlslScope& scope) {
    if (token.is("(") || token.is("[")) {
        ++nesting_;
    } else if (token.is(")") || token.is("]")) {
        --nesting_;
    }

    // The token right after a structure's closing brace: an identifier there is an instance name.
    // The declaration starts already past its type, and the AfterComma case below takes this same
    // token as the declarator.
    if (context.closedByPrevious != nullptr) {
        if (isDeclarator(token)) {
            startDeclaration(context.closedByPrevious->elements, true, false, 0);
            state_ = State::AfterComma;
        } else if (token.is(";") && context.closedByPrevious->isBlock) {
            // A block without an instance name.
            context.values.elements = addWeights(context.values.elements, context.closedByPrevious->elements);
        }
    }

    if (token.is(";") || token.is("{") || token.is("}")) {
        // A pending constant is recorded before the state is cleared, since the end of the
        // statement also ends its initializer.
        if (state_ == State::Initializer) {
            recordConstant(context.braces, scope);
        }
        finishDeclarator(context);
        state_ = State::None;
        sawConst_ = false;
        return;
    }
    if (token.kind == GlslTokenKind::Identifier && token.text == "const") {
        sawConst_ = true;
    }

    switch (state_) {
    case State::None:
        break;
    case State::AfterType:
        if (token.is("[")) {
            beginSize(true);
            return;
        }
        if (isDeclarator(token)) {
            beginDeclarator(token, scope);
            return;
        }
        state_ = State::None;
        break;
    case State::AfterDeclarator:
        if (token.is("[")) {
            beginSize(false);
            return;
        }
        if (token.is("(")) {
            state_ = State::None;  // a function, not a variable
            return;
        }
        // Values are counted here, before "=" or ",", and the state then leaves AfterDeclarator.
        // That way the finishDeclarator at the statement's end does not count them a second time.
        finishDeclarator(context);
        if (token.is("=")) {
            state_ = State::Initializer;
            initializer_.clear();
            // Only a scalar const int or uint gets its initializer collected, because only such a
            // value can be recorded as a constant.
            collectingInitializer_ = sawConst_ && typeIsInteger_ && typeArray_ == 1 && declaratorArray_ == 1;
            return;
        }
        if (token.is(",") && nesting_ == declarationNesting_) {
            state_ = State::AfterComma;
            return;
        }
        state_ = State::None;
        break;
    case State::Initializer:
        if (token.is(",") && nesting_ == declarationNesting_) {
            recordConstant(context.braces, scope);
            state_ = State::AfterComma;
        } else if (nesting_ < declarationNesting_) {
            recordConstant(context.braces, scope);
            state_ = State::None;
        } else if (collectingInitializer_) {
            initializer_.push_back(token);
        }
        return;
    case State::AfterComma:
        if (isDeclarator(token)) {
            beginDeclarator(token, scope);
            return;
        }
        state_ = State::None;
        break;
    }

    // Reached when no declaration continues: any type word, whether built-in or a known structure,
    // starts a new one.
    std::uint64_t elements = 0;
    bool structure = false;
    if (typeOf(token, scope, elements, structure)) {
        startDeclaration(elements, structure, token.text == "int" || token.text == "uint",
                         matrixComponents(token.text));
    }
}

void GlslDeclarationTracker::beginSize(bool ofType) {
    readingSize_ = true;
    sizeOfType_ = ofType;
    // Starts at 1 for the opening bracket, which take has already counted in nesting_. While the
    // size is being read, take is not called, so nesting_ is not updated for the brackets inside.
    sizeDepth_ = 1;
    sizeTokens_.clear();
}

// The tokens of an array size up to its closing bracket, then its value.
bool GlslDeclarationTracker::readSize(const GlslToken& token, GlslScope& scope, Error& error) {
    // Nested brackets are tracked so that an inner "]" does not end the size.
    if (token.is("[")) {
        ++sizeDepth_;
    } else if (token.is("]")) {
        --sizeDepth_;
    }
    if (sizeDepth_ > 0) {
        sizeTokens_.push_back(token);
        return true;
    }
    // Balances the increment that take made for the opening bracket.
    --nesting_;  // the closing bracket
    readingSize_ = false;
    std::uint64_t length = 1;
    // Empty brackets, as in "a[]", leave the length at 1.
    if (!sizeTokens_.empty()) {
        std::int64_t value = 0;
        GlslConstantEvaluator evaluator(sizeTokens_, scope);
        if (!evaluator.evaluate(value)) {
            error = {token.line, "an array size the loader cannot evaluate: use integer literals and const int values"};
            return false;
        }
        // A size of zero or below is counted as 1.
        length = value > 0 ? static_cast<std::uint64_t>(value) : 1;
    }
    std::uint64_t& target = sizeOfType_ ? typeArray_ : declaratorArray_;
    target = multiplyWeights(target, length);
    constexpr std::uint64_t kMaxElements = kMaxStageWeight / kWeightPerArrayValue;
    // The whole declaration is checked after each bracket, so "T[4] a[8]" is checked as 32 times
    // the type's elements.
    const std::uint64_t elements = multiplyWeights(typeElements_, multiplyWeights(typeArray_, declaratorArray_));
    if (elements > kMaxElements) {
        error = {token.line,
                 "an array of more than " + std::to_string(kMaxElements) + " values: larger than the loader allows"};
        return false;
    }
    return true;
}

void GlslDeclarationTracker::recordConstant(int braces, GlslScope& scope) {
    // An initializer whose value cannot be evaluated is simply not recorded; it raises no error.
    if (!collectingInitializer_) {
        return;
    }
    // Cleared so that a later ";" or "," does not record the same constant again.
    collectingInitializer_ = false;
    std::int64_t value = 0;
    GlslConstantEvaluator evaluator(initializer_, scope);
    if (evaluator.evaluate(value)) {
        // Pushed last, so the evaluator's backward search finds this declaration before older ones
        // of the same name.
        scope.constants.push_back({declarator_, value, braces});
    }
}

}  // namespace platformeffect
