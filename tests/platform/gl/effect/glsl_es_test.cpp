// The GLSL this platform compiles stays within GLSL ES 3.00, so that a
// WebGL 2 / GL ES 3.0 build can take it with only the version line changed:
// every stage of the demo's effect, exactly as the loader assembles it, and
// the device's own min/max reduction, each checked by glslangValidator.
#include <gtest/gtest.h>

#include <string>

#include "platform/effect/effect_file.h"
#include "platform/effect/effect_stage_source.h"
#include "platform/gl/gl_built_ins.h"
#include "platform/gl/gl_min_max_pyramid.h"
#include "tests/support/glslang_validator.h"

namespace {

constexpr const char* kEsVersionLine = "#version 300 es\n";

using Verdict = testsupport::GlslVerdict;

class GlslEsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::GlslangValidator::path(), "")
            << "glslangValidator was not found when the build was configured: install glslang-tools "
               "(scripts/install_deps.sh) and configure again";
    }

    // glslangValidator takes the stage from the file's extension and the
    // dialect from the version line.
    Verdict validate(const std::string& source, const std::string& extension) {
        return validator_.validate(source, extension);
    }

    testsupport::GlslangValidator validator_;
};

TEST_F(GlslEsTest, TheValidatorRejectsWhatGlslEsLacks) {
    // A stage using noperspective, which only desktop GLSL has: if this
    // passed, the checks below would prove nothing.
    const Verdict verdict = validate(std::string(kEsVersionLine) +
                                         "precision highp float;\n"
                                         "noperspective out vec3 ray;\n"
                                         "void main() { ray = vec3(0.0); gl_Position = vec4(0.0); }\n",
                                     "vert");
    EXPECT_FALSE(verdict.valid) << verdict.messages;
}

TEST_F(GlslEsTest, EveryStageOfTheDemosEffectIsGlslEs300) {
    const std::string path = std::string(VANDRETH_SOURCE_DIR) + "/effect/shader.bin";
    std::string text;
    std::string error;
    ASSERT_TRUE(platformeffect::readFile(path.c_str(), text, error)) << error;
    platformeffect::Effect effect;
    platformeffect::Error parseError;
    ASSERT_TRUE(platformeffect::parse(text, effect, parseError)) << parseError.line << ": " << parseError.message;

    int stages = 0;
    for (const platformeffect::Technique& technique : effect.techniques) {
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            const platformeffect::Pass& pass = technique.passes[p];
            const std::string where = technique.name + " pass " + std::to_string(p);
            EXPECT_FALSE(pass.stage(platformeffect::StageKind::Geometry).present)
                << where << ": GL ES 3.0 has no geometry stage";
            for (platformeffect::StageKind kind :
                 {platformeffect::StageKind::Vertex, platformeffect::StageKind::Fragment}) {
                const std::string source =
                    platformeffect::stageSource(platformeffect::ShadingLanguage::GlslEs300, "",
                                                glplatform::builtIns(effect, kind), effect, pass.stage(kind));
                const Verdict verdict = validate(source, kind == platformeffect::StageKind::Vertex ? "vert" : "frag");
                EXPECT_TRUE(verdict.valid) << where << ", " << platformeffect::stageName(kind) << " stage:\n"
                                           << verdict.messages;
                ++stages;
            }
        }
    }
    EXPECT_EQ(stages, 8) << "four passes, two stages each";
}

TEST_F(GlslEsTest, TheDevicesMinMaxReductionIsGlslEs300) {
    for (bool vertex : {true, false}) {
        const Verdict verdict =
            validate(glplatform::minMaxReductionSource(vertex, kEsVersionLine), vertex ? "vert" : "frag");
        EXPECT_TRUE(verdict.valid) << (vertex ? "vertex" : "fragment") << " stage:\n" << verdict.messages;
    }
}

}  // namespace
