// The fill-limit effect: the demo's effect with the lighting pass's fragment
// stage alone replaced, so that it can stand in for the demo's effect in the
// scene's own lighting pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bench/frame_bench/fill_effect.h"
#include "platform/api/effect_names.h"
#include "platform/effect/effect_file.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The file is read as bytes from the source tree; a file that cannot be opened gives an empty
// string rather than an exception.
std::string demoEffect() {
    std::ifstream file(std::string(VANDRETH_BUILD_SOURCE_DIR) + "/effect/shader.bin", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A parse failure is recorded with the error's line and message, but the test goes on with the
// effect as parse left it.
platformeffect::Effect parsed(const std::string& text) {
    platformeffect::Effect effect;
    platformeffect::Error error;
    EXPECT_TRUE(platformeffect::parse(text, effect, error)) << error.line << ": " << error.message;
    return effect;
}

// at() throws for a missing technique or pass, which gtest reports as a failure instead of reading
// out of range.
std::string stageText(const platformeffect::Effect& effect, std::size_t technique, std::size_t pass,
                      platformeffect::StageKind kind) {
    return effect.techniques.at(technique).passes.at(pass).stage(kind).text;
}

TEST(FillEffect, OnlyTheChosenFragmentStageChanges) {
    const std::string source = demoEffect();
    std::string derived;
    std::string error;
    ASSERT_TRUE(deriveFillEffect(source, effect::kTechnique, effect::kPassLighting, derived, error)) << error;

    const platformeffect::Effect before = parsed(source);
    const platformeffect::Effect after = parsed(derived);
    ASSERT_EQ(after.techniques.size(), before.techniques.size());
    EXPECT_EQ(after.parameters.size(), before.parameters.size());
    EXPECT_EQ(after.common.text, before.common.text);
    // Only technique 0 is compared pass by pass; the equal technique count is checked above.
    const std::size_t passes = before.techniques[0].passes.size();
    ASSERT_EQ(after.techniques[0].passes.size(), passes);
    for (std::size_t pass = 0; pass < passes; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        for (platformeffect::StageKind kind : {platformeffect::StageKind::Vertex, platformeffect::StageKind::Geometry,
                                               platformeffect::StageKind::Fragment}) {
            // Exactly one stage, the lighting pass's fragment stage, must differ; every other
            // stage's text must stay equal.
            const bool replaced = pass == effect::kPassLighting && kind == platformeffect::StageKind::Fragment;
            EXPECT_EQ(stageText(after, 0, pass, kind) == stageText(before, 0, pass, kind), !replaced)
                << platformeffect::stageName(kind);
        }
        EXPECT_EQ(after.techniques[0].passes[pass].states.size(), before.techniques[0].passes[pass].states.size());
    }
    EXPECT_THAT(stageText(after, 0, effect::kPassLighting, platformeffect::StageKind::Fragment),
                HasSubstr("outColor = vec4(0.25, 0.2, 0.1, 0.5);"));
}

TEST(FillEffect, APassOfTheSameNumberInAnotherTechniqueStaysAsItIs) {
    // Both techniques have a pass 0, and their fragment stages are told apart by the trailing
    // comments.
    const std::string source =
        "@effect 1\n"
        "@technique TOther\n@pass 0\n@vertex\nvoid main() { gl_Position = vec4(0.0); }\n"
        "@fragment\nvoid main() {} // other\n"
        "@technique TStandard\n@pass 0\n@state ZFUNC ALWAYS\n@vertex\nvoid main() { gl_Position = vec4(1.0); }\n"
        "@fragment\nvoid main() {} // standard\n"
        "@end\n";
    std::string derived;
    std::string error;
    ASSERT_TRUE(deriveFillEffect(source, "TStandard", 0, derived, error)) << error;
    // The other technique's pass 0 keeps its fragment stage, the chosen one loses its own, and its
    // state line survives.
    EXPECT_THAT(derived, HasSubstr("// other"));
    EXPECT_THAT(derived, Not(HasSubstr("// standard")));
    EXPECT_THAT(derived, HasSubstr("@state ZFUNC ALWAYS"));
}

TEST(FillEffect, SourcesItCannotServeAreRefusedWithAReason) {
    const std::string source = demoEffect();
    // Covers a missing pass, a missing technique, an effect the parser rejects and an empty text.
    // The last two are expected only to report a line in the error.
    const std::vector<std::tuple<std::string, std::string, unsigned, std::string>> cases = {
        {source, "TStandard", 4, "no pass 4 in technique TStandard"},
        {source, "TMissing", 0, "no pass 0 in technique TMissing"},
        {"@effect 2\n@end\n", "TStandard", 3, "line 1: "},
        {"", "TStandard", 3, "line "},
    };
    for (const auto& [text, technique, pass, message] : cases) {
        std::string derived;
        std::string error;
        // On refusal only the result and the error text are checked; derived is not inspected.
        EXPECT_FALSE(deriveFillEffect(text, technique, pass, derived, error)) << message;
        EXPECT_THAT(error, HasSubstr(message));
    }
}

}  // namespace
