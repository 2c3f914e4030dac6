// Integer constant expressions as the GLSL checker evaluates them for array
// sizes: GLSL's 32-bit integers, whose wrapping the evaluator refuses to
// follow, and the nesting it bounds on hostile text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/effect/glsl_constant_evaluator.h"
#include "platform/effect/glsl_lexer.h"

namespace platformeffect {
namespace {

std::optional<std::int64_t> evaluate(const std::string& text, const GlslScope& scope = GlslScope()) {
    GlslLexer lexer(text, 1);
    std::vector<GlslToken> tokens;
    GlslToken token;
    Error error;
    while (lexer.next(token, error) && token.kind != GlslTokenKind::End) {
        tokens.push_back(token);
    }
    std::int64_t value = 0;
    GlslConstantEvaluator evaluator(tokens, scope);
    return evaluator.evaluate(value) ? std::optional<std::int64_t>(value) : std::nullopt;
}

struct EvaluationCase {
    const char* expression;
    std::optional<std::int64_t> value;  // nullopt: unknown
};

// Any result outside [-2147483648, 2147483647] is unknown rather than wrapped. For example, 65536
// * 32768 is 2^31 and (-2^31) / -1 is also 2^31. Shifts take counts 0 to 31 only, 1 << 31 is
// refused because it reaches the sign, and -16 >> 2 shifts arithmetically to -4. Division or
// remainder by zero, floats, two adjacent numbers, an unclosed parenthesis and empty text all give
// nullopt.
TEST(GlslConstantEvaluatorTest, ValuesStayWithinGlslsIntegers) {
    const EvaluationCase cases[] = {
        {"2147483647", 2147483647},
        {"-2147483647 - 1", -2147483647 - std::int64_t{1}},
        {"0x7FFFFFFF", 2147483647},
        {"2147483648", std::nullopt},
        {"0xFFFFFFFFu", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"2147483647 + 1", std::nullopt},
        {"-2147483647 - 2", std::nullopt},
        {"-(-2147483647 - 1)", std::nullopt},
        {"65536 * 32768", std::nullopt},
        {"(-2147483647 - 1) / -1", std::nullopt},
        {"1 << 30", 1073741824},
        {"1 << 31", std::nullopt},
        {"8 >> 31", 0},
        {"8 >> 32", std::nullopt},
        {"8 << -1", std::nullopt},
        {"-16 >> 2", -4},
        {"~0", -1},
        {"7 / 0", std::nullopt},
        {"7 % 0", std::nullopt},
        {"1.5", std::nullopt},
        {"2 2", std::nullopt},
        {"(2", std::nullopt},
        {"", std::nullopt},
    };
    for (const EvaluationCase& c : cases) {
        EXPECT_EQ(evaluate(c.expression), c.value) << c.expression;
    }
}

// Thirty nested parentheses evaluate. A hundred thousand parentheses or unary minuses are refused
// rather than followed, while "- - 1" shows that nested unary minus still works at small depth.
TEST(GlslConstantEvaluatorTest, NestingIsBoundedAndTheScopesLatestConstantCounts) {
    const std::string shallow = std::string(30, '(') + "1" + std::string(30, ')');
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(evaluate(shallow), 1);
    EXPECT_EQ(evaluate(deep), std::nullopt);
    std::string negations;
    for (int i = 0; i < 100000; ++i) {
        negations += "- ";
    }
    EXPECT_EQ(evaluate(negations + "1"), std::nullopt);
    EXPECT_EQ(evaluate("- - 1"), 1);

    GlslScope scope;
    // With two constants named N, the later entry (9) is the one used, so N * 2 is 18. A name with
    // no entry, such as M, is unknown.
    scope.constants = {{"N", 4, 0}, {"N", 9, 1}};
    EXPECT_EQ(evaluate("N * 2", scope), 18);
    EXPECT_EQ(evaluate("M", scope), std::nullopt);
}

}  // namespace
}  // namespace platformeffect
