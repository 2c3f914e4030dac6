// The fixed line geometry: the grid's 66 segments and the three axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "scene/scene_geometry.h"

namespace {

// A bare coordinate triple, so expected points can be written as brace lists without w or colour.
struct Point {
    float x, y, z;
};

// Exact float equality is enough here because every expected coordinate is a whole number that a
// float holds exactly. Any rounding in the geometry therefore shows as a failure, and w must be 1
// on every vertex.
void expectVertex(const SceneVertex& v, Point p, std::uint32_t color) {
    EXPECT_EQ(v.x, p.x);
    EXPECT_EQ(v.y, p.y);
    EXPECT_EQ(v.z, p.z);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_EQ(v.color, color);
}

TEST(SceneGeometry, GridHas33LinesAlongXThen33AlongZEachFromItsNegativeEnd) {
    // The arrays are filled by a call, so each test fills them itself and does not depend on
    // another test running first.
    fillGridVertices();
    ASSERT_EQ(kGridSegmentCount, 66);
    for (int k = 0; k < 33; ++k) {
        SCOPED_TRACE(k);
        // Line k sits at z = -32 + 2k. So k = 0 gives -32, k = 16 gives 0 and k = 32 gives 32,
        // which makes 33 lines two units apart.
        const float z = -32.0f + 2.0f * static_cast<float>(k);
        expectVertex(g_gridVertices[2 * k], {-32.0f, 0.0f, z}, 0xFF606060u);
        expectVertex(g_gridVertices[2 * k + 1], {32.0f, 0.0f, z}, 0xFF606060u);
    }
    for (int k = 0; k < 33; ++k) {
        SCOPED_TRACE(33 + k);
        const float x = -32.0f + 2.0f * static_cast<float>(k);
        // The first set occupies vertices 0 to 65, so the lines running along z start at vertex
        // 66. Each segment is a pair of consecutive vertices.
        expectVertex(g_gridVertices[66 + 2 * k], {x, 0.0f, -32.0f}, 0xFF606060u);
        expectVertex(g_gridVertices[66 + 2 * k + 1], {x, 0.0f, 32.0f}, 0xFF606060u);
    }
}

TEST(SceneGeometry, AxesAreRedXGreenYBlueZAcrossTheBox) {
    fillAxisVertices();
    const struct {
        Point from, to;
        std::uint32_t color;
    } axes[] = {
        {{-32, 0, 0}, {32, 0, 0}, 0xFFFF4040u},
        {{0, -32, 0}, {0, 32, 0}, 0xFF40FF40u},
        {{0, 0, -32}, {0, 0, 32}, 0xFF4040FFu},
    };
    ASSERT_EQ(kAxisSegmentCount, 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        expectVertex(g_axisVertices[2 * k], axes[k].from, axes[k].color);
        expectVertex(g_axisVertices[2 * k + 1], axes[k].to, axes[k].color);
    }
}

TEST(SceneGeometry, GridCentreLinesLieUnderTheXAndZAxes) {
    fillGridVertices();
    fillAxisVertices();
    // Segment 16 (z = 0) and segment 49 (x = 0) run exactly where the x and z
    // axes are drawn afterwards.
    const std::pair<int, int> pairs[] = {{16, 0}, {49, 2}};
    // Segment 16 is k = 16 of the first set, at z = -32 + 32 = 0. Segment 49 is 33 + 16, the
    // centre line of the second set, at x = 0. Axis segments 0 and 2 are the x and z axes.
    for (const auto& [gridSegment, axisSegment] : pairs) {
        for (int end = 0; end < 2; ++end) {
            const SceneVertex& g = g_gridVertices[2 * gridSegment + end];
            const SceneVertex& a = g_axisVertices[2 * axisSegment + end];
            EXPECT_EQ(g.x, a.x);
            EXPECT_EQ(g.y, a.y);
            EXPECT_EQ(g.z, a.z);
        }
    }
}

TEST(SceneGeometry, WallsLieInTheBoxFacesWithOneShadePerAxis) {
    // Indexed by strip number, this gives the coordinate each wall holds fixed, the plane it lies
    // in, and its shade. The two walls of each axis share one colour.
    const struct {
        int axis;  // 0 x, 1 y, 2 z
        float plane;
        std::uint32_t color;
    } walls[] = {
        {1, -32, 0xFF909090u}, {1, 32, 0xFF909090u},  {0, -32, 0xFF606060u},
        {0, 32, 0xFF606060u},  {2, -32, 0xFF505050u}, {2, 32, 0xFF505050u},
    };
    for (int s = 0; s < kWallCount; ++s) {
        SCOPED_TRACE(s);
        // The bounds start beyond any coordinate the box can hold, so the first vertex sets them.
        float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
        for (const SceneVertex& v : kWallStrips[s]) {
            const float c[3] = {v.x, v.y, v.z};
            EXPECT_EQ(c[walls[s].axis], walls[s].plane);
            // The two in-plane axes are taken in cyclic order. For example, axis 1 (y) gives a = z
            // and b = x.
            const float a = c[(walls[s].axis + 1) % 3];
            const float b = c[(walls[s].axis + 2) % 3];
            minA = std::min(minA, a), maxA = std::max(maxA, a);
            minB = std::min(minB, b), maxB = std::max(maxB, b);
            EXPECT_EQ(v.w, 1.0f);
            EXPECT_EQ(v.color, walls[s].color);
        }
        // The strip covers the whole face: its first and last vertices are
        // opposite corners, and so are its second and third.
        const auto inPlane = [&](int i) {
            const SceneVertex& v = kWallStrips[s][i];
            const float c[3] = {v.x, v.y, v.z};
            return std::make_pair(c[(walls[s].axis + 1) % 3], c[(walls[s].axis + 2) % 3]);
        };
        EXPECT_NE(inPlane(0).first, inPlane(3).first);
        EXPECT_NE(inPlane(0).second, inPlane(3).second);
        EXPECT_NE(inPlane(1).first, inPlane(2).first);
        EXPECT_NE(inPlane(1).second, inPlane(2).second);
        // Vertices 0 and 1 must also differ, so the strip cannot repeat its first vertex.
        EXPECT_NE(inPlane(0), inPlane(1));
        // Together with the corner checks above, these bounds show the four vertices reach both
        // -32 and 32 along each in-plane axis.
        EXPECT_EQ(minA, -32.0f);
        EXPECT_EQ(maxA, 32.0f);
        EXPECT_EQ(minB, -32.0f);
        EXPECT_EQ(maxB, 32.0f);
    }
}

}  // namespace
