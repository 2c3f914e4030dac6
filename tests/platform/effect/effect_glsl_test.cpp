// What GLSL the parser lets through to the driver: preprocessing, array
// sizes, and the weight of each stage and of the whole effect.
#include <gtest/gtest.h>

#include <string>

#include "platform/effect/effect_file.h"
#include "platform/effect/effect_glsl.h"

namespace platformeffect {
namespace {

// A file whose one fragment stage (first GLSL line 9) holds body, and whose
// common block (line 5) holds common.
std::string effectWith(const std::string& body, const std::string& common = "float unused;") {
    return "@effect 1\n"
           "@parameter mat4 matWorld\n"
           "@parameter vec4 tint\n"
           "@common\n" +
           common +
           "\n"
           "@technique T\n"
           "@pass 0\n"
           "@fragment\n" +
           body +
           "\n"
           "@vertex\n"
           "void main() {}\n"
           "@end\n";
}

struct Verdict {
    const char* name;
    std::string body;
    int line;           // 0: accepted
    const char* fault;  // a piece of the message when rejected
};

void expectVerdicts(const Verdict* begin, const Verdict* end) {
    for (const Verdict* c = begin; c != end; ++c) {
        Effect effect;
        Error error;
        const bool accepted = parse(effectWith(c->body), effect, error);
        if (c->line == 0) {
            EXPECT_TRUE(accepted) << c->name << ": " << error.line << ": " << error.message;
            continue;
        }
        EXPECT_FALSE(accepted) << c->name;
        EXPECT_EQ(error.line, c->line) << c->name << ": " << error.message;
        EXPECT_NE(error.message.find(c->fault), std::string::npos) << c->name << ": " << error.message;
    }
}

// Macros are the one part of a preprocessor that grows without bound (a
// macro doubled 39 times expands to 2^39 tokens), and a directive hidden
// from the loader's look would reach the driver all the same.
TEST(EffectGlslTest, PreprocessingIsLimitedToConditionsAndPragmas) {
    const Verdict cases[] = {
        {"a macro", "#define A 1", 9, "#define is not allowed"},
        {"macro doubling", "#define A0 x\n#define A1 A0 A0\n#define A2 A1 A1", 9, "#define is not allowed"},
        {"spaced", "  #  define A 1", 9, "#define is not allowed"},
        {"after a comment", "float x; /* a\ncomment */ #define A 1", 10, "#define is not allowed"},
        {"mid-line", "float x; #define A 1", 9, "#define is not allowed"},
        {"after a lone carriage return", "// a comment\r#define A 1", 9, "#define is not allowed"},
        {"undefining", "#undef GL_ES", 9, "#undef is not allowed"},
        {"the loader's line numbers", "#line 5", 9, "the loader writes it"},
        {"the loader's version", "\n#version 330 core", 10, "the loader writes it"},
        {"an include", "#include \"other.glsl\"", 9, "#include is not allowed"},
        {"a continued line", "float x = 1.0 + \\\n2.0;", 9, "line continuations"},
        {"a continued comment", "// hides the next line \\\n#define A 1", 9, "line continuations"},
        {"conditions", "#if defined(GL_ES) && __VERSION__ > 100\nfloat x;\n#elif 1\n#else\n#endif", 0, ""},
        {"conditions on names", "#ifdef SCALE\n#endif\n#ifndef SCALE\n#endif", 0, ""},
        {"pragmas", "#pragma optimize(off)\n#", 0, ""},
        {"an extension", "#pragma optimize(off)\n#extension GL_ARB_gpu_shader5 : enable", 10,
         "#extension is not allowed in an effect"},
        {"directives in comments", "// #define A 1\n/* #define B 2\n#undef B */", 0, ""},
        {"a backslash in a block comment", "/* a \\\n b */", 0, ""},
    };
    expectVerdicts(std::begin(cases), std::end(cases));
}

// The driver's cost grows with every array value (8 192 floats in a local
// array take 24 s and 340 MB at the first draw), so the loader must know
// every size.
TEST(EffectGlslTest, ArraySizesAreConstantsTheLoaderCanEvaluate) {
    const Verdict cases[] = {
        {"literal", "float a[4];", 0, ""},
        {"hexadecimal and unsigned", "float a[0x10], b[8u];", 0, ""},
        {"constant expression", "const int N = 8;\nconst int M = (N << 1) + 2 * N;\nfloat a[M % 100], b[N];", 0, ""},
        {"constant of the common block", "float a[kCommonCount];", 0, ""},
        {"array type and constructor", "float[3] a = float[3](1.0, 2.0, 3.0);\nfloat b[] = float[](1.0);", 0, ""},
        {"parameters and indexing", "float f(float a[4], int i) { return a[i] + a[i * 2]; }", 0, ""},
        {"structure", "struct S { vec4 v[4]; };\nS s[2];", 0, ""},
        {"a call", "float a[int(4.0)];", 9, "cannot evaluate"},
        {"an unknown name", "float a[SCALE];", 9, "cannot evaluate"},
        {"a variable", "int n = 4;\nfloat a[n];", 10, "cannot evaluate"},
        {"too many values", "float a[100000000];", 9, "larger than the loader allows"},
        // GLSL's integers wrap at 32 bits: to the compiler this array holds
        // 2 147 483 646 values.
        {"a size past 32 bits", "float a[-2147483647 - 3];", 9, "cannot evaluate"},
        {"a constant past 32 bits", "const int N = 2147483647 + 2;\nfloat a[-N / 4194304];", 10, "cannot evaluate"},
        {"too many in two dimensions", "float a[4096][4096];", 9, "larger than the loader allows"},
        {"too many in a matrix array", "mat4 a[10000];", 9, "larger than the loader allows"},
        {"too many through a structure", "struct S { float a[64]; };\nS s[64];", 10, "larger than the loader allows"},
        {"a constant shadowed in a block does not leak out",
         "const int N = 100000000;\nvoid f() { const int N = 1; }\nfloat a[N];", 11, "larger than the loader allows"},
    };
    // kCommonCount comes from the common block.
    for (const Verdict& c : cases) {
        Effect effect;
        Error error;
        const bool accepted = parse(effectWith(c.body, "const int kCommonCount = 16;"), effect, error);
        if (c.line == 0) {
            EXPECT_TRUE(accepted) << c.name << ": " << error.line << ": " << error.message;
        } else {
            EXPECT_FALSE(accepted) << c.name;
            EXPECT_EQ(error.line, c.line) << c.name << ": " << error.message;
            EXPECT_NE(error.message.find(c.fault), std::string::npos) << c.name << ": " << error.message;
        }
    }
}

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// A chain of functions, each calling the one before calls times.
std::string functionChain(int length, int calls) {
    std::string text = "float f0(float x) { return x * 1.5 + 1.0; }\n";
    for (int i = 1; i < length; ++i) {
        std::string call = "f" + std::to_string(i - 1) + "(";
        text += "float f" + std::to_string(i) + "(float x) { return " + repeated(call, calls) + "x" +
                repeated(")", calls) + "; }\n";
    }
    return text;
}

// Each case was a crash, an out-of-memory kill or a start-up of tens of
// seconds in the driver's compiler before the weights.
TEST(EffectGlslTest, OversizedStagesAreRefusedBeforeTheDriverSeesThem) {
    const Verdict cases[] = {
        {"an expression of 20 000 terms (90 KB)",
         "out vec4 c;\nvoid main() { float x = 1.0" + repeated(" + 1.0", 20000) + "; c = vec4(x); }", 8,
         "too much GLSL for one stage"},
        {"a function doubled 39 times (2 KB)", functionChain(40, 2), 8, "too much GLSL for one stage"},
        {"300 functions each calling the one before (12 KB)", functionChain(300, 1), 8, "too much GLSL for one stage"},
        {"atan 8 times", "out vec4 c;\nvoid main() { float x = 1.0;\n" + repeated("x = atan(x, x);\n", 8) + "}", 8,
         "too much GLSL for one stage"},
        {"products of matrices", "void main() { mat4 m = matWorld;\n" + repeated("m = m * m;\n", 40) + "}", 8,
         "too much GLSL for one stage"},
        {"a modest stage", "out vec4 c;\nvoid main() { c = tint * matWorld + vec4(atan(tint.x, 1.0)); }", 0, ""},
        {"a chain of modest functions", functionChain(20, 1), 0, ""},
    };
    expectVerdicts(std::begin(cases), std::end(cases));
}

TEST(EffectGlslTest, TheCommonBlockAndAllStagesTogetherAreWeighed) {
    // 64 techniques of 64 passes sharing a 600 KB common block: 17 to 40 s
    // of start-up before the weights. The common block goes into every
    // stage, so it is refused on its own.
    std::string common;
    for (int i = 0; common.size() < 600 * 1024; ++i) {
        common += "float f" + std::to_string(i) + "(float x) { return x * " + std::to_string(i) + ".0 + 1.0; }\n";
    }
    std::string text = "@effect 1\n@common\n" + common;
    for (int t = 0; t < 64; ++t) {
        text += "@technique T" + std::to_string(t) + "\n";
        for (int p = 0; p < 64; ++p) {
            text += "@pass " + std::to_string(p) + "\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n";
        }
    }
    text += "@end\n";
    ASSERT_LE(text.size(), kMaxFileSize);
    Effect effect;
    Error error;
    EXPECT_FALSE(parse(text, effect, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_NE(error.message.find("the common block"), std::string::npos) << error.message;

    // A common block of a quarter of a stage's weight passes in one stage,
    // but not in every stage of 64 passes.
    std::string quarter;
    for (std::uint64_t i = 0; quarter.size() < 4 * kMaxStageWeight / 4; ++i) {
        quarter += "const float k" + std::to_string(i) + " = 1.0;\n";
    }
    std::string passes;
    for (int p = 0; p < 64; ++p) {
        passes += "@pass " + std::to_string(p) + "\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n";
    }
    EXPECT_TRUE(
        parse("@effect 1\n@common\n" + quarter + "@technique T\n" + passes.substr(0, passes.find("@pass 1")) + "@end\n",
              effect, error))
        << error.line << ": " << error.message;
    EXPECT_FALSE(parse("@effect 1\n@common\n" + quarter + "@technique T\n" + passes + "@end\n", effect, error));
    EXPECT_NE(error.message.find("too much GLSL in all"), std::string::npos) << error.message;
}

TEST(EffectGlslTest, CostlyWordsAndMatricesWeighMoreThanPlainTokens) {
    auto weightOf = [](const std::string& text) {
        GlslScope scope;
        GlslBlock block;
        Error error;
        Source source;
        source.present = true;
        source.text = text;
        source.firstLine = 1;
        EXPECT_TRUE(scanGlsl(source, scope, block, error)) << error.message;
        return stageWeight({&block}, 1u << 30);
    };
    const std::uint64_t plain = weightOf("void main() { float x = 1.0; x = abs(x); }");
    EXPECT_EQ(plain, 18u) << "one per token";
    EXPECT_GE(weightOf("void main() { float x = 1.0; x = atan(x); }"), plain + 1000);
    EXPECT_GE(weightOf("void main() { mat4 x = mat4(1.0); x = x * x; }"), plain + 4 * 16 * 7);
    // Every call of the effect's own function weighs that function.
    const std::string f = "float f(float x) { return x * x; }\n";
    const std::uint64_t once = weightOf(f + "void main() { float y = f(1.0); }");
    const std::uint64_t twice = weightOf(f + "void main() { float y = f(f(1.0)); }");
    const std::uint64_t thrice = weightOf(f + "void main() { float y = f(f(f(1.0))); }");
    EXPECT_EQ(thrice - twice, twice - once);
    EXPECT_EQ(twice - once, 3u + 11u) << "the call's own tokens and the 11 of f's parameters and body";
}

}  // namespace
}  // namespace platformeffect
