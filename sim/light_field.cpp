/*
 * Builds the lights' start state from one fixed pseudo-random sequence. Each light takes its draws
 * in this order: position, a direction redrawn until long enough, a speed, then a colour redrawn
 * until bright enough. Changing the order or number of draws changes every later light. Velocities
 * are stored in the SSE records, while volumes and markers get only their size and colour here;
 * stepLights writes their x, y, z each step.
 */
#include "sim/light_field.h"

#include <xmmintrin.h>

// The radii are half of w: 5, 7.5, 10, 15 and 10.
const SceneVertex kObstacles[kObstacleCount] = {
    {20.0f, 20.0f, 20.0f, 10.0f, 0xFFC08080u},   {-20.0f, 20.0f, 10.0f, 15.0f, 0xFF80C080u},
    {10.0f, -20.0f, -20.0f, 20.0f, 0xFF8080C0u}, {-15.0f, 10.0f, -20.0f, 30.0f, 0xFFC080C0u},
    {20.0f, -10.0f, 15.0f, 20.0f, 0xFF80C0C0u},
};

LightVector g_lightPosition[kLightCount];
LightVector g_lightVelocity[kLightCount];
SceneVertex g_lightVolumes[kLightCount];
SceneVertex g_lightMarkers[kLightCount];

namespace {

// Starts at 1 and is never reset, so a second generateLightField call continues the sequence and
// yields a different field.
std::uint32_t g_lightRandState = 1;

// The draw-to-value scales, fixed as 32-bit floats so every run and every
// machine produces the same start state.
constexpr float kDrawUnit = static_cast<float>(2.0 / 32767.0);
constexpr float kSpeedUnit = static_cast<float>(0.3 / 32767.0);
constexpr float kMinSpeed = 0.05f;
constexpr float kStartCubeHalfExtent = 8.0f;
// Directions this short are redrawn: too short to normalise reliably.
constexpr double kMinDirectionLengthSquared = 0.001;
constexpr int kMinColorLengthSquared = 64 * 64;

// Reciprocal square root estimate, the same one the motion step uses.
float reciprocalSqrtEstimate(float value) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(value))); }

}  // namespace

// From state 1 the next state is 1 × 214013 + 2531011 = 2745024, and bits 16..30 give 2745024 >>
// 16 = 41, the first draw.
int lightRand() {
    g_lightRandState = g_lightRandState * 214013u + 2531011u;
    return static_cast<int>((g_lightRandState >> 16) & 0x7FFFu);
}

bool isLightColorBrightEnough(int red, int green, int blue) {
    return red * red + green * green + blue * blue >= kMinColorLengthSquared;
}

// Each value below is exact in double and rounded once, on return.
float lightDirectionFromDraw(int draw) { return static_cast<float>(draw * static_cast<double>(kDrawUnit) - 1.0); }

// Draw 0 gives (0 − 1) × 8 = −8, and draw 32767 gives about +8, off only by kDrawUnit's rounding
// to float.
float lightCoordinateFromDraw(int draw) {
    return static_cast<float>((draw * static_cast<double>(kDrawUnit) - 1.0) *
                              static_cast<double>(kStartCubeHalfExtent));
}

float lightSpeedFromDraw(int draw) {
    return static_cast<float>(draw * static_cast<double>(kSpeedUnit) + static_cast<double>(kMinSpeed));
}

void generateLightField() {
    for (int i = 0; i < kLightCount; ++i) {
        LightVector& position = g_lightPosition[i];
        position.x = lightCoordinateFromDraw(lightRand());
        position.y = lightCoordinateFromDraw(lightRand());
        position.z = lightCoordinateFromDraw(lightRand());

        float dx, dy, dz;
        double lengthSquared;
        do {
            dx = lightDirectionFromDraw(lightRand());
            dy = lightDirectionFromDraw(lightRand());
            dz = lightDirectionFromDraw(lightRand());
            lengthSquared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz;
        } while (lengthSquared <= kMinDirectionLengthSquared);

        const float speed = lightSpeedFromDraw(lightRand());
        // This is only an estimate, so the velocity's length equals speed only to within the
        // estimate's error.
        const float inverseLength = reciprocalSqrtEstimate(static_cast<float>(lengthSquared));
        LightVector& velocity = g_lightVelocity[i];
        velocity.x = dx * inverseLength * speed;
        velocity.y = dy * inverseLength * speed;
        velocity.z = dz * inverseLength * speed;

        int red, green, blue;
        // For example, (30, 30, 30) gives 2700 < 4096 and is drawn again, while (40, 40, 30) gives
        // 4100 and is kept.
        do {
            red = lightRand() & 0xFF;
            green = lightRand() & 0xFF;
            blue = lightRand() & 0xFF;
        } while (!isLightColorBrightEnough(red, green, blue));

        // ARGB with alpha 0xFF: red in bits 16..23, green in 8..15, blue in 0..7.
        const std::uint32_t color = 0xFF000000u | static_cast<std::uint32_t>(red) << 16 |
                                    static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue);
        g_lightVolumes[i].w = kLightVolumeSize;
        g_lightVolumes[i].color = color;
        g_lightMarkers[i].w = kLightMarkerSize;
        g_lightMarkers[i].color = color;
    }
}
