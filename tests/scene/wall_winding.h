// How a wall strip winds on screen under a world-view-projection matrix, the
// way Direct3D decides front faces: positions divided by w, y pointing down,
// clockwise on screen is the front.
#pragma once

#include "platform/api/d3dx9_api.h"
#include "sim/scene_vertex.h"

enum class ScreenWinding { Clockwise, CounterClockwise, Mixed };

inline ScreenWinding stripWinding(const D3DXMATRIX& wvp, const SceneVertex (&strip)[4]) {
    float sx[4];
    float sy[4];
    for (int i = 0; i < 4; ++i) {
        const float p[4] = {strip[i].x, strip[i].y, strip[i].z, 1.0f};
        float clip[4] = {};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                clip[c] += p[r] * wvp(r, c);
            }
        }
        sx[i] = clip[0] / clip[3];
        sy[i] = -clip[1] / clip[3];
    }
    // A strip's triangles are (0, 1, 2) and (1, 3, 2): the second is taken
    // with its first two vertices swapped so both wind alike.
    const auto cross = [&](int a, int b, int c) {
        return (sx[b] - sx[a]) * (sy[c] - sy[a]) - (sy[b] - sy[a]) * (sx[c] - sx[a]);
    };
    const float first = cross(0, 1, 2);
    const float second = cross(1, 3, 2);
    // With y down, a positive cross product turns clockwise.
    if (first > 0.0f && second > 0.0f) {
        return ScreenWinding::Clockwise;
    }
    if (first < 0.0f && second < 0.0f) {
        return ScreenWinding::CounterClockwise;
    }
    return ScreenWinding::Mixed;
}
