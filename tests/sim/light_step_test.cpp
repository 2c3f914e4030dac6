#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "light_field_snapshot.h"
#include "sim/light_field.h"
#include "sim/light_step.h"

namespace {

// Relative error of the reciprocal and reciprocal square root estimates.
constexpr double kEstimate = 1.5 / 4096.0;

struct Vec3 {
    double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 centreOf(const SceneVertex& sphere) { return {sphere.x, sphere.y, sphere.z}; }
double radiusOf(const SceneVertex& sphere) { return sphere.w / 2.0; }

bool isInside(Vec3 p, const SceneVertex& sphere) {
    const Vec3 d = p - centreOf(sphere);
    return dot(d, d) < radiusOf(sphere) * radiusOf(sphere);
}

// The velocity change of one step from the spheres that did not hold the
// light: each pulls 0.00002 towards its centre, from where the light was when
// that sphere's turn came (before or after the sphere that bounced it).
Vec3 pullsOn(Vec3 beforeSpheres, Vec3 drawn) {
    Vec3 sum{0, 0, 0};
    Vec3 at = beforeSpheres;
    for (const SceneVertex& sphere : kObstacles) {
        if (isInside(beforeSpheres, sphere)) {
            at = drawn;
            continue;
        }
        const Vec3 towards = centreOf(sphere) - at;
        sum = sum + towards * (kSpherePull / std::sqrt(dot(towards, towards)));
    }
    return sum;
}

Vec3 clampToBox(Vec3 p) {
    const auto clamp = [](double c) {
        return std::min(std::max(c, double{-kBoxHalfExtent}), double{kBoxHalfExtent});
    };
    return {clamp(p.x), clamp(p.y), clamp(p.z)};
}

Vec3 positionOf(int i) { return {g_lightPosition[i].x, g_lightPosition[i].y, g_lightPosition[i].z}; }
Vec3 velocityOf(int i) { return {g_lightVelocity[i].x, g_lightVelocity[i].y, g_lightVelocity[i].z}; }
Vec3 drawnOf(int i) { return {g_lightMarkers[i].x, g_lightMarkers[i].y, g_lightMarkers[i].z}; }

void place(int i, Vec3 p, Vec3 v) {
    g_lightPosition[i] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), 0.0f};
    g_lightVelocity[i] = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z), 0.0f};
}

void expectNear(Vec3 actual, Vec3 expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z";
}

bool isFinite(const LightVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool isFinite(const SceneVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void expectWholeFieldFinite() {
    for (int i = 0; i < kLightCount; ++i) {
        ASSERT_TRUE(isFinite(g_lightPosition[i]) && isFinite(g_lightVelocity[i]) && isFinite(g_lightVolumes[i]) &&
                    isFinite(g_lightMarkers[i]))
            << "light " << i;
    }
}

// One light placed by hand, stepped once. The drawn position is compared to
// `drawn`, and the velocity to `velocity` plus the pulls of the spheres the
// light was not inside.
struct StepCase {
    const char* name;
    Vec3 position, velocity;
    Vec3 drawn;
    double drawnTolerance;
    Vec3 velocityBeforePulls;
    double velocityTolerance;
};

// Every test starts from an all-zero field with light 0 as the subject; the
// other lights rest at the origin, which lies outside every sphere.
class LightStepTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(g_lightPosition, 0, sizeof g_lightPosition);
        std::memset(g_lightVelocity, 0, sizeof g_lightVelocity);
        std::memset(g_lightVolumes, 0, sizeof g_lightVolumes);
        std::memset(g_lightMarkers, 0, sizeof g_lightMarkers);
    }

    void runCases(const StepCase* begin, const StepCase* end) {
        for (const StepCase* c = begin; c != end; ++c) {
            SCOPED_TRACE(c->name);
            SetUp();
            place(0, c->position, c->velocity);
            stepLights();

            const Vec3 drawn = drawnOf(0);
            expectNear(drawn, c->drawn, c->drawnTolerance, "drawn position");
            EXPECT_EQ(g_lightVolumes[0].x, g_lightMarkers[0].x);
            EXPECT_EQ(g_lightVolumes[0].y, g_lightMarkers[0].y);
            EXPECT_EQ(g_lightVolumes[0].z, g_lightMarkers[0].z);
            const Vec3 pulls = pullsOn(clampToBox(c->position), drawn);
            expectNear(velocityOf(0), c->velocityBeforePulls + pulls, c->velocityTolerance, "velocity");

            // Whatever the case, later steps keep the state finite.
            for (int step = 0; step < 20; ++step) {
                stepLights();
            }
            expectWholeFieldFinite();
        }
    }
};

// Pulls and float rounding only: no estimate touches the wall stage. A tenth
// of a pull, so a pull missing or counted twice shows.
constexpr double kPullTolerance = 2e-6;

// A bounce's velocity: the direction's estimate once, the normal's up to four
// times (it enters the mirror squared, and doubled).
double mirrorTolerance(double speed) { return speed * 6 * kEstimate; }

TEST_F(LightStepTest, WallsReflectStrictlyBeyondThemOnEachAxis) {
    const StepCase cases[] = {
        {"inside the box", {1, 2, 3}, {0.1, -0.2, 0.3}, {1, 2, 3}, 0, {0.1, -0.2, 0.3}, kPullTolerance},
        {"on the +x wall", {32, 0, 0}, {0.1, 0, 0}, {32, 0, 0}, 0, {0.1, 0, 0}, kPullTolerance},
        {"on the -x wall", {-32, 0, 0}, {-0.1, 0, 0}, {-32, 0, 0}, 0, {-0.1, 0, 0}, kPullTolerance},
        {"beyond +x", {32.5, 0, 0}, {0.1, 0.05, 0}, {32, 0, 0}, 0, {-0.1, 0.05, 0}, kPullTolerance},
        {"beyond -y", {0, -33, 1}, {0, -0.3, 0.1}, {0, -32, 1}, 0, {0, 0.3, 0.1}, kPullTolerance},
        {"beyond +z, moving back in", {2, 1, 32.25}, {0, 0, -0.1}, {2, 1, 32}, 0, {0, 0, 0.1}, kPullTolerance},
        {"beyond -x and +y", {-40, 40, 0}, {-0.1, 0.2, 0.05}, {-32, 32, 0}, 0, {0.1, -0.2, 0.05}, kPullTolerance},
        {"beyond all three", {50, -33, -32.25}, {0.3, -0.1, -0.2}, {32, -32, -32}, 0, {-0.3, 0.1, 0.2}, kPullTolerance},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST_F(LightStepTest, SpheresBounceInsideAndPullOutside) {
    const double bounce = 5 * 2 * kEstimate;  // radius × normal's error
    const double mirror = mirrorTolerance(0.2);
    const StepCase cases[] = {
        // Inside sphere 1 moving inwards: out to the surface, moving outwards.
        {"bounced off sphere 1", {20, 20, 23}, {0, 0, -0.2}, {20, 20, 25}, bounce, {0, 0, 0.2}, mirror},
        // Inside but already moving outwards: turned inwards.
        {"mirrored whatever its heading", {20, 20, 23}, {0, 0, 0.2}, {20, 20, 25}, bounce, {0, 0, -0.2}, mirror},
        // Exactly on the surface counts as outside: pulled on, not bounced.
        {"on the surface", {25, 20, 20}, {-0.1, 0, 0}, {25, 20, 20}, 0, {-0.1, 0, 0}, kPullTolerance},
        // At rest outside: the five pulls alone.
        {"at rest at the origin", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, 5e-8},
        {"at rest in a corner", {-30, -30, 30}, {0, 0, 0}, {-30, -30, 30}, 0, {0, 0, 0}, 5e-8},
        // Walls act first: sphere 4 then pushes the light out beyond z = -32,
        // where it is drawn for this step.
        {"walls before spheres",
         {-15, 10, -33},
         {0, 0, -0.1},
         {-15, 10, -35},
         15 * 2 * kEstimate,
         {0, 0, -0.1},
         mirrorTolerance(0.1)},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST_F(LightStepTest, DegenerateBouncesKeepTheStateFinite) {
    const double bounce = 5 * 2 * kEstimate;
    const StepCase cases[] = {
        // No direction of motion: put on the surface, velocity kept.
        {"at rest inside", {20, 20, 23}, {0, 0, 0}, {20, 20, 25}, bounce, {0, 0, 0}, kPullTolerance},
        {"too slow to square", {20, 20, 23}, {1e-20, 0, 0}, {20, 20, 25}, bounce, {1e-20, 0, 0}, kPullTolerance},
        {"too fast to square", {20, 20, 23}, {1e30, 0, 0}, {20, 20, 25}, bounce, {1e30, 0, 0}, 1e30 * 1e-6},
        // No outward direction at the centre: pushed out along +y, and the
        // motion mirrored in that plane.
        {"at the centre, moving", {20, 20, 20}, {0.1, 0, 0.1}, {20, 25, 20}, 0, {0.1, 0, 0.1}, mirrorTolerance(0.15)},
        {"at the centre, moving up", {20, 20, 20}, {0, 0.1, 0}, {20, 25, 20}, 0, {0, -0.1, 0}, mirrorTolerance(0.1)},
        {"at the centre, at rest", {20, 20, 20}, {0, 0, 0}, {20, 25, 20}, 0, {0, 0, 0}, kPullTolerance},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST_F(LightStepTest, OutwardBouncedLightBouncesBackOutNextStep) {
    place(0, {20, 20, 23}, {0, 0, 0.2});
    stepLights();
    EXPECT_LT(velocityOf(0).z, -0.19);
    const Vec3 afterMove = positionOf(0);
    EXPECT_TRUE(isInside(afterMove, kObstacles[0]));

    stepLights();
    expectNear(drawnOf(0), {20, 20, 25}, 5 * 2 * kEstimate, "drawn position");
    EXPECT_GT(velocityOf(0).z, 0.19);
}

TEST_F(LightStepTest, RecordWIsNeitherReadNorChanged) {
    place(0, {1, 2, 3}, {0.1, 0.2, 0.3});
    place(1, {1, 2, 3}, {0.1, 0.2, 0.3});
    g_lightPosition[1].w = 1e30f;
    g_lightVelocity[1].w = -7.5f;
    g_lightVolumes[1].w = 6.0f;
    g_lightVolumes[1].color = 0xFF123456u;
    g_lightMarkers[1].w = 0.6f;
    g_lightMarkers[1].color = 0xFF654321u;
    stepLights();

    EXPECT_EQ(g_lightPosition[1].w, 1e30f);
    EXPECT_EQ(g_lightVelocity[1].w, -7.5f);
    EXPECT_EQ(g_lightVolumes[1].w, 6.0f);
    EXPECT_EQ(g_lightVolumes[1].color, 0xFF123456u);
    EXPECT_EQ(g_lightMarkers[1].w, 0.6f);
    EXPECT_EQ(g_lightMarkers[1].color, 0xFF654321u);
    EXPECT_EQ(0, std::memcmp(&g_lightPosition[0], &g_lightPosition[1], 12));
    EXPECT_EQ(0, std::memcmp(&g_lightVelocity[0], &g_lightVelocity[1], 12));
}

TEST_F(LightStepTest, FirstStepDrawsTheStartPositionsAndThenMoves) {
    const LightFieldSnapshot& start = generatedStartState();
    restoreLightField(start);
    stepLights();

    for (int i = 0; i < kLightCount; ++i) {
        SCOPED_TRACE(testing::Message() << "light " << i);
        // Every light starts inside the box and outside every sphere, so the
        // first step draws it where it was generated.
        EXPECT_EQ(g_lightMarkers[i].x, start.position[i].x);
        EXPECT_EQ(g_lightMarkers[i].y, start.position[i].y);
        EXPECT_EQ(g_lightMarkers[i].z, start.position[i].z);
        // The record then moves on by exactly this step's velocity.
        const SceneVertex& volume = g_lightVolumes[i];
        const LightVector& velocity = g_lightVelocity[i];
        EXPECT_EQ(g_lightPosition[i].x, volume.x + velocity.x);
        EXPECT_EQ(g_lightPosition[i].y, volume.y + velocity.y);
        EXPECT_EQ(g_lightPosition[i].z, volume.z + velocity.z);
        EXPECT_EQ(volume.x, g_lightMarkers[i].x);
        EXPECT_EQ(volume.y, g_lightMarkers[i].y);
        EXPECT_EQ(volume.z, g_lightMarkers[i].z);
        EXPECT_EQ(volume.w, start.volumes[i].w);
        EXPECT_EQ(volume.color, start.volumes[i].color);
        EXPECT_EQ(g_lightMarkers[i].w, start.markers[i].w);
        EXPECT_EQ(g_lightMarkers[i].color, start.markers[i].color);
    }
}

TEST_F(LightStepTest, LongRunStaysFiniteAndInsideTheBox) {
    restoreLightField(generatedStartState());
    for (int step = 0; step < 100000; ++step) {
        stepLights();
    }
    expectWholeFieldFinite();

    // Drawn positions lie in the box, except where sphere 4 reaches through
    // the -z wall; a record is at most one step's travel beyond that.
    const double reach = 2 * 15 * kEstimate;
    const double lowestZ = kObstacles[3].z - kObstacles[3].w / 2 - reach;
    for (int i = 0; i < kLightCount; ++i) {
        SCOPED_TRACE(testing::Message() << "light " << i);
        const Vec3 drawn = drawnOf(i);
        const Vec3 v = velocityOf(i);
        const Vec3 p = positionOf(i);
        EXPECT_LE(std::fabs(drawn.x), kBoxHalfExtent);
        EXPECT_LE(std::fabs(drawn.y), kBoxHalfExtent);
        EXPECT_LE(drawn.z, kBoxHalfExtent);
        EXPECT_GE(drawn.z, lowestZ);
        EXPECT_LE(std::fabs(p.x), kBoxHalfExtent + std::fabs(v.x) + 1e-5);
        EXPECT_LE(std::fabs(p.y), kBoxHalfExtent + std::fabs(v.y) + 1e-5);
        EXPECT_LE(p.z, kBoxHalfExtent + std::fabs(v.z) + 1e-5);
        EXPECT_GE(p.z, lowestZ - std::fabs(v.z) - 1e-5);
    }
}

}  // namespace
