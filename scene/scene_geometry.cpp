/*
 * Holds the box's fixed geometry as plain SceneVertex data: six wall strips built at compile time,
 * the fixed light, and the grid and axis line lists, which stay zero until fillGridVertices and
 * fillAxisVertices write them. Every coordinate comes from kH, so walls, grid ends and axis ends
 * all lie on the box's faces at ±32.
 */
#include "scene/scene_geometry.h"

#include "sim/light_field.h"

namespace {

constexpr float kH = kBoxHalfExtent;

// Every vertex built here gets w = 1, the value walls and lines carry, so only sprites such as
// kFixedLight hold a size in w.
constexpr SceneVertex vertex(float x, float y, float z, std::uint32_t color) {
    return SceneVertex{x, y, z, 1.0f, color};
}

}  // namespace

const SceneVertex kWallStrips[kWallCount][kWallStripVertexCount] = {
    // y = -32, floor
    {vertex(-kH, -kH, -kH, kFloorCeilingColor), vertex(kH, -kH, -kH, kFloorCeilingColor),
     vertex(-kH, -kH, kH, kFloorCeilingColor), vertex(kH, -kH, kH, kFloorCeilingColor)},
    // y = +32, ceiling
    {vertex(kH, kH, -kH, kFloorCeilingColor), vertex(-kH, kH, -kH, kFloorCeilingColor),
     vertex(kH, kH, kH, kFloorCeilingColor), vertex(-kH, kH, kH, kFloorCeilingColor)},
    // x = -32
    {vertex(-kH, kH, kH, kSideWallXColor), vertex(-kH, kH, -kH, kSideWallXColor), vertex(-kH, -kH, kH, kSideWallXColor),
     vertex(-kH, -kH, -kH, kSideWallXColor)},
    // x = +32
    {vertex(kH, kH, -kH, kSideWallXColor), vertex(kH, kH, kH, kSideWallXColor), vertex(kH, -kH, -kH, kSideWallXColor),
     vertex(kH, -kH, kH, kSideWallXColor)},
    // z = -32
    {vertex(-kH, kH, -kH, kSideWallZColor), vertex(kH, kH, -kH, kSideWallZColor),
     vertex(-kH, -kH, -kH, kSideWallZColor), vertex(kH, -kH, -kH, kSideWallZColor)},
    // z = +32
    {vertex(kH, kH, kH, kSideWallZColor), vertex(-kH, kH, kH, kSideWallZColor), vertex(kH, -kH, kH, kSideWallZColor),
     vertex(-kH, -kH, kH, kSideWallZColor)},
};

// w = 8 is this sprite's size, above the 6 each moving light volume gets.
const SceneVertex kFixedLight = {-1.0f, 1.0f, 1.0f, 8.0f, 0xFFFFFF00u};

SceneVertex g_gridVertices[kGridVertexCount];
SceneVertex g_axisVertices[kAxisVertexCount];

void fillGridVertices() {
    // With 33 lines half is 16, so i takes 33 values and each loop writes 66 vertices; the total
    // matches the array only while kGridLinesPerDirection is odd. At i = 16, 2i = 32 = kH, so the
    // outermost lines lie on the walls.
    const int half = kGridLinesPerDirection / 2;  // lines at 2i for i = -16 .. 16
    SceneVertex* out = g_gridVertices;
    for (int i = -half; i <= half; ++i) {
        const float z = static_cast<float>(i) * 2.0f;
        *out++ = vertex(-kH, 0.0f, z, kGridColor);
        *out++ = vertex(kH, 0.0f, z, kGridColor);
    }
    for (int i = -half; i <= half; ++i) {
        const float x = static_cast<float>(i) * 2.0f;
        *out++ = vertex(x, 0.0f, -kH, kGridColor);
        *out++ = vertex(x, 0.0f, kH, kGridColor);
    }
}

// Three line-list segments through the origin, in x, y, z order to match their colours.
void fillAxisVertices() {
    g_axisVertices[0] = vertex(-kH, 0.0f, 0.0f, kAxisXColor);
    g_axisVertices[1] = vertex(kH, 0.0f, 0.0f, kAxisXColor);
    g_axisVertices[2] = vertex(0.0f, -kH, 0.0f, kAxisYColor);
    g_axisVertices[3] = vertex(0.0f, kH, 0.0f, kAxisYColor);
    g_axisVertices[4] = vertex(0.0f, 0.0f, -kH, kAxisZColor);
    g_axisVertices[5] = vertex(0.0f, 0.0f, kH, kAxisZColor);
}
