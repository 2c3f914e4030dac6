/*
 * Checks the generated light field against the independent replay, a few known values and range
 * rules, and checks the layout of the obstacle spheres. The field comes from generatedStartState,
 * which generates it once per process. The replay is built once by replay(). Because of this,
 * every test reads the same start state whatever order the tests run in. Positions and colours are
 * compared bit for bit, and velocities within the estimate error. Each draw value from 0 to 32767
 * is also run through both sets of conversions.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "light_field_replay.h"
#include "light_field_snapshot.h"
#include "sim/light_field.h"

namespace {

// Relative error of the processor's reciprocal square root estimate, plus a
// few roundings of float arithmetic.
constexpr double kEstimateError = 1.5 / 4096.0 + 4.0 / 16777216.0;

// Comparing the bytes catches differences that float equality lets pass, such as -0 against 0.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Built on first use and shared by later tests. It draws only from its own ReplayGenerator.
const ReplayedField& replay() {
    static const ReplayedField field = replayLightField(kLightCount);
    return field;
}

// Summed in double so the length check is not blurred by float rounding.
double lengthOf(const LightVector& v) {
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z);
}

}  // namespace

TEST(LightFieldReplay, FollowsTheGeneratorSequence) {
    ReplayGenerator generator;
    // The first ten values from state 1. light_rand_test expects the same ten values from
    // lightRand.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) {
        EXPECT_EQ(generator.next(), value);
    }
}

TEST(LightFieldGeneration, MatchesAnIndependentReplay) {
    const LightFieldSnapshot& start = generatedStartState();
    const ReplayedField& expected = replay();

    for (int i = 0; i < kLightCount; ++i) {
        SCOPED_TRACE(testing::Message() << "light " << i);
        const ReplayedLight& light = expected.lights[static_cast<std::size_t>(i)];
        const LightVector& position = start.position[i];
        const LightVector& velocity = start.velocity[i];

        // Positions and colours are the same bit for bit everywhere.
        EXPECT_EQ(bitsOf(position.x), bitsOf(light.position[0]));
        EXPECT_EQ(bitsOf(position.y), bitsOf(light.position[1]));
        EXPECT_EQ(bitsOf(position.z), bitsOf(light.position[2]));
        EXPECT_EQ(start.volumes[i].color, light.color);
        EXPECT_EQ(start.markers[i].color, light.color);

        // The velocity carries only the estimate's error.
        const double direction[3] = {light.direction[0], light.direction[1], light.direction[2]};
        const double length =
            std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        const float components[3] = {velocity.x, velocity.y, velocity.z};
        for (int axis = 0; axis < 3; ++axis) {
            // The exact value is the accepted direction, normalised in double, times the speed.
            // The tolerance is relative to it, and the added 1e-12 keeps a zero component from
            // getting a zero tolerance.
            const double exact = direction[axis] / length * light.speed;
            EXPECT_NEAR(components[axis], exact, std::fabs(exact) * kEstimateError + 1e-12) << "axis " << axis;
        }

        EXPECT_EQ(position.w, 0.0f);
        EXPECT_EQ(velocity.w, 0.0f);
        // Generation fixes w at 6 for every volume vertex and 0.6 for every marker vertex.
        EXPECT_EQ(start.volumes[i].w, 6.0f);
        EXPECT_EQ(start.markers[i].w, 0.6f);
        // Only the motion step places the vertices.
        EXPECT_EQ(start.volumes[i].x, 0.0f);
        EXPECT_EQ(start.volumes[i].y, 0.0f);
        EXPECT_EQ(start.volumes[i].z, 0.0f);
        EXPECT_EQ(start.markers[i].x, 0.0f);
        EXPECT_EQ(start.markers[i].y, 0.0f);
        EXPECT_EQ(start.markers[i].z, 0.0f);
    }

    // Same number of draws: the generator continues where the replay does.
    EXPECT_EQ(start.nextDraw, expected.nextDraw);
}

TEST(LightFieldGeneration, KnownLights) {
    const LightFieldSnapshot& start = generatedStartState();
    struct Known {
        int index;
        float x, y, z;
        std::uint32_t color;
    };
    // Spot values for lights 0, 1 and 2047, to 5e-7.
    const Known known[] = {
        {0, -7.979980f, 1.017365f, -4.907132f, 0xFFAE5290u},
        {1, -5.214271f, 5.743095f, 3.368023f, 0xFFA6DB3Cu},
        {2047, -5.801202f, -3.611194f, 4.912503f, 0xFFC64832u},
    };
    for (const Known& light : known) {
        SCOPED_TRACE(testing::Message() << "light " << light.index);
        EXPECT_NEAR(start.position[light.index].x, light.x, 5e-7);
        EXPECT_NEAR(start.position[light.index].y, light.y, 5e-7);
        EXPECT_NEAR(start.position[light.index].z, light.z, 5e-7);
        EXPECT_EQ(start.volumes[light.index].color, light.color);
        EXPECT_EQ(start.markers[light.index].color, light.color);
    }

    const ReplayedLight& first = replay().lights[0];
    // This is light 0's raw direction. Its length is √0.411809 ≈ 0.64172, so velocity x ≈ 0.617481
    // / 0.64172 × 0.155087 ≈ 0.14923, and y ≈ 0.04109, as checked below.
    EXPECT_NEAR(first.direction[0], 0.617481, 5e-7);
    EXPECT_NEAR(first.direction[1], 0.170019, 5e-7);
    EXPECT_NEAR(first.direction[2], -0.040254, 5e-7);
    EXPECT_NEAR(first.speed, 0.155087, 5e-7);
    EXPECT_NEAR(lengthOf(start.velocity[0]), 0.155087, 0.155087 * kEstimateError + 5e-7);
    EXPECT_NEAR(start.velocity[0].x, 0.14923, 5e-6);
    EXPECT_NEAR(start.velocity[0].y, 0.04109, 5e-6);
    EXPECT_NEAR(start.velocity[0].z, -0.00973, 5e-6);
}

TEST(LightFieldGeneration, RetriesOnlyTenColoursAndNoDirections) {
    // These count lights, not extra draws: a light that retried its colour twice still adds one.
    int directionRetries = 0;
    int colorRetries = 0;
    int firstColorRetry = -1;
    for (int i = 0; i < kLightCount; ++i) {
        const ReplayedLight& light = replay().lights[static_cast<std::size_t>(i)];
        if (light.directionAttempts > 1) {
            ++directionRetries;
        }
        if (light.colorAttempts > 1) {
            if (colorRetries == 0) {
                firstColorRetry = i;
            }
            ++colorRetries;
        }
    }
    EXPECT_EQ(directionRetries, 0);
    EXPECT_EQ(colorRetries, 10);
    // Light 21 is the first light whose colour needed another attempt.
    EXPECT_EQ(firstColorRetry, 21);
}

TEST(LightFieldGeneration, StartsInTheCentralCubeOutsideEverySphere) {
    const LightFieldSnapshot& start = generatedStartState();
    for (int i = 0; i < kLightCount; ++i) {
        SCOPED_TRACE(testing::Message() << "light " << i);
        const LightVector& p = start.position[i];
        for (float coordinate : {p.x, p.y, p.z}) {
            // Coordinate draws map onto [-8, 8], so no position can leave the central cube.
            EXPECT_GE(coordinate, -8.0f);
            EXPECT_LE(coordinate, 8.0f);
        }
        for (const SceneVertex& sphere : kObstacles) {
            const double dx = p.x - sphere.x, dy = p.y - sphere.y, dz = p.z - sphere.z;
            // A sphere's w holds its diameter. A distance exactly equal to the radius passes.
            const double radius = sphere.w / 2.0;
            EXPECT_GE(dx * dx + dy * dy + dz * dz, radius * radius);
        }

        const float speed = replay().lights[static_cast<std::size_t>(i)].speed;
        // Draw 0 gives 0.05 and draw 32767 gives 0.35, so every speed lies between them.
        EXPECT_GE(speed, 0.05f);
        EXPECT_LE(speed, 0.35f);
        EXPECT_NEAR(lengthOf(start.velocity[i]), speed, speed * kEstimateError);
    }
}

TEST(LightFieldDraws, EveryDrawMatchesTheReplayAndStaysInRange) {
    // Both ends of the draw range must land exactly on the range bounds, with no rounding
    // overshoot.
    EXPECT_EQ(lightCoordinateFromDraw(0), -8.0f);
    EXPECT_EQ(lightDirectionFromDraw(0), -1.0f);
    EXPECT_EQ(lightSpeedFromDraw(0), 0.05f);
    EXPECT_EQ(lightCoordinateFromDraw(32767), 8.0f);
    EXPECT_EQ(lightDirectionFromDraw(32767), 1.0f);
    EXPECT_EQ(lightSpeedFromDraw(32767), 0.35f);

    // ASSERT ends the test at the first mismatch, so one bad conversion does not add up to 32768
    // failures.
    for (int draw = 0; draw <= 32767; ++draw) {
        SCOPED_TRACE(testing::Message() << "draw " << draw);
        const float coordinate = lightCoordinateFromDraw(draw);
        const float direction = lightDirectionFromDraw(draw);
        const float speed = lightSpeedFromDraw(draw);
        ASSERT_EQ(bitsOf(coordinate), bitsOf(replayCoordinate(draw)));
        ASSERT_EQ(bitsOf(direction), bitsOf(replayDirection(draw)));
        ASSERT_EQ(bitsOf(speed), bitsOf(replaySpeed(draw)));
        ASSERT_TRUE(coordinate >= -8.0f && coordinate <= 8.0f);
        ASSERT_TRUE(direction >= -1.0f && direction <= 1.0f);
        ASSERT_TRUE(speed >= 0.05f && speed <= 0.35f);
    }
}

TEST(LightColor, AcceptsOnlyColoursAtLeast64Long) {
    struct Case {
        int red, green, blue;
        bool accepted;
    };
    // Pairs on either side of 4096. (37, 37, 37) sums to 4107 and passes, while (36, 36, 36) gives
    // 3888 and fails. (60, 0, 23) gives 3600 + 529 = 4129 and passes, while (60, 0, 22) gives 4084
    // and fails.
    const Case cases[] = {
        {64, 0, 0, true},    {63, 0, 0, false}, {0, 64, 0, true},      {0, 0, 63, false}, {37, 37, 37, true},
        {36, 36, 36, false}, {0, 0, 0, false},  {255, 255, 255, true}, {60, 0, 23, true}, {60, 0, 22, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isLightColorBrightEnough(c.red, c.green, c.blue), c.accepted)
            << c.red << ", " << c.green << ", " << c.blue;
    }
}

TEST(Obstacles, SpheresAreApartAndAllButTheFourthInsideTheBox) {
    for (int a = 0; a < kObstacleCount; ++a) {
        const SceneVertex& s = kObstacles[a];
        const float radius = s.w / 2;
        // The alpha byte must be 0xFF, fully opaque.
        EXPECT_EQ(s.color >> 24, 0xFFu);
        for (int b = a + 1; b < kObstacleCount; ++b) {
            const SceneVertex& t = kObstacles[b];
            const double dx = s.x - t.x, dy = s.y - t.y, dz = s.z - t.z;
            // The spheres must not touch: each centre distance must be strictly greater than the
            // sum of the two radii.
            EXPECT_GT(std::sqrt(dx * dx + dy * dy + dz * dz), radius + t.w / 2)
                << "spheres " << a + 1 << " and " << b + 1;
        }
        // A sphere counts as inside when, on each axis, the centre's distance from 0 plus the
        // radius stays within kBoxHalfExtent. Only index 3 is expected to reach outside.
        const bool inside = std::fabs(s.x) + radius <= kBoxHalfExtent && std::fabs(s.y) + radius <= kBoxHalfExtent &&
                            std::fabs(s.z) + radius <= kBoxHalfExtent;
        EXPECT_EQ(inside, a != 3) << "sphere " << a + 1;
    }
    // Sphere 4's lowest point, its centre z minus its radius, is at -35, three units beyond the z
    // = -32 plane of the wall strips.
    EXPECT_EQ(kObstacles[3].z - kObstacles[3].w / 2, -35.0f);
}
