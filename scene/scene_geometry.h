// The fixed vertex data drawn besides the lights and spheres: the box's walls,
// the fixed light, the grid through the box's middle and the three axes. All
// in box coordinates; the scene's rotation turns them with everything else.
#pragma once

#include "sim/scene_vertex.h"

constexpr int kWallCount = 6;
constexpr int kWallStripVertexCount = 4;  // two triangles per wall
constexpr int kGridLinesPerDirection = 33;
constexpr int kGridSegmentCount = 2 * kGridLinesPerDirection;
constexpr int kGridVertexCount = 2 * kGridSegmentCount;
constexpr int kAxisSegmentCount = 3;
constexpr int kAxisVertexCount = 2 * kAxisSegmentCount;

constexpr std::uint32_t kFloorCeilingColor = 0xFF909090u;
constexpr std::uint32_t kSideWallXColor = 0xFF606060u;
constexpr std::uint32_t kSideWallZColor = 0xFF505050u;
constexpr std::uint32_t kGridColor = 0xFF606060u;
constexpr std::uint32_t kAxisXColor = 0xFFFF4040u;
constexpr std::uint32_t kAxisYColor = 0xFF40FF40u;
constexpr std::uint32_t kAxisZColor = 0xFF4040FFu;

// One triangle strip per wall: floor, ceiling, x = -32, x = +32, z = -32,
// z = +32. Each wall's vertex order makes the side facing the inside of the
// box its front, so counter-clockwise culling hides the walls between the
// camera and the box's inside.
extern const SceneVertex kWallStrips[kWallCount][kWallStripVertexCount];

// A yellow light near the centre, drawn as one more light volume.
extern const SceneVertex kFixedLight;

// 66 segments in the plane y = 0: 33 parallel to x at z = -32, -30, ..., 32,
// then 33 parallel to z at x = -32, -30, ..., 32, each from its negative end.
extern SceneVertex g_gridVertices[kGridVertexCount];

// The x, y and z axes, red, green and blue, each from -32 to +32.
extern SceneVertex g_axisVertices[kAxisVertexCount];

void fillGridVertices();
void fillAxisVertices();
