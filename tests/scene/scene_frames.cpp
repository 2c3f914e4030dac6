/*
 * Starts the render device and one static Game, labels the scene's constant and light arrays with
 * rec::nameMemory, then draws frames and cuts the recorded graphics calls into one list per
 * BeginScene to EndScene run. startScene must run first, because drawFrames draws with the
 * declaration and float texture it returns. uploadedValue and draws then filter the calls of one
 * frame. The Game is a function-local static, so a second startScene call runs init again on the
 * same object instead of building a new one.
 */
#include "tests/scene/scene_frames.h"

#include <gtest/gtest.h>

#include "gfx/render.h"
#include "scene/frame_passes.h"
#include "scene/game.h"
#include "scene/scene_geometry.h"
#include "sim/light_field.h"

namespace scenetest {

namespace {

// Unlike the bare calls in startScene, this passes the size of one element as a fourth argument. N
// is deduced from the array type, so only real arrays are accepted, never pointers.
template <typename T, std::size_t N>
void nameArray(const T (&array)[N], const char* name) {
    rec::nameMemory(array, sizeof(array), name, sizeof(array[0]));
}

}  // namespace

SceneResources startScene() {
    static Game game{};
    EXPECT_TRUE(g_render.init(nullptr, 640, 480, true));
    EXPECT_TRUE(game.init());

    nameArray(kWallStrips, "kWallStrips");
    nameArray(kObstacles, "kObstacles");
    rec::nameMemory(&kFixedLight, sizeof(kFixedLight), "kFixedLight");
    // Whole light arrays print by their bare name; only draws of all of them are expected.
    rec::nameMemory(g_lightVolumes, sizeof(g_lightVolumes), "g_lightVolumes");
    rec::nameMemory(g_lightMarkers, sizeof(g_lightMarkers), "g_lightMarkers");
    rec::nameMemory(g_gridVertices, sizeof(g_gridVertices), "g_gridVertices");
    rec::nameMemory(g_axisVertices, sizeof(g_axisVertices), "g_axisVertices");
    // The handles are members of the static Game, so they outlive this call.
    return {game.vertexDecl, game.floatBuffer};
}

std::vector<std::vector<rec::Call>> drawFrames(const SceneResources& scene, int count) {
    // Only calls after this mark are sliced, which leaves out the start-up calls made by
    // startScene.
    rec::mark("frames");
    for (int i = 0; i < count; ++i) {
        drawFrame(scene.vertexDecl, scene.floatBuffer);
    }
    // Calls flagged byPlatform are dropped, so only calls the scene code issued remain. On a
    // failed count the dump of this filtered list shows what was recorded.
    const auto byCode =
        rec::select(rec::graphicsCalls(rec::betweenMarks("frames")), [](const rec::Call& c) { return !c.byPlatform; });
    // For example, count 3 must give exactly 3 runs. If it does not, the check fails but the runs
    // that were found are still returned.
    auto frames = rec::runs(byCode, "BeginScene", "EndScene");
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(count)) << rec::dump(byCode);
    return frames;
}

std::vector<float> uploadedValue(const std::vector<rec::Call>& frame, const std::string& parameter) {
    const auto uploads = rec::select(frame, [&](const rec::Call& c) {
        return (c.name == "SetMatrix" || c.name == "SetVector") && c.args == parameter;
    });
    // A parameter the frame never set gives an empty vector. One set twice fails the check, but
    // the floats of the first upload are still returned.
    EXPECT_EQ(uploads.size(), 1u) << parameter;
    return uploads.empty() ? std::vector<float>{} : uploads.front().floats;
}

std::vector<rec::Call> draws(const std::vector<rec::Call>& frame) {
    return rec::select(frame, [](const rec::Call& c) { return c.name == "DrawPrimitiveUP"; });
}

}  // namespace scenetest
