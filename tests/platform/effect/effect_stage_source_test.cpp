// The text the driver compiles for a stage: the language's first lines, and
// each part of the effect on its own file lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/effect/effect_file.h"
#include "platform/effect/effect_stage_source.h"

namespace platformeffect {
namespace {

const char* const kEffect = R"(@effect 1
@parameter mat4 matWorld
@parameter sampler2D Texture
@common
const float k = 1.0;
@technique T
@pass 0
@vertex
void main() { gl_Position = vec4(k) * matWorld; }
@fragment
void main() {}
@end
)";

TEST(StageSourceTest, EveryPartOfTheFileKeepsItsLinesAndTheLoadersOwnAreASourceApart) {
    Effect effect;
    Error error;
    ASSERT_TRUE(parse(kEffect, effect, error)) << error.message;
    const std::string source =
        stageSource(ShadingLanguage::Glsl330Core, "#define SCALE 2.0\n", "uniform vec2 vd_Size;\n", effect,
                    effect.techniques[0].passes[0].stage(StageKind::Vertex));
    const std::string expectedParts[] = {
        "#version 330 core\n#line 1 1\n#define SCALE 2.0\nuniform vec2 vd_Size;\n",
        "#line 2 0\nuniform mat4 matWorld;\n#line 3 0\nuniform sampler2D Texture;\n",
        "#line 5 0\nconst float k = 1.0;\n#line 9 0\nvoid main() { gl_Position = vec4(k) * matWorld; }\n",
    };
    // Each search starts where the previous part ended, so the parts must appear in this order,
    // though other text may sit between them.
    std::size_t at = 0;
    for (const std::string& part : expectedParts) {
        std::size_t found = source.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order:\n" << part << "\nin:\n" << source;
        at = found + part.size();
    }
    // GLSL needs #version before anything else, so it must be at offset 0.
    EXPECT_EQ(source.find("#version 330 core\n"), 0u);
    EXPECT_EQ(at, source.size()) << "the stage ends the source";
}

TEST(StageSourceTest, TheShadingLanguageChoosesTheVersionAndPrecision) {
    Effect effect;
    Error error;
    ASSERT_TRUE(parse(kEffect, effect, error)) << error.message;
    const Source& stage = effect.techniques[0].passes[0].stage(StageKind::Fragment);
    const std::string es = stageSource(ShadingLanguage::GlslEs300, "", "", effect, stage);
    EXPECT_EQ(es.find("#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                      "#line 1 1\n"),
              0u)
        << es;
    const std::string desktop = stageSource(ShadingLanguage::Glsl330Core, "", "", effect, stage);
    // Cutting each language's prologue off its own source must leave identical text, so the
    // prologue is exactly the prefix stageSource writes.
    EXPECT_EQ(es.substr(std::string(languagePrologue(ShadingLanguage::GlslEs300)).size()),
              desktop.substr(std::string(languagePrologue(ShadingLanguage::Glsl330Core)).size()))
        << "only the first lines differ";
}

}  // namespace
}  // namespace platformeffect
