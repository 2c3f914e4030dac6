/*
 * Builds effect texts in the loader's @effect format for tests and benchmarks. Most of them start
 * from kSmallEffect, with withFragmentBody replacing its fragment line, or from withPass, which
 * builds four passes and swaps one of them for custom text. costlyEffects pairs each name with a
 * generator function, and the text is built only when a caller invokes make.
 */
#include "tests/support/costly_effects.h"

namespace testeffects {
namespace {

// A count of zero or less gives an empty string.
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// A pass as small as can be, for the passes a shape leaves alone.
std::string plainPass(int number) {
    // Each plain pass uses only the two parameters that withPass's header declares, so it stays
    // valid next to any replaced pass.
    return "@pass " + std::to_string(number) +
           "\n@vertex\nlayout(location = 0) in vec4 inPosition;\n"
           "void main() { gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0) * matWorldViewProj); }\n"
           "@fragment\nlayout(location = 0) out vec4 outColor;\nvoid main() { outColor = eyePosition; }\n";
}

// The demo's four passes (0 lines, 1 spheres and light markers, 2 walls,
// 3 one point per light), all plain but the one given.
std::string withPass(int number, const std::string& text) {
    std::string effect =
        "@effect 1\n@parameter mat4 matWorldViewProj\n@parameter vec4 eyePosition\n@technique TStandard\n";
    for (int p = 0; p < 4; ++p) {
        // The replacing text must carry its own "@pass N" line, because it takes the place of the
        // whole pass.
        effect += p == number ? text : plainPass(p);
    }
    return effect + "@end\n";
}

std::string switchOf(int cases) {
    // The selector is read from a parameter rather than a constant.
    std::string text = "float v = 0.0;\n    switch (int(eyePosition.x)) {\n";
    for (int i = 0; i < cases; ++i) {
        // For i = 2 this appends "    case 2: v = 2.5; break;".
        text += "    case " + std::to_string(i) + ": v = " + std::to_string(i) + ".5; break;\n";
    }
    return text + "    }\n";
}

std::string switchOf835Cases() { return withFragmentBody(switchOf(835) + "    outColor = vec4(v);"); }

std::string twoStagesWithSwitchesOf835Cases() {
    std::string text = switchOf835Cases();
    const std::string position = "gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0) * matWorldViewProj);";
    // This finds the vertex line in kSmallEffect and puts a second switch before it; the added
    // offset makes the position depend on that switch's v.
    text.replace(text.find(position), position.size(),
                 switchOf(835) + "    " + position + "\n    gl_Position.x += v * 1.0e-9;");
    return text;
}

std::string geometryStageOf85FullScreenTrianglesPerLight() {
    // Each input point yields 85 triangles over the clip square, at 3 vertices each, which is 255
    // vertices and exactly the declared max_vertices.
    return withPass(3,
                    "@pass 3\n@vertex\nlayout(location = 0) in vec4 inPosition;\n"
                    "void main() { gl_Position = vec4(inPosition.xyz, 1.0); }\n"
                    "@geometry\nlayout(points) in;\nlayout(triangle_strip, max_vertices = 255) out;\n"
                    "void main() {\n"
                    "    for (int i = 0; i < 85; ++i) {\n"
                    "        gl_Position = vec4(-1.0, -1.0, 0.5, 1.0); EmitVertex();\n"
                    "        gl_Position = vec4(3.0, -1.0, 0.5, 1.0); EmitVertex();\n"
                    "        gl_Position = vec4(-1.0, 3.0, 0.5, 1.0); EmitVertex();\n"
                    "        EndPrimitive();\n"
                    "    }\n"
                    "}\n"
                    "@fragment\nlayout(location = 0) out vec4 outColor;\n"
                    "void main() { outColor = eyePosition * 0.001; }\n");
}

std::string nestedConditionals942Deep() {
    std::string expression = "v";
    for (int i = 0; i < 942; ++i) {
        // Each round wraps the previous expression: after i = 0 it is "(v > 0.5 ? v : v)", and
        // after i = 1 it is "(v > 1.5 ? (v > 0.5 ? v : v) : v)".
        expression = "(v > " + std::to_string(i) + ".5 ? " + expression + " : v)";
    }
    return withFragmentBody("float v = eyePosition.x;\n    outColor = vec4(" + expression + ");");
}

std::string sumOf250VectorParameters() {
    std::string parameters;
    std::string sum = "eyePosition";
    for (int i = 0; i < 250; ++i) {
        parameters += "@parameter vec4 p" + std::to_string(i) + "\n";
        // The sum grows as "eyePosition + p0 + p1 + ... + p249".
        sum += " + p" + std::to_string(i);
    }
    std::string text = withFragmentBody("outColor = " + sum + ";");
    // A zero-length replace inserts the declarations just before "@technique", so they join the
    // header's parameters.
    text.replace(text.find("@technique"), 0, parameters);
    return text;
}

// A loop that never ends but whose end the compiler cannot rule out (v
// settles at 2), over every wall fragment: llvmpipe stops each fragment's
// loop at its cap, and a frame takes tens of seconds.
std::string endlessLoopAtRunTimeOverTheWalls() {
    return withPass(2,
                    "@pass 2\n@vertex\nlayout(location = 0) in vec4 inPosition;\n"
                    "void main() { gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0) * matWorldViewProj); }\n"
                    "@fragment\nlayout(location = 0) out vec4 outColor;\n"
                    "void main() {\n"
                    "    float v = eyePosition.x;\n"
                    "    while (v < 1.0e30) { v = v * 0.5 + 1.0; }\n"
                    "    outColor = vec4(v);\n"
                    "}\n");
}

}  // namespace

// withFragmentBody and twoStagesWithSwitchesOf835Cases search for exact lines in this text, so
// changing those lines breaks their find calls.
const char* const kSmallEffect = R"(@effect 1
@parameter mat4 matWorldViewProj
@parameter vec4 eyePosition
@technique TStandard
@pass 0
@vertex
layout(location = 0) in vec4 inPosition;
void main() {
    gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0) * matWorldViewProj);
}
@fragment
layout(location = 0) out vec4 outColor;
void main() {
    outColor = eyePosition;
}
@end
)";

std::string withFragmentBody(const std::string& body) {
    std::string text = kSmallEffect;
    const std::string from = "outColor = eyePosition;";
    // Only the first match is replaced. If the text is absent, find returns npos and replace
    // throws std::out_of_range.
    text.replace(text.find(from), from.size(), body);
    return text;
}

std::string neverTrueLoops(int count) {
    return withFragmentBody("float v = eyePosition.x;\n" +
                            repeated("    while (v > 1.0e30) { v = v * 0.5 + eyePosition.y; }\n", count) +
                            "    outColor = vec4(v);");
}

const std::vector<CostlyEffect>& costlyEffects() {
    // A function-local static is built once, on the first call, and the captureless lambdas
    // convert to the plain make pointers.
    static const std::vector<CostlyEffect> effects = {
        {"TwentyNeverTrueLoops",
         [] {
             return neverTrueLoops(20);
         }},
        {"FortyNeverTrueLoops",
         [] {
             return neverTrueLoops(40);
         }},
        {"SwitchOf835Cases", switchOf835Cases},
        {"TwoStagesWithSwitchesOf835Cases", twoStagesWithSwitchesOf835Cases},
        {"GeometryStageOf85FullScreenTrianglesPerLight", geometryStageOf85FullScreenTrianglesPerLight},
        {"NestedConditionals942Deep", nestedConditionals942Deep},
        {"SumOf250VectorParameters", sumOf250VectorParameters},
        {"EndlessLoopAtRunTimeOverTheWalls", endlessLoopAtRunTimeOverTheWalls},
    };
    return effects;
}

}  // namespace testeffects
