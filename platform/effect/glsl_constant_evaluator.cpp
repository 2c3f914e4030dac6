// Precedence climbing over the expression's tokens, with the unary
// operators and parentheses as the operands' own level.
#include "platform/effect/glsl_constant_evaluator.h"

#include <algorithm>

#include "platform/effect/character_classes.h"

namespace platformeffect {

namespace {

// Nesting beyond this is not an array size anyone writes; it also bounds
// this evaluator's own recursion on hostile text.
constexpr int kMaxNesting = 32;

// GLSL's integers have 32 bits and wrap, so a value beyond them is another
// number to the compiler (-2147483647 - 3 is 2147483646 there). The
// evaluator gives up on any such value instead of following the wrap.
constexpr std::int64_t kMinInt = -(std::int64_t{1} << 31);
constexpr std::int64_t kMaxInt = (std::int64_t{1} << 31) - 1;

bool inIntRange(std::int64_t v) { return v >= kMinInt && v <= kMaxInt; }

int precedence(std::string_view op) {
    if (op == "|") return 1;
    if (op == "^") return 2;
    if (op == "&") return 3;
    if (op == "<<" || op == ">>") return 4;
    if (op == "+" || op == "-") return 5;
    if (op == "*" || op == "/" || op == "%") return 6;
    return 0;
}

// Operands are within 32 bits, so no result here overflows 64; shifts by
// 32 or more, or by a negative count, are undefined in GLSL.
bool apply(std::string_view op, std::int64_t a, std::int64_t b, std::int64_t& out) {
    if (op == "+") {
        out = a + b;
    } else if (op == "-") {
        out = a - b;
    } else if (op == "*") {
        out = a * b;
    } else if (op == "/" || op == "%") {
        if (b == 0) {
            return false;
        }
        out = op == "/" ? a / b : a % b;
    } else if (op == "<<" || op == ">>") {
        if (b < 0 || b > 31) {
            return false;
        }
        out = op == "<<" ? a * (std::int64_t{1} << b) : a >> b;
    } else if (op == "&") {
        out = a & b;
    } else if (op == "|") {
        out = a | b;
    } else {
        out = a ^ b;
    }
    return inIntRange(out);
}

bool literal(std::string_view text, std::int64_t& value) {
    if (!text.empty() && (text.back() == 'u' || text.back() == 'U')) {
        text.remove_suffix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
    }
    if (text.empty()) {
        return false;
    }
    value = 0;
    for (char c : text) {
        int digit = 99;
        if (isDigit(c)) {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit >= base) {
            return false;  // a float, or not a number GLSL knows
        }
        value = value * base + digit;
        if (value > kMaxInt) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool GlslConstantEvaluator::evaluate(std::int64_t& value) {
    if (!expression(0, value, 0)) {
        return false;
    }
    return at_ == tokens_.size();
}

bool GlslConstantEvaluator::expression(int minimum, std::int64_t& value, int depth) {
    if (!unary(value, depth)) {
        return false;
    }
    while (at_ < tokens_.size() && tokens_[at_].kind == GlslTokenKind::Symbol) {
        std::string_view op = tokens_[at_].text;
        int level = precedence(op);
        if (level == 0 || level <= minimum) {
            break;
        }
        ++at_;
        std::int64_t right = 0;
        if (!expression(level, right, depth + 1) || !apply(op, value, right, value)) {
            return false;
        }
    }
    return true;
}

bool GlslConstantEvaluator::unary(std::int64_t& value, int depth) {
    if (depth > kMaxNesting || at_ >= tokens_.size()) {
        return false;
    }
    const GlslToken& token = tokens_[at_++];
    if (token.is("-") || token.is("+") || token.is("~")) {
        if (!unary(value, depth + 1)) {
            return false;
        }
        value = token.is("-") ? -value : token.is("~") ? ~value : value;
        return inIntRange(value);
    }
    if (token.is("(")) {
        if (!expression(0, value, depth + 1) || at_ >= tokens_.size() || !tokens_[at_].is(")")) {
            return false;
        }
        ++at_;
        return true;
    }
    if (token.kind == GlslTokenKind::Number) {
        return literal(token.text, value);
    }
    if (token.kind == GlslTokenKind::Identifier) {
        for (auto c = scope_.constants.rbegin(); c != scope_.constants.rend(); ++c) {
            if (c->name == token.text) {
                value = c->value;
                return true;
            }
        }
    }
    return false;
}

}  // namespace platformeffect
