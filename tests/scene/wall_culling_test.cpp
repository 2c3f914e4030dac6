// Which walls counter-clockwise culling hides: a wall shows exactly while the
// camera is on the box's inner side of its plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/camera.h"
#include "scene/scene_geometry.h"
#include "sim/light_field.h"
#include "tests/scene/scene_frames.h"
#include "tests/scene/wall_winding.h"
#include "tests/support/fresh_process.h"

namespace {

D3DXMATRIX matrixOf(const std::vector<float>& values) {
    D3DXMATRIX m{};
    for (std::size_t i = 0; i < 16 && i < values.size(); ++i) {
        m.m[i / 4][i % 4] = values[i];
    }
    return m;
}

TEST(WallCulling, OnTheFirstFrameOnlyTheWallNearestTheCameraIsCulled) {
    testsupport::runInFreshProcess([] {
        const auto frame = scenetest::drawFrames(scenetest::startScene(), 1).at(0);
        const D3DXMATRIX wvp = matrixOf(scenetest::uploadedValue(frame, "matWorldViewProj"));
        // Floor, ceiling, x = -32, x = +32 and z = -32 face the camera with
        // their inner sides; z = +32 stands between the camera and the box.
        const ScreenWinding expected[kWallCount] = {
            ScreenWinding::Clockwise, ScreenWinding::Clockwise, ScreenWinding::Clockwise,
            ScreenWinding::Clockwise, ScreenWinding::Clockwise, ScreenWinding::CounterClockwise,
        };
        for (int s = 0; s < kWallCount; ++s) {
            EXPECT_EQ(stripWinding(wvp, kWallStrips[s]), expected[s]) << "wall " << s;
        }
    });
}

TEST(WallCulling, AWallIsCulledExactlyWhileTheEyeIsOutsideItsPlane) {
    // Sample whole turns about both axes. The eye, taken into box coordinates,
    // tells which side of each wall plane it is on.
    constexpr int kSteps = 72;
    int culledSeen[kWallCount] = {};
    for (int i = 0; i < kSteps; ++i) {
        for (int j = 0; j < kSteps; ++j) {
            const float angleX = kFullTurn * static_cast<float>(i) / kSteps + 0.01f;
            const float angleY = kFullTurn * static_cast<float>(j) / kSteps + 0.02f;
            SCOPED_TRACE(testing::Message() << "angleX " << angleX << " angleY " << angleY);
            const CameraMatrices m = buildCameraMatrices(angleX, angleY);

            // The world has no translation, so the eye in box coordinates is
            // the eye turned back: row j of World dotted with (0, 0, 80).
            const float eyeBox[3] = {80.0f * m.world(0, 2), 80.0f * m.world(1, 2), 80.0f * m.world(2, 2)};
            const struct {
                int axis;
                float sign;
            } outward[kWallCount] = {{1, -1}, {1, 1}, {0, -1}, {0, 1}, {2, -1}, {2, 1}};

            bool culled[kWallCount];
            for (int s = 0; s < kWallCount; ++s) {
                const ScreenWinding winding = stripWinding(m.worldViewProjection, kWallStrips[s]);
                culled[s] = winding == ScreenWinding::CounterClockwise;
                culledSeen[s] += culled[s] ? 1 : 0;
                const float beyond = outward[s].sign * eyeBox[outward[s].axis] - kBoxHalfExtent;
                if (std::fabs(beyond) < 0.5f) {
                    continue;  // the eye is nearly in the plane: the wall is seen edge-on
                }
                EXPECT_NE(winding, ScreenWinding::Mixed) << "wall " << s;
                EXPECT_EQ(culled[s], beyond > 0.0f) << "wall " << s;
            }
            // Floor/ceiling, the x walls and the z walls are the opposite pairs.
            for (int pair = 0; pair < 3; ++pair) {
                EXPECT_FALSE(culled[2 * pair] && culled[2 * pair + 1]) << "pair " << pair;
            }
        }
    }
    // Every wall is hidden at some rotation: the samples do cover all sides.
    for (int s = 0; s < kWallCount; ++s) {
        EXPECT_GT(culledSeen[s], 0) << "wall " << s;
    }
}

}  // namespace
