// Whether start-up generated the light field: every generated light has a
// colour with alpha 0xFF, while the arrays start zero-filled.
#pragma once

#include "sim/light_field.h"

namespace lightstate {

inline bool generated() {
    for (int i = 0; i < kLightCount; ++i) {
        if ((g_lightVolumes[i].color >> 24) != 0xFFu || (g_lightMarkers[i].color >> 24) != 0xFFu) return false;
    }
    return true;
}

inline bool untouched() {
    for (int i = 0; i < kLightCount; ++i) {
        const LightVector& p = g_lightPosition[i];
        const LightVector& v = g_lightVelocity[i];
        if (p.x != 0 || p.y != 0 || p.z != 0 || v.x != 0 || v.y != 0 || v.z != 0) return false;
        if (g_lightVolumes[i].color != 0 || g_lightMarkers[i].color != 0) return false;
    }
    return true;
}

}  // namespace lightstate
