// The scene's turn and the camera's matrices as the effect receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/recording/recording.h"
#include "scene/camera.h"
#include "tests/scene/scene_frames.h"
#include "tests/support/fresh_process.h"

namespace {

using scenetest::drawFrames;
using scenetest::startScene;
using scenetest::uploadedValue;

// Row-vector 4 x 4 matrices in double precision, built from the textbook
// definitions, to check the uploads against.
struct M4 {
    double m[4][4] = {};
};

M4 multiply(const M4& a, const M4& b) {
    M4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                r.m[i][j] += a.m[i][k] * b.m[k][j];
            }
        }
    }
    return r;
}

M4 fromUpload(const std::vector<float>& v) {
    M4 r;
    for (int i = 0; i < 16 && i < static_cast<int>(v.size()); ++i) {
        r.m[i / 4][i % 4] = v[static_cast<std::size_t>(i)];
    }
    return r;
}

M4 rotationX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

M4 rotationY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

// Right-handed look-at from (0, 0, 80) to (0, 2, 0), y up.
M4 expectedView() {
    const double eye[3] = {0, 0, 80};
    double z[3] = {0 - 0, 0 - 2, 80 - 0};  // eye - at
    const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& c : z)
        c /= zl;
    // x = up × z with up = (0, 1, 0), normalised; y = z × x.
    double x[3] = {z[2], 0, -z[0]};
    const double xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    for (double& c : x)
        c /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const auto dot = [](const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    return {{{x[0], y[0], z[0], 0},
             {x[1], y[1], z[1], 0},
             {x[2], y[2], z[2], 0},
             {-dot(x, eye), -dot(y, eye), -dot(z, eye), 1}}};
}

// Right-handed perspective: 45 degrees vertical, 4:3, depth 10 to 512.
M4 expectedProjection() {
    const double yScale = 1.0 / std::tan(static_cast<double>(0.78539816f) / 2.0);
    const double xScale = yScale / static_cast<double>(4.0f / 3.0f);
    const double zn = 10, zf = 512;
    return {{{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, zf / (zn - zf), -1}, {0, 0, zn * zf / (zn - zf), 0}}};
}

void expectNear(const M4& actual, const M4& expected, const char* what) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double tolerance = 2e-5 * std::max(1.0, std::fabs(expected.m[i][j]));
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << what << " [" << i << "][" << j << "]";
        }
    }
}

TEST(Camera, FirstFrameTurnsByTheStartAnglesPlusOneStepAndUploadsTheCamera) {
    testsupport::runInFreshProcess([] {
        ASSERT_EQ(g_angleX, 0.17453294f);
        ASSERT_EQ(g_angleY, 0.0f);
        const auto frame = drawFrames(startScene(), 1).at(0);

        // The start values themselves are never drawn.
        const float angleX = 0.17453294f + 0.003f;
        const float angleY = 0.002f;
        EXPECT_EQ(g_angleX, angleX);
        EXPECT_EQ(g_angleY, angleY);

        const M4 world = multiply(rotationY(angleY), rotationX(angleX));  // about y first, then x
        const M4 view = expectedView();
        const M4 projection = expectedProjection();
        const M4 worldView = multiply(world, view);

        expectNear(fromUpload(uploadedValue(frame, "matWorldView")), worldView, "matWorldView");
        expectNear(fromUpload(uploadedValue(frame, "matWorldViewProj")), multiply(worldView, projection),
                   "matWorldViewProj");
        expectNear(fromUpload(uploadedValue(frame, "matProj")), projection, "matProj");

        const M4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        const M4 uploadedProjection = fromUpload(uploadedValue(frame, "matProj"));
        const M4 uploadedInverse = fromUpload(uploadedValue(frame, "matInvProj"));
        expectNear(multiply(uploadedInverse, uploadedProjection), identity, "matInvProj x matProj");
        expectNear(multiply(uploadedProjection, uploadedInverse), identity, "matProj x matInvProj");

        EXPECT_EQ(uploadedValue(frame, "eyePosition"), (std::vector<float>{0.0f, 0.0f, 80.0f, 1.0f}));
    });
}

TEST(Camera, TheBoxCentreStaysOnTheSameScreenPointAsTheSceneTurns) {
    testsupport::runInFreshProcess([] {
        const auto frames = drawFrames(startScene(), 40);
        ASSERT_EQ(frames.size(), 40u);
        // The origin maps to the last row of WorldViewProjection.
        const auto first = uploadedValue(frames.front(), "matWorldViewProj");
        ASSERT_EQ(first.size(), 16u);
        const std::vector<float> originFirst(first.begin() + 12, first.end());
        // In front of the camera, 80 units away along the view direction.
        EXPECT_GT(originFirst[3], 79.0f);
        for (std::size_t f = 1; f < frames.size(); ++f) {
            const auto wvp = uploadedValue(frames[f], "matWorldViewProj");
            ASSERT_EQ(wvp.size(), 16u);
            EXPECT_EQ(std::vector<float>(wvp.begin() + 12, wvp.end()), originFirst) << "frame " << f + 1;
            EXPECT_EQ(uploadedValue(frames[f], "eyePosition"), (std::vector<float>{0.0f, 0.0f, 80.0f, 1.0f}));
        }
    });
}

// The per-frame advance, measured as the smallest turn between two angles.
float advanceBetween(float before, float after) {
    float d = after - before;
    if (d < 0.0f) {
        d += kFullTurn;
    }
    return d;
}

TEST(Camera, TheTurnKeepsItsPaceAndStaysWithinOneTurnOverAVeryLongRun) {
    testsupport::runInFreshProcess(
        [] {
            // 30 million frames: about 139 hours at 60 frames a second, past
            // the point where an ever-growing float angle would stop moving.
            constexpr long kFrames = 30'000'000;
            float worstX = 0.0f, worstY = 0.0f;
            long outOfRange = 0;
            long wrapsX = 0;
            for (long i = 0; i < kFrames; ++i) {
                const float beforeX = g_angleX;
                const float beforeY = g_angleY;
                advanceSceneRotation();
                worstX = std::max(worstX, std::fabs(advanceBetween(beforeX, g_angleX) - 0.003f));
                worstY = std::max(worstY, std::fabs(advanceBetween(beforeY, g_angleY) - 0.002f));
                if (!(g_angleX >= 0.0f && g_angleX < kFullTurn && g_angleY >= 0.0f && g_angleY < kFullTurn)) {
                    ++outOfRange;
                }
                wrapsX += g_angleX < beforeX ? 1 : 0;
            }
            EXPECT_LT(worstX, 1e-5f);
            EXPECT_LT(worstY, 1e-5f);
            EXPECT_EQ(outOfRange, 0);
            // About 0.003 x 30e6 / 2 pi full turns were taken off.
            const double expectedWraps = 0.003 * kFrames / (2 * 3.141592653589793);
            EXPECT_NEAR(static_cast<double>(wrapsX), expectedWraps, expectedWraps * 0.01);
        },
        testsupport::FreshProcessOptions{300});
}

TEST(Camera, TheFirstStepsAdvanceExactlyAsPlainSums) {
    testsupport::runInFreshProcess([] {
        // Far from a full turn nothing is taken off, so n steps are n float sums.
        float x = 0.17453294f;
        float y = 0.0f;
        for (int i = 0; i < 1000; ++i) {
            advanceSceneRotation();
            x += 0.003f;
            y += 0.002f;
            ASSERT_EQ(g_angleX, x) << "step " << i + 1;
            ASSERT_EQ(g_angleY, y) << "step " << i + 1;
        }
    });
}

}  // namespace
