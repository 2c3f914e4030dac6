// Compile and link logs as drivers write them, with their places named in
// the effect file's terms: every shape the loader knows, and the lines that
// only look like one and must stay as they are.
#include <gtest/gtest.h>

#include <string>

#include "platform/effect/compile_log_places.h"

namespace platformeffect {
namespace {

struct LogCase {
    const char* name;
    const char* log;
    const char* shown;
};

TEST(CompileLogPlacesTest, EveryShapeOfPlaceNamesTheFile) {
    const LogCase cases[] = {
        // Mesa: SOURCE:LINE(COLUMN).
        {"Mesa, the effect file", "0:12(5): error: `x' undeclared", "shader.bin:12:5: error: `x' undeclared"},
        {"Mesa, the loader's lines", "1:3(1): error: syntax error", "(loader's built-ins):3:1: error: syntax error"},
        {"Mesa, another source", "7:2(9): warning: unused", "(source 7):2:9: warning: unused"},
        // NVIDIA: SOURCE(LINE).
        {"NVIDIA", "0(12) : error C1008: undefined variable \"x\"",
         "shader.bin:12 : error C1008: undefined variable \"x\""},
        {"NVIDIA, the loader's lines", "1(4) : error C0000: syntax error",
         "(loader's built-ins):4 : error C0000: syntax error"},
        // ANGLE (browsers), glslang, AMD: a severity, then SOURCE:LINE:.
        {"ANGLE error", "ERROR: 0:12: 'x' : undeclared identifier",
         "ERROR: shader.bin:12: 'x' : undeclared identifier"},
        {"ANGLE warning", "WARNING: 0:3: 'y' : unused", "WARNING: shader.bin:3: 'y' : unused"},
        {"ANGLE, the loader's lines", "ERROR: 1:40: '' : syntax error",
         "ERROR: (loader's built-ins):40: '' : syntax error"},
        // Lines that carry no place stay as they are.
        {"a link error", "error: fragment shader lacks `main'", "error: fragment shader lacks `main'"},
        {"a count", "2 compilation errors.  No code generated.", "2 compilation errors.  No code generated."},
        {"a number alone", "12", "12"},
        {"no line after the colon", "0:(5): error", "0:(5): error"},
        {"no column", "0:12(): error", "0:12(): error"},
        {"an unclosed column", "0:12(5 error", "0:12(5 error"},
        {"Mesa's shape without the column", "0:12: error", "0:12: error"},
        {"NVIDIA's shape unclosed", "0(12 : error", "0(12 : error"},
        {"a severity before Mesa's shape", "ERROR: 0:12(5): x", "ERROR: 0:12(5): x"},
        {"a severity without a place", "ERROR: too many uniforms", "ERROR: too many uniforms"},
        {"a place not at the start", "note: 0:12(5) here", "note: 0:12(5) here"},
        {"an empty log", "", ""},
    };
    for (const LogCase& c : cases) {
        EXPECT_EQ(withFilePlaces(c.log, "shader.bin"), c.shown) << c.name;
    }
}

TEST(CompileLogPlacesTest, EveryLineOfALogIsRewrittenAndTrailingBlanksGo) {
    const std::string log =
        "0:2(1): error: first\n"
        "0:9(3): error: second\n"
        "error: no place\n"
        "ERROR: 0:4: third\n"
        "\n"
        " \n";
    EXPECT_EQ(withFilePlaces(log, "dir/effect.fx"),
              "dir/effect.fx:2:1: error: first\n"
              "dir/effect.fx:9:3: error: second\n"
              "error: no place\n"
              "ERROR: dir/effect.fx:4: third");
}

}  // namespace
}  // namespace platformeffect
