// The GLSL checker's decisions set beside a real GLSL compiler's
// (glslangValidator): the size it takes an array to have, and the calls of
// the effect's own functions it counts. Where it decides otherwise it must
// err on the side of the driver's cost: refusing what the compiler would
// take is allowed (and each such case is listed), taking an array smaller
// or a call fewer than the compiler does is not.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/effect/effect_glsl.h"
#include "tests/support/glslang_validator.h"

namespace platformeffect {
namespace {

constexpr const char* kFragmentPrologue = "#version 300 es\nprecision highp float;\nout vec4 fragColor;\n";

class GlslCheckerBesideGlslangTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::GlslangValidator::path(), "")
            << "glslangValidator was not found when the build was configured: install glslang-tools "
               "(scripts/install_deps.sh) and configure again";
    }

    testsupport::GlslVerdict compile(const std::string& declarations, const std::string& options = "") {
        return validator_.validate(kFragmentPrologue + declarations + "\nvoid main() { fragColor = vec4(0.0); }\n",
                                   "frag", options);
    }

    testsupport::GlslangValidator validator_;
};

bool checkerAccepts(const std::string& text, GlslBlock& measured, GlslScope& scope, Error& error) {
    return scanGlsl(Source{true, text, 1}, scope, measured, error);
}

// The value the checker gives an integer constant expression, if any.
std::optional<std::int64_t> checkerValue(const std::string& declarations, const std::string& expression) {
    GlslScope scope;
    GlslBlock measured;
    Error error;
    if (!checkerAccepts(declarations + "\nconst int probe_ = " + expression + ";", measured, scope, error) ||
        scope.constants.empty() || scope.constants.back().name != "probe_") {
        return std::nullopt;
    }
    return scope.constants.back().value;
}

struct SizeCase {
    const char* name;
    const char* declarations;
    const char* size;
    bool checkerTakes;  // the checker lets "float a[size];" through
    bool glslangTakes;  // glslang compiles it
};

// When both take an array, they agree on its size to the element; when only
// glslang does, the checker refused to guess. A size of zero or less the
// checker lets through as one element: the compiler refuses it itself.
TEST_F(GlslCheckerBesideGlslangTest, ArraySizes) {
    const SizeCase cases[] = {
        {"a literal", "", "4", true, true},
        {"hexadecimal", "", "0x1F", true, true},
        {"octal", "", "010", true, true},
        {"unsigned", "", "8u", true, true},
        {"constants and precedence", "const int N = 3;", "N * 2 + 1 - (N << 1) / 2", true, true},
        {"bitwise precedence", "", "5 & 6 | 8 ^ 1", true, true},
        {"shifts", "const int N = 5;", "(N << 4) >> 2", true, true},
        {"remainder", "", "17 % 5", true, true},
        {"complement", "", "~(-5)", true, true},
        {"a constant of constants", "const int A = 2; const int B = A * A + 1;", "B * 3", true, true},
        {"a constant shadowed later", "const int A = 2;\nvoid f() { const int A = 400; }", "A", true, true},
        {"zero", "", "0", true, false},
        {"negative", "", "-7 / 2", true, false},
        // Refused by the checker, compiled by glslang: the checker does
        // not evaluate constructors or names whose value it could not work
        // out.
        {"a constructor", "", "int(4.0)", false, true},
        {"a constant from a constructor", "const int M = int(2.0);", "M", false, true},
        {"a conditional", "", "true ? 2 : 3", false, true},
        {"uint wrapping", "", "0xFFFFFFF0u + 32u", false, true},
        // Past 32 bits GLSL wraps: what is -2147483650 to 64-bit arithmetic
        // is an array of 2147483646 values to the compiler.
        {"wrapping below", "", "-2147483647 - 3", false, true},
        {"wrapping through a division", "", "-(2147483647 + 2) / 4194304", false, true},
        {"wrapping above", "", "2147483647 + 2", false, false},
        {"a shift into the sign", "", "(1 << 31) >> 26", false, false},
        {"too large", "", "100000000", false, true},
    };
    for (const SizeCase& c : cases) {
        const std::string declarations = std::string(c.declarations) + "\n";
        const std::string array = "float a[" + std::string(c.size) + "];";
        GlslScope scope;
        GlslBlock measured;
        Error error;
        EXPECT_EQ(checkerAccepts(declarations + array, measured, scope, error), c.checkerTakes)
            << c.name << ": " << error.message;
        const testsupport::GlslVerdict glslang = compile(declarations + array);
        EXPECT_EQ(glslang.valid, c.glslangTakes) << c.name << ":\n" << glslang.messages;

        const std::optional<std::int64_t> value = checkerValue(c.declarations, c.size);
        if (c.checkerTakes && c.glslangTakes) {
            ASSERT_TRUE(value.has_value()) << c.name;
            // The compiler's own size of the array must be the checker's.
            const testsupport::GlslVerdict same = compile(
                declarations + array + "\nfloat sameSize_[a.length() == " + std::to_string(*value) + " ? 1 : -1];");
            EXPECT_TRUE(same.valid) << c.name << ": the checker says " << *value << "\n" << same.messages;
        }
    }
}

// The calls of each function to the effect's own functions, by callee.
using CallCounts = std::map<std::string, std::map<std::string, int>>;

CallCounts checkerCalls(const std::string& text) {
    GlslScope scope;
    GlslBlock measured;
    Error error;
    CallCounts counts;
    EXPECT_TRUE(scanGlsl(Source{true, text, 1}, scope, measured, error)) << error.message;
    std::set<std::string> defined;
    for (const GlslFunction& function : measured.functions) {
        defined.insert(function.name);
    }
    for (const GlslFunction& function : measured.functions) {
        std::map<std::string, int>& calls = counts[function.name];
        for (const std::string& callee : function.calls) {
            if (defined.count(callee) != 0) {
                ++calls[callee];
            }
        }
    }
    return counts;
}

// glslang's intermediate tree: "Function Definition: NAME(..." opens a
// function; each "Function Call: NAME(..." below it is one of its calls.
CallCounts glslangCalls(const std::string& tree) {
    CallCounts counts;
    std::string current;
    std::size_t at = 0;
    while (at < tree.size()) {
        std::size_t end = tree.find('\n', at);
        const std::string line = tree.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? tree.size() : end + 1;
        for (const char* marker : {"Function Definition: ", "Function Call: "}) {
            const std::size_t found = line.find(marker);
            if (found == std::string::npos) {
                continue;
            }
            const std::size_t start = found + std::string(marker).size();
            const std::string name = line.substr(start, line.find('(', start) - start);
            if (std::string(marker) == "Function Definition: ") {
                current = name;
                counts[current];
            } else {
                ++counts[current][name];
            }
        }
    }
    return counts;
}

struct CallCase {
    const char* name;
    const char* functions;  // besides main, which calls nothing
};

TEST_F(GlslCheckerBesideGlslangTest, CallsOfTheEffectsFunctions) {
    const CallCase cases[] = {
        {"plain and nested",
         "float f0(float x) { return x; }\n"
         "float f1(float x) { return f0(f0(x)) + f0(x * 2.0); }"},
        {"overloads",
         "float g(float x) { return x; }\nfloat g(vec2 v) { return v.x; }\n"
         "float h(float x) { return g(x) + g(vec2(x)); }"},
        {"a prototype first",
         "float late(float x);\nfloat early(float x) { return late(x) * 2.0; }\n"
         "float late(float x) { return x + 1.0; }"},
        {"in a structure's constructor",
         "struct S { float v; float w; };\nfloat f0(float x) { return x; }\n"
         "float f1(float x) { S s = S(f0(x), f0(1.0)); return s.v + s.w; }"},
        {"in a structure defined in the body",
         "float f0(float x) { return x; }\n"
         "float f1(float x) { struct L { float v; }; L l = L(f0(x)); "
         "return l.v; }"},
        {"in loops and conditions",
         "float f0(float x) { return x; }\n"
         "float f1(float x) { float s = 0.0; for (int i = 0; i < int(f0(4.0)); ++i) "
         "{ if (f0(s) > 1.0) { s += f0(x); } else { s -= 1.0; } } "
         "while (s > f0(9.0)) { s -= 1.0; } return s > 0.0 ? f0(s) : f0(-s); }"},
        {"in an index and an array's initializer",
         "float f0(float x) { return x; }\n"
         "float f1(float x) { float a[2] = float[2](f0(x), f0(2.0)); "
         "float b[] = float[](f0(1.0)); return a[int(f0(0.0))] + b[0]; }"},
        {"in a matrix's declaration",
         "mat4 m0(float x) { return mat4(x); }\n"
         "vec4 v(float x) { mat4 m = m0(x), n = m0(2.0) * m; return n[0]; }"},
        {"a chain",
         "float c0(float x) { return x; }\nfloat c1(float x) { return c0(x) + c0(x); }\n"
         "float c2(float x) { return c1(x) + c1(x); }\nfloat c3(float x) { return c2(c2(x)); }"},
        {"in a switch",
         "int f0(int x) { return x; }\n"
         "int f1(int x) { switch (f0(x)) { case 1: return f0(2); default: return 0; } }"},
    };
    for (const CallCase& c : cases) {
        const std::string text = c.functions;
        const testsupport::GlslVerdict tree = compile(text, "-i");
        ASSERT_TRUE(tree.valid) << c.name << ":\n" << tree.messages;
        CallCounts expected = glslangCalls(tree.messages);
        expected.erase("main");
        EXPECT_EQ(checkerCalls(text), expected) << c.name << ":\n" << tree.messages;
    }
}

}  // namespace
}  // namespace platformeffect
