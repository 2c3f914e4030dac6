/*
 * Advances every light by one step using only scalar floats. Each light is first clamped into the
 * box, then checked against each obstacle: inside a sphere it is pushed out to the surface and its
 * velocity is reflected, and outside it its velocity loses kSpherePull along the outward
 * direction. The position before the move is then copied to both the marker vertex and the volume
 * vertex, and the position gains the final velocity. It updates the shared arrays in place, so
 * repeated calls carry on the same history.
 */
#include "plain_light_step.h"

#include <cmath>

#include "sim/light_field.h"
#include "sim/light_step.h"

void stepLightsPlain() {
    for (int i = 0; i < kLightCount; ++i) {
        float p[3] = {g_lightPosition[i].x, g_lightPosition[i].y, g_lightPosition[i].z};
        float v[3] = {g_lightVelocity[i].x, g_lightVelocity[i].y, g_lightVelocity[i].z};

        // A coordinate past either face is put back on that face and that velocity component
        // changes sign, so the move at the end of the step heads back into the box.
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] < -kBoxHalfExtent) {
                p[axis] = -kBoxHalfExtent;
                v[axis] = -v[axis];
            }
            if (p[axis] > kBoxHalfExtent) {
                p[axis] = kBoxHalfExtent;
                v[axis] = -v[axis];
            }
        }

        for (const SceneVertex& sphere : kObstacles) {
            const float centre[3] = {sphere.x, sphere.y, sphere.z};
            // The radius is half of w.
            const float radius = sphere.w / 2;
            float d[3];
            float q = 0;
            for (int axis = 0; axis < 3; ++axis) {
                d[axis] = p[axis] - centre[axis];
                q += d[axis] * d[axis];
            }
            const float l = std::sqrt(q);
            // Comparing squared distances decides inside or outside without the root; l is still
            // needed for the normal and for the pull.
            if (q < radius * radius) {
                // At the exact centre there is no direction to push along, so this sphere is
                // skipped for the light.
                if (l == 0) {
                    continue;
                }
                float n[3];
                for (int axis = 0; axis < 3; ++axis) {
                    n[axis] = d[axis] / l;
                    p[axis] = centre[axis] + radius * n[axis];
                }
                const float s = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                // With zero speed there is nothing to reflect, although the position has already
                // been moved to the surface.
                if (s == 0) {
                    continue;
                }
                float u[3];
                float along = 0;
                for (int axis = 0; axis < 3; ++axis) {
                    u[axis] = v[axis] / s;
                    along += n[axis] * u[axis];
                }
                for (int axis = 0; axis < 3; ++axis) {
                    // Reflects the unit direction about the normal and multiplies back by s, so
                    // the bounce keeps the speed; for example, u = (0,−1,0) and n = (0,1,0) give
                    // along = −1 and a new direction of (0,1,0).
                    v[axis] = (u[axis] - 2 * along * n[axis]) * s;
                }
            } else if (l > 0) {
                for (int axis = 0; axis < 3; ++axis) {
                    v[axis] -= kSpherePull * d[axis] / l;
                }
            }
        }

        // The markers and volumes take the clamped position from before this step's move.
        SceneVertex* outputs[2] = {&g_lightMarkers[i], &g_lightVolumes[i]};
        for (SceneVertex* out : outputs) {
            out->x = p[0];
            out->y = p[1];
            out->z = p[2];
        }

        // The position advances by the velocity left after every box and sphere adjustment in this
        // step.
        g_lightPosition[i].x = p[0] + v[0];
        g_lightPosition[i].y = p[1] + v[1];
        g_lightPosition[i].z = p[2] + v[2];
        g_lightVelocity[i].x = v[0];
        g_lightVelocity[i].y = v[1];
        g_lightVelocity[i].z = v[2];
    }
}
