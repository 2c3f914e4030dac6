// The 2048 lights, the box they fly in and the five obstacle spheres, and the
// fixed pseudo-random start state every run begins from.
#pragma once

#include <cstdint>

#include "sim/scene_vertex.h"

constexpr int kLightCount = 2048;
constexpr float kBoxHalfExtent = 32.0f;
constexpr float kLightVolumeSize = 6.0f;
constexpr float kLightMarkerSize = 0.6f;
constexpr int kObstacleCount = 5;

// A position or velocity record, handled as one four-lane SSE vector; w is
// never read.
struct alignas(16) LightVector {
    float x, y, z, w;
};

// Centre in x, y, z; diameter in w; the sphere's colour.
extern const SceneVertex kObstacles[kObstacleCount];

extern LightVector g_lightPosition[kLightCount];
extern LightVector g_lightVelocity[kLightCount];
extern SceneVertex g_lightVolumes[kLightCount];
extern SceneVertex g_lightMarkers[kLightCount];

// The field's generator: a linear congruential sequence starting from state 1,
// returning 0..32767. Never reseeded.
int lightRand();

// A colour draw is kept only when its vector is at least 64 long, so no light
// is close to black.
bool isLightColorBrightEnough(int red, int green, int blue);

// The values a single draw of 0..32767 becomes: a start coordinate in
// [-8, 8], a direction component in [-1, 1], a speed in [0.05, 0.35]. Each is
// exact in double and rounded once to float, so they are the same everywhere.
float lightCoordinateFromDraw(int draw);
float lightDirectionFromDraw(int draw);
float lightSpeedFromDraw(int draw);

// Fills positions, velocities, colours and sprite sizes. Called once.
void generateLightField();
