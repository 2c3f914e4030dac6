// One frame's calls, from BeginScene to EndScene, against the recording
// platform: states, targets, uploads, passes and draws in their exact order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/render.h"
#include "platform/recording/recording.h"
#include "scene/camera.h"
#include "scene/frame_passes.h"
#include "scene/scene_geometry.h"
#include "tests/scene/scene_frames.h"
#include "tests/support/fresh_process.h"

namespace {

using scenetest::drawFrames;
using scenetest::draws;
using scenetest::startScene;
using scenetest::uploadedValue;

// The expected frame as the log prints it.
class FrameTable {
public:
    // The log names each object by its kind and creation number, so the frame's single device
    // appears as device#1 and the shader's effect as effect#1.
    void device(const std::string& call) { rows_.push_back("device#1." + call); }
    void effect(const std::string& call) { rows_.push_back("effect#1." + call); }
    // The value is printed as a plain decimal through std::to_string, so TRUE shows as 1 and each
    // D3D constant shows as its number; only the name stays symbolic.
    void state(const char* name, DWORD value) {
        device("SetRenderState(" + std::string(name) + ", " + std::to_string(value) + ")");
    }
    // The vertices argument is the name the log gives the pointer passed, and the trailing 20 is
    // the stride that every draw row in this frame carries.
    void draw(const char* type, int count, const std::string& vertices) {
        device("DrawPrimitiveUP(" + std::string(type) + ", " + std::to_string(count) + ", " + vertices + ", 20)");
    }
    // Each upload is two rows: the handle is looked up by name, then set, and the log names the
    // handle by its parameter.
    void upload(const char* setter, const char* parameter) {
        effect("GetParameterByName(NULL, \"" + std::string(parameter) + "\")");
        effect(std::string(setter) + "(" + parameter + ")");
    }
    void pass(unsigned number) { effect("BeginPass(" + std::to_string(number) + ")"); }
    void endPass() { effect("EndPass()"); }
    void pointSprites(bool on) { state("D3DRS_POINTSPRITEENABLE", on ? TRUE : FALSE); }

    // Public so that expectedFrame can push rows on the texture and the surface, which the device
    // and effect helpers do not cover.
    std::vector<std::string> rows_;
};

// The name is stringized, so the row shows the constant's name while its value goes in as a
// number.
#define STATE(table, name, value) (table).state(#name, value)

// Steps 1 to 19 of a frame; `floatBufferBound` false leaves out the binding
// of the float buffer's surface.
std::vector<std::string> expectedFrame(bool floatBufferBound) {
    FrameTable t;
    t.device("BeginScene()");
    STATE(t, D3DRS_ZWRITEENABLE, TRUE);
    STATE(t, D3DRS_ALPHABLENDENABLE, FALSE);
    STATE(t, D3DRS_BLENDOP, D3DBLENDOP_ADD);
    STATE(t, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    STATE(t, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The float buffer's surface is always asked for; only when that call succeeds do the bind and
    // release rows follow.
    t.rows_.push_back("texture#1.GetSurfaceLevel(0, out)");
    if (floatBufferBound) {
        // Bound as the second render target and released at once;
        // FirstFrameMakesEveryCallOfTheFrameInOrder then expects no references left on surface#1.
        t.device("SetRenderTarget(1, surface#1)");
        t.rows_.push_back("surface#1.Release()");
    }
    STATE(t, D3DRS_CULLMODE, D3DCULL_CCW);
    t.device("Clear(0, NULL, D3DCLEAR_TARGET|D3DCLEAR_ZBUFFER, 0xFF404040, 1, 0)");
    t.device("SetVertexDeclaration(declaration#1)");

    t.upload("SetMatrix", "matWorldViewProj");
    t.upload("SetMatrix", "matWorldView");
    t.upload("SetMatrix", "matProj");
    t.upload("SetMatrix", "matInvProj");
    t.upload("SetVector", "eyePosition");
    t.effect("SetTechnique(\"TStandard\")");
    t.effect("Begin(out, D3DXFX_DONOTSAVESTATE)");

    // Walls first: six triangle strips of two triangles each, one draw per strip.
    t.pass(2);
    for (int s = 0; s < 6; ++s) {
        t.draw("D3DPT_TRIANGLESTRIP", 2, "kWallStrips[" + std::to_string(s) + "]");
    }
    t.endPass();

    // The spheres as point sprites, one point per draw, with sprites switched on only around these
    // draws.
    t.pass(1);
    t.pointSprites(true);
    for (int s = 0; s < 5; ++s) {
        t.draw("D3DPT_POINTLIST", 1, "kObstacles[" + std::to_string(s) + "]");
    }
    t.pointSprites(false);
    t.endPass();

    // Unbinding the second target opens the lighting phase;
    // TheLightingStepsRunOnTheirOwnWithTheEffectTheyAreGiven finds its slice by this exact row.
    t.device("SetRenderTarget(1, NULL)");
    STATE(t, D3DRS_ZENABLE, FALSE);
    STATE(t, D3DRS_ZWRITEENABLE, FALSE);
    STATE(t, D3DRS_ALPHABLENDENABLE, TRUE);
    STATE(t, D3DRS_BLENDOP, D3DBLENDOP_ADD);
    STATE(t, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    STATE(t, D3DRS_DESTBLEND, D3DBLEND_ONE);
    t.effect("GetParameterByName(NULL, \"Texture\")");
    t.effect("SetTexture(Texture, texture#1)");

    // The fixed light (one point) and then the 2048 light volumes go through pass 3, blended with
    // a destination factor of one.
    t.pass(3);
    t.pointSprites(true);
    t.draw("D3DPT_POINTLIST", 1, "kFixedLight");
    t.draw("D3DPT_POINTLIST", 2048, "g_lightVolumes");
    t.pointSprites(false);
    t.endPass();

    STATE(t, D3DRS_BLENDOP, D3DBLENDOP_ADD);
    STATE(t, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    STATE(t, D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
    STATE(t, D3DRS_ZENABLE, TRUE);
    STATE(t, D3DRS_ZWRITEENABLE, FALSE);
    // Pass 1 again, now with colour blending, draws the 2048 light markers with depth tested but
    // not written.
    t.pass(1);
    t.pointSprites(true);
    t.draw("D3DPT_POINTLIST", 2048, "g_lightMarkers");
    t.pointSprites(false);
    t.endPass();

    STATE(t, D3DRS_ZENABLE, TRUE);
    STATE(t, D3DRS_ZWRITEENABLE, FALSE);
    STATE(t, D3DRS_ALPHABLENDENABLE, TRUE);
    STATE(t, D3DRS_BLENDOP, D3DBLENDOP_ADD);
    STATE(t, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    STATE(t, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The grid is 66 lines (132 vertices) and the axes 3 lines, antialiased only within this pass.
    t.pass(0);
    STATE(t, D3DRS_ANTIALIASEDLINEENABLE, TRUE);
    t.draw("D3DPT_LINELIST", 66, "g_gridVertices");
    t.draw("D3DPT_LINELIST", 3, "g_axisVertices");
    STATE(t, D3DRS_ANTIALIASEDLINEENABLE, FALSE);
    t.endPass();

    t.effect("End()");
    t.device("EndScene()");
    return t.rows_;
}

// Copies raw bytes so that draw payloads can be compared byte for byte with the source arrays.
std::vector<unsigned char> bytesOf(const void* data, std::size_t size) {
    const auto* begin = static_cast<const unsigned char*>(data);
    return {begin, begin + size};
}

TEST(FramePasses, FirstFrameMakesEveryCallOfTheFrameInOrder) {
    testsupport::runInFreshProcess([] {
        const auto scene = startScene();
        const auto frames = drawFrames(scene, 1);
        ASSERT_EQ(frames.size(), 1u);
        // On a mismatch the whole recorded frame is dumped, so the first differing row can be read
        // from the log.
        EXPECT_EQ(rec::qualifiedTexts(frames[0]), expectedFrame(true)) << rec::dump(frames[0]);

        // The device dropped the surface when it was unbound; nothing of ours
        // holds it between frames.
        EXPECT_EQ(rec::references("surface#1"), 0);
        EXPECT_TRUE(rec::errors().empty()) << testing::PrintToString(rec::errors());
    });
}

TEST(FramePasses, SpheresAndTheFixedLightAreDrawnWithTheirOwnValues) {
    testsupport::runInFreshProcess([] {
        const auto frame = drawFrames(startScene(), 1).at(0);
        const auto d = draws(frame);
        // 16 draws in frame order: walls 0 to 5, spheres 6 to 10, the fixed light 11, light
        // volumes 12, markers 13, grid 14 and axes 15.
        ASSERT_EQ(d.size(), 16u);
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(d[s].bytes, bytesOf(kWallStrips[s], sizeof(kWallStrips[s]))) << "wall " << s;
        }
        // The sphere table, one sphere per draw, centres in table order.
        const float centres[5][3] = {{20, 20, 20}, {-20, 20, 10}, {10, -20, -20}, {-15, 10, -20}, {20, -10, 15}};
        for (int s = 0; s < 5; ++s) {
            SceneVertex v;
            // Each sphere draw carries exactly one SceneVertex; the size check keeps the memcpy
            // within the recorded bytes.
            ASSERT_EQ(d[6 + s].bytes.size(), sizeof(v));
            std::memcpy(&v, d[6 + s].bytes.data(), sizeof(v));
            EXPECT_EQ(v.x, centres[s][0]);
            EXPECT_EQ(v.y, centres[s][1]);
            EXPECT_EQ(v.z, centres[s][2]);
        }
        SceneVertex light;
        ASSERT_EQ(d[11].bytes.size(), sizeof(light));
        std::memcpy(&light, d[11].bytes.data(), sizeof(light));
        EXPECT_EQ(light.x, -1.0f);
        EXPECT_EQ(light.y, 1.0f);
        EXPECT_EQ(light.z, 1.0f);
        EXPECT_EQ(light.w, 8.0f);
        EXPECT_EQ(light.color, 0xFFFFFF00u);
    });
}

TEST(FramePasses, LaterFramesRepeatTheCallsWithOnlyTheTurnAdvanced) {
    testsupport::runInFreshProcess([] {
        const auto scene = startScene();
        // The line geometry is empty until the first frame draws it.
        for (const SceneVertex& v : g_gridVertices) {
            ASSERT_EQ(v.color, 0u);
        }
        for (const SceneVertex& v : g_axisVertices) {
            ASSERT_EQ(v.color, 0u);
        }

        const auto frames = drawFrames(scene, 3);
        ASSERT_EQ(frames.size(), 3u);
        const auto table = expectedFrame(true);
        for (const auto& frame : frames) {
            EXPECT_EQ(rec::qualifiedTexts(frame), table);
        }

        // Grid and axes: filled on the first frame, the same ever after.
        const auto linesOf = [](const std::vector<rec::Call>& frame, std::size_t index) {
            return draws(frame).at(index).bytes;
        };
        // Snapshots taken after three frames; filling again must give the same bytes, so the fill
        // is repeatable and not drawn from per-frame state.
        const auto grid = bytesOf(g_gridVertices, sizeof(g_gridVertices));
        const auto axes = bytesOf(g_axisVertices, sizeof(g_axisVertices));
        fillGridVertices();
        fillAxisVertices();
        EXPECT_EQ(grid, bytesOf(g_gridVertices, sizeof(g_gridVertices)));
        EXPECT_EQ(axes, bytesOf(g_axisVertices, sizeof(g_axisVertices)));
        for (const auto& frame : frames) {
            EXPECT_EQ(linesOf(frame, 14), grid);
            EXPECT_EQ(linesOf(frame, 15), axes);
        }

        // Only the turn changes between frames: the matrices holding the world
        // differ, the projection, its inverse and the eye do not.
        for (const char* changing : {"matWorldViewProj", "matWorldView"}) {
            EXPECT_NE(uploadedValue(frames[0], changing), uploadedValue(frames[1], changing)) << changing;
            EXPECT_NE(uploadedValue(frames[1], changing), uploadedValue(frames[2], changing)) << changing;
        }
        for (const char* fixed : {"matProj", "matInvProj", "eyePosition"}) {
            EXPECT_EQ(uploadedValue(frames[0], fixed), uploadedValue(frames[1], fixed)) << fixed;
            EXPECT_EQ(uploadedValue(frames[0], fixed), uploadedValue(frames[2], fixed)) << fixed;
        }
        // Three steps from the start angle as plain float sums; far from a full turn nothing is
        // taken off, so the equality is exact.
        float angleX = kAngleXStart;
        float angleY = 0.0f;
        for (int i = 0; i < 3; ++i) {
            angleX += 0.003f;
            angleY += 0.002f;
        }
        EXPECT_EQ(g_angleX, angleX);
        EXPECT_EQ(g_angleY, angleY);
        EXPECT_TRUE(rec::errors().empty()) << testing::PrintToString(rec::errors());
    });
}

TEST(FramePasses, WithoutTheFloatBufferSurfaceTheFrameBindsAndReleasesNothingAndGoesOn) {
    testsupport::runInFreshProcess([] {
        const auto scene = startScene();
        // Only the next GetSurfaceLevel fails, which is the first frame's; the second frame's call
        // succeeds as usual.
        rec::failNext(rec::Op::GetSurfaceLevel);
        const auto frames = drawFrames(scene, 2);
        ASSERT_EQ(frames.size(), 2u);

        EXPECT_EQ(rec::qualifiedTexts(frames[0]), expectedFrame(false)) << rec::dump(frames[0]);
        EXPECT_TRUE(rec::callsOn(frames[0], "surface").empty());
        // The next frame gets its surface and binds it as usual.
        EXPECT_EQ(rec::qualifiedTexts(frames[1]), expectedFrame(true)) << rec::dump(frames[1]);
        EXPECT_TRUE(rec::errors().empty()) << testing::PrintToString(rec::errors());
    });
}

// The lighting steps run on their own after a frame, as frame_bench runs
// them: the same calls as in the frame, all on the effect they are given.
TEST(FramePasses, TheLightingStepsRunOnTheirOwnWithTheEffectTheyAreGiven) {
    testsupport::runInFreshProcess([] {
        const auto scene = startScene();
        drawFrames(scene, 1);
        // A second effect from the same file, which the log names effect#2, so the rows below can
        // tell which effect received each call.
        ID3DXEffect* other = nullptr;
        ASSERT_EQ(
            D3DXCreateEffectFromFileA(g_render.device, "shader.bin", nullptr, nullptr, 0, nullptr, &other, nullptr),
            D3D_OK);
        // The mark bounds the calls made from here on, so the frame drawn above is left out of the
        // comparison.
        rec::mark("alone");
        g_render.device->BeginScene();
        beginEffectWithCamera(other);
        enterLightingPhase(g_render.device, other, scene.floatBuffer);
        drawLightingPass(g_render.device, other);
        other->End();
        g_render.device->EndScene();
        // Calls the platform makes on its own are dropped, which keeps only the calls this test
        // made.
        const auto made = rec::qualifiedTexts(rec::select(rec::graphicsCalls(rec::betweenMarks("alone")),
                                                          [](const rec::Call& c) { return !c.byPlatform; }));

        // The frame's camera rows up to Begin, and its rows from unbinding the
        // float buffer to the end of the lighting pass, on effect#2.
        const std::vector<std::string> frame = expectedFrame(true);
        // Index of the first row equal to row at or after from; a missing row yields frame.size().
        const auto at = [&](const std::string& row, std::size_t from = 0) {
            return std::find(frame.begin() + static_cast<std::ptrdiff_t>(from), frame.end(), row) - frame.begin();
        };
        const auto cameraFrom = at("effect#1.GetParameterByName(NULL, \"matWorldViewProj\")");
        const auto cameraTo = at("effect#1.Begin(out, D3DXFX_DONOTSAVESTATE)") + 1;
        const auto lightingFrom = at("device#1.SetRenderTarget(1, NULL)");
        // The search for EndPass starts at BeginPass(3), because the earlier passes end with the
        // same row.
        const auto lightingTo = at("effect#1.EndPass()", static_cast<std::size_t>(at("effect#1.BeginPass(3)"))) + 1;
        std::vector<std::string> expected = {"device#1.BeginScene()"};
        expected.insert(expected.end(), frame.begin() + cameraFrom, frame.begin() + cameraTo);
        expected.insert(expected.end(), frame.begin() + lightingFrom, frame.begin() + lightingTo);
        // Added as effect#1 like the table's rows, then renamed with them below.
        expected.push_back("effect#1.End()");
        expected.push_back("device#1.EndScene()");
        for (std::string& row : expected) {
            // rfind at position 0 tests the prefix; 9 is the length of "effect#1.".
            if (row.rfind("effect#1.", 0) == 0) {
                row.replace(0, 9, "effect#2.");
            }
        }
        EXPECT_EQ(made, expected) << rec::dump(rec::betweenMarks("alone"));
        other->Release();
        EXPECT_TRUE(rec::errors().empty()) << testing::PrintToString(rec::errors());
    });
}

}  // namespace
