// Culling lights changes nothing on screen. The application's lights move
// and its scene turns as in the demo for 3000 frames; every tenth frame is
// drawn, once with the effect's culling on and once, from the same lights
// and the same turn, with it off, and the two back buffers must match bit
// for bit. Culling must also have passed fewer samples, or the comparison
// proved nothing. (The frames between are stepped, not drawn: drawing never
// feeds back into the motion.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "app/main_window.h"
#include "gfx/render.h"
#include "platform/gl/gl_readback.h"
#include "platform/gl/platform_options.h"
#include "scene/camera.h"
#include "scene/frame_passes.h"
#include "sim/light_step.h"
#include "tests/support/sdl_video.h"
#include "tools/headless/headless_app.h"

namespace {

constexpr int kFrames = 3000;
constexpr int kEvery = 10;

struct DrawnFrame {
    std::vector<std::uint8_t> pixels;
    GLuint64 samples = 0;
};

// drawFrame with culling as asked, the samples that passed counted.
DrawnFrame drawAndRead(bool culling) {
    glplatform::setEffectCulling(culling);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    drawFrame(g_main.game.vertexDecl, g_main.game.floatBuffer);
    glEndQuery(GL_SAMPLES_PASSED);
    DrawnFrame frame;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &frame.samples);
    glDeleteQueries(1, &query);
    UINT width = 0;
    UINT height = 0;
    EXPECT_TRUE(glplatform::readBackBuffer(g_render.device, frame.pixels, width, height));
    glplatform::setEffectCulling(true);
    return frame;
}

std::size_t differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) {
            ++count;
        }
    }
    return count;
}

class LightCullingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startVideoForTheProcess());
        ASSERT_EQ(chdir(VANDRETH_EFFECT_DIR), 0) << "the system loads shader.bin from the current directory";
        std::string error;
        ASSERT_TRUE(application_.start(error)) << error;
    }
    void TearDown() override { glplatform::setEffectCulling(true); }

    HeadlessApplication application_;
};

TEST_F(LightCullingTest, CulledFramesEqualTheUnculledBitForBit) {
    int compared = 0;
    int fewerSamples = 0;
    GLuint64 culledSamples = 0;
    GLuint64 allSamples = 0;
    std::vector<int> differing;
    for (int frame = 1; frame <= kFrames; ++frame) {
        ASSERT_TRUE(dispatchWaitingMessages());
        stepLights();
        if (frame % kEvery != 0) {
            // What the frame's camera step would do, without the drawing.
            advanceSceneRotation();
            continue;
        }
        // The frame as Main::frame draws it, then again from the same turn.
        const float angleX = g_angleX;
        const float angleY = g_angleY;
        const DrawnFrame culled = drawAndRead(true);
        g_angleX = angleX;
        g_angleY = angleY;
        const DrawnFrame everything = drawAndRead(false);
        g_render.device->Present(nullptr, nullptr, nullptr, nullptr);

        ++compared;
        culledSamples += culled.samples;
        allSamples += everything.samples;
        if (culled.samples < everything.samples) {
            ++fewerSamples;
        }
        const std::size_t off = differingPixels(culled.pixels, everything.pixels);
        if (off != 0 || culled.pixels.size() != everything.pixels.size()) {
            differing.push_back(frame);
            ADD_FAILURE() << "frame " << frame << ": " << off << " pixels differ with culling on";
            ASSERT_LT(differing.size(), 5u) << "stopping here";
        }
    }
    EXPECT_EQ(compared, kFrames / kEvery);
    // In the first frames the lights crowd the middle of the box, where no
    // surface lies in front of them either: culled or not, they pass no
    // sample. Later culling drops lights whose fragments the depth test
    // would have let through.
    EXPECT_LT(culledSamples, allSamples);
    EXPECT_GT(fewerSamples, compared / 2) << "frames on which culling passed fewer samples";
}

}  // namespace
