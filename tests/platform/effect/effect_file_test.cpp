// The effect file parser and reader, without GL.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/api/d3d9_api.h"
#include "platform/effect/effect_file.h"

namespace platformeffect {
namespace {

const char* const kGood = R"(@effect 1
// a comment
@parameter mat4 matWorldViewProj
@parameter vec4 eyePosition
@parameter sampler2D Texture
@common
const float k = 1.0;
@technique TFirst
@pass 0
@state ZFUNC GREATEREQUAL
@vertex
void main() { gl_Position = vec4(k); }
@fragment
out vec4 c;
void main() { c = vec4(1.0); }
@pass 1
@vertex
void main() {}
@geometry
layout(points) in;
@fragment
void main() {}
@technique TSecond
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@end
)";

// A parameter's line is the line of its directive (5). A stage's or the common block's firstLine
// is the line after its directive (12, 7), and its text keeps each line's newline. State names
// become the D3D9 enum values, and the geometry stage is optional per pass.
TEST(EffectFileTest, AGoodFileGivesItsParametersTechniquesPassesAndLines) {
    Effect effect;
    Error error;
    ASSERT_TRUE(parse(kGood, effect, error)) << error.line << ": " << error.message;
    ASSERT_EQ(effect.parameters.size(), 3u);
    EXPECT_EQ(effect.parameters[0].name, "matWorldViewProj");
    EXPECT_EQ(effect.parameters[0].type, ParameterType::Matrix4);
    EXPECT_EQ(effect.parameters[1].type, ParameterType::Vector4);
    EXPECT_EQ(effect.parameters[2].type, ParameterType::Texture2D);
    EXPECT_EQ(effect.parameters[2].line, 5);
    ASSERT_TRUE(effect.common.present);
    EXPECT_EQ(effect.common.firstLine, 7);
    EXPECT_EQ(effect.common.text, "const float k = 1.0;\n");

    ASSERT_EQ(effect.techniques.size(), 2u);
    const Technique& first = effect.techniques[0];
    EXPECT_EQ(first.name, "TFirst");
    ASSERT_EQ(first.passes.size(), 2u);
    EXPECT_EQ(first.passes[0].stage(StageKind::Vertex).firstLine, 12);
    ASSERT_EQ(first.passes[0].states.size(), 1u);
    EXPECT_EQ(first.passes[0].states[0].state, static_cast<unsigned>(D3DRS_ZFUNC));
    EXPECT_EQ(first.passes[0].states[0].value, static_cast<unsigned>(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(first.passes[0].states[0].line, 10);
    EXPECT_TRUE(first.passes[1].states.empty());
    EXPECT_EQ(first.passes[0].stage(StageKind::Vertex).text, "void main() { gl_Position = vec4(k); }\n");
    EXPECT_EQ(first.passes[0].stage(StageKind::Fragment).text, "out vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    EXPECT_FALSE(first.passes[0].stage(StageKind::Geometry).present);
    EXPECT_TRUE(first.passes[1].stage(StageKind::Geometry).present);
    EXPECT_EQ(effect.techniques[1].name, "TSecond");
    EXPECT_EQ(effect.techniques[1].passes.size(), 1u);
}

// Every LF becomes CRLF, yet the stage text must come back with bare newlines, so carriage returns
// never reach the GLSL. find locates the first "@pass 0", the one in TFirst, and spaces are put
// before it.
TEST(EffectFileTest, WindowsLineEndingsAndIndentedDirectivesAreAccepted) {
    std::string text;
    for (char c : std::string(kGood)) {
        if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    text.replace(text.find("@pass 0"), 7, "   @pass 0");
    Effect effect;
    Error error;
    ASSERT_TRUE(parse(text, effect, error)) << error.line << ": " << error.message;
    EXPECT_EQ(effect.techniques[0].passes[0].stage(StageKind::Vertex).text, "void main() { gl_Position = vec4(k); }\n");
}

// line is where the parse must report stopping, and 0 stands for a file with nothing in it.
struct BadCase {
    const char* name;
    std::string text;
    int line;
    const char* fault;  // a piece of the message
};

std::string withoutEnd() {
    std::string text = kGood;
    return text.substr(0, text.find("@end"));
}

// Only the first occurrence is replaced. from must occur in kGood, otherwise find gives npos and
// replace throws std::out_of_range.
std::string replaced(const std::string& from, const std::string& to) {
    std::string text = kGood;
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(EffectFileTest, EveryFaultIsReportedWithItsLine) {
    const BadCase cases[] = {
        {"empty", "", 0, "empty file"},
        {"blank", "  \n\n\t\n", 0, "empty file"},
        {"NUL byte", std::string("@effect 1\n@tech\0nique T\n", 24), 2, "binary data"},
        {"control character", "@effect 1\n\x01\n", 2, "control character 0x01"},
        {"invalid UTF-8", "@effect 1\n// \xC3\x28\n", 2, "not UTF-8"},
        {"overlong UTF-8", "@effect 1\n// \xC0\xAF\n", 2, "not UTF-8"},
        {"cut UTF-8 sequence", "@effect 1\n// \xE2\x82", 2, "not UTF-8"},
        {"no header", "@technique T\n", 1, "not an effect file"},
        {"text before the header", "void main() {}\n", 1, "not an effect file"},
        {"other version", "@effect 2\n", 1, "version"},
        {"truncated", withoutEnd(), 28, "truncated"},
        {"truncated inside a stage", std::string(kGood).substr(0, 260), 14, "truncated"},
        {"no technique", "@effect 1\n@parameter vec4 v\n@end\n", 3, "no technique"},
        {"technique without passes", "@effect 1\n@technique T\n@end\n", 2, "has no passes"},
        {"missing pass", replaced("@pass 1", "@pass 2"), 16, "expected pass 1"},
        {"pass not a number", replaced("@pass 1", "@pass one"), 16, "expected pass 1"},
        {"missing fragment stage", replaced("@fragment\nout vec4 c;", "out vec4 c;"), 9, "no @fragment stage"},
        {"missing vertex stage", replaced("@vertex\nvoid main() {}\n@geometry", "@geometry"), 16, "no @vertex stage"},
        {"two vertex stages", replaced("@fragment\nout vec4 c;", "@vertex\nout vec4 c;"), 13, "two @vertex"},
        {"unknown directive", replaced("@common", "@shared"), 6, "unknown directive \"@shared\""},
        {"unknown type", replaced("vec4 eyePosition", "float3 eyePosition"), 4, "unknown parameter type"},
        {"bad name", replaced("vec4 eyePosition", "vec4 eye-position"), 4, "bad parameter name"},
        {"reserved name", replaced("vec4 eyePosition", "vec4 gl_Eye"), 4, "reserved prefix"},
        {"device's prefix", replaced("vec4 eyePosition", "vec4 vd_Eye"), 4, "reserved prefix"},
        {"double underscore", replaced("vec4 eyePosition", "vec4 eye__Position"), 4, "double underscore"},
        {"GLSL keyword", replaced("vec4 eyePosition", "vec4 float"), 4, "GLSL keyword"},
        {"keyword of a later GLSL", replaced("vec4 eyePosition", "vec4 sample"), 4, "GLSL keyword"},
        {"reserved word", replaced("vec4 eyePosition", "vec4 input"), 4, "reserved word"},
        {"the entry point", replaced("vec4 eyePosition", "vec4 main"), 4, "reserved word"},
        {"duplicate parameter", replaced("vec4 eyePosition", "vec4 matWorldViewProj"), 4, "declared twice"},
        {"duplicate technique", replaced("TSecond", "TFirst"), 23, "declared twice"},
        {"missing argument", replaced("@technique TFirst", "@technique"), 8, "takes 1 argument"},
        {"extra argument", replaced("@common", "@common now"), 6, "takes 0 arguments"},
        {"stage outside a pass", "@effect 1\n@vertex\n", 2, "outside a pass"},
        {"pass outside a technique", "@effect 1\n@pass 0\n", 2, "outside a technique"},
        {"parameter after techniques", replaced("@technique TSecond", "@parameter vec4 late\n@technique TSecond"), 23,
         "before the first @technique"},
        {"text outside a block", "@effect 1\nfloat x;\n", 2, "outside a block"},
        {"text after the end", std::string(kGood) + "more\n", 30, "after @end"},
        {"empty directive", replaced("@common", "@"), 6, "empty directive"},
        {"unknown state", replaced("ZFUNC GREATEREQUAL", "FOGENABLE TRUE"), 10, "unknown render state"},
        {"bad state value", replaced("ZFUNC GREATEREQUAL", "ZFUNC SRCALPHA"), 10, "bad value \"SRCALPHA\" for ZFUNC"},
        {"state without value", replaced("ZFUNC GREATEREQUAL", "ZFUNC"), 10, "takes 2 arguments"},
        {"state outside a pass", replaced("@common", "@state ZENABLE TRUE"), 6, "outside a pass"},
    };
    // Each case gets a fresh Effect and Error, so nothing from an earlier case can make a later
    // check pass.
    for (const BadCase& c : cases) {
        Effect effect;
        Error error;
        EXPECT_FALSE(parse(c.text, effect, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.message;
        EXPECT_NE(error.message.find(c.fault), std::string::npos) << c.name << ": " << error.message;
        EXPECT_TRUE(effect.techniques.empty()) << c.name << ": a failed parse leaves nothing behind";
    }
}

TEST(EffectFileTest, AByteOrderMarkIsSkipped) {
    Effect effect;
    Error error;
    ASSERT_TRUE(parse("\xEF\xBB\xBF" + std::string(kGood), effect, error)) << error.line << ": " << error.message;
    EXPECT_EQ(effect.parameters[0].line, 3) << "lines are counted as before";
    EXPECT_EQ(effect.techniques.size(), 2u);
}

// The fixed seed replays the same 3000 mutations on every run. Each round makes 1 to 6 edits:
// insert a random byte, erase up to 20 bytes, start a stray directive with "\n@", or cut the text
// at the chosen position.
TEST(EffectFileTest, ArbitraryBytesNeverCrashTheParser) {
    // Random mutations of a good file: every result is a clean verdict.
    std::mt19937 random(12345);
    const std::string good = kGood;
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // at may equal the size, so inserts can append and a cut there changes nothing.
            std::size_t at = random() % (text.size() + 1);
            switch (random() % 4) {
            case 0:
                text.insert(at, 1, static_cast<char>(random() % 256));
                break;
            case 1:
                if (at < text.size()) {
                    text.erase(at, 1 + random() % 20);
                }
                break;
            case 2:
                text.insert(at, "\n@");
                break;
            default:
                text.resize(std::min(text.size(), at));
                break;
            }
        }
        Effect effect;
        Error error;
        // Either verdict must be whole: an accepted file has a technique, and a refused one has a
        // message and a line of at least 0.
        if (parse(text, effect, error)) {
            ++accepted;
            EXPECT_FALSE(effect.techniques.empty());
        } else {
            EXPECT_FALSE(error.message.empty());
            EXPECT_GE(error.line, 0);
        }
    }
    // If no mutation were accepted, the accepted branch above would never be exercised.
    EXPECT_GT(accepted, 0) << "some mutations only touch GLSL and still parse";
}

// Both tests use one file name, and TearDown removes it after each test, whether it is the regular
// file or the pipe.
class ReadFileTest : public ::testing::Test {
protected:
    void TearDown() override { std::remove(kName); }
    static constexpr const char* kName = "effect_file_test.bin";
};

// A missing file sets notFound. A file of exactly kMaxFileSize bytes is read whole, and one byte
// more is refused with notFound false, which tells "too large" apart from "missing".
TEST_F(ReadFileTest, ReadsAFileUpToTheSizeCapAndNoFurther) {
    std::string contents;
    std::string error;
    bool notFound = false;
    EXPECT_FALSE(readFile("no_such_effect_file.bin", contents, error, &notFound));
    EXPECT_TRUE(notFound);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    {
        // The block closes the stream so that the bytes are flushed before readFile opens the
        // file.
        std::ofstream out(kName, std::ios::binary);
        out << std::string(kMaxFileSize, 'x');
    }
    EXPECT_TRUE(readFile(kName, contents, error, &notFound)) << error;
    EXPECT_EQ(contents.size(), kMaxFileSize);
    {
        // Appending a single byte makes the file kMaxFileSize + 1 bytes, the smallest size that
        // must be refused.
        std::ofstream out(kName, std::ios::binary | std::ios::app);
        out << 'x';
    }
    EXPECT_FALSE(readFile(kName, contents, error, &notFound));
    EXPECT_FALSE(notFound);
    EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;
    // The failed read clears contents rather than leaving the kMaxFileSize bytes of the previous
    // read in place.
    EXPECT_TRUE(contents.empty());

    // The notFound pointer may be left out; empty and null paths are refused either way.
    EXPECT_FALSE(readFile("", contents, error));
    EXPECT_FALSE(readFile(nullptr, contents, error));
}

// Anything but a regular file is refused at once: a pipe nobody writes to
// would block the open, a device could be read forever.
TEST_F(ReadFileTest, OnlyRegularFilesAreRead) {
    // The pipe takes the fixture's name so that TearDown removes it.
    ASSERT_EQ(mkfifo(kName, 0600), 0);
    struct Case {
        const char* path;
        const char* kind;
    };
    // contents starts as "stale" and notFound as true, so both must actually be reset on refusal.
    // The error names the kind: pipe, directory or device.
    for (const Case& c : {Case{kName, "a pipe"}, Case{".", "a directory"}, Case{"/dev/zero", "a device"}}) {
        std::string contents = "stale";
        std::string error;
        bool notFound = true;
        EXPECT_FALSE(readFile(c.path, contents, error, &notFound)) << c.path;
        EXPECT_FALSE(notFound) << c.path;
        EXPECT_TRUE(contents.empty()) << c.path;
        EXPECT_EQ(error, std::string("not a regular file (") + c.kind + ")") << c.path;
    }
}

}  // namespace
}  // namespace platformeffect
