// Process-wide settings of the GL device for tools that run the
// system without a person watching (the capture tool, benchmarks). The demo
// never sets them, so it runs exactly as its own calls ask.
#pragma once

#include <optional>

namespace glplatform {

// Every device created from now on uses this swap interval (0: no vsync,
// 1: wait for the retrace) whatever its PresentationInterval asks for.
void setSwapIntervalOverride(int interval);
// Back to the swap interval that PresentationInterval gives.
void clearSwapIntervalOverride();
// The override in force, if any.
std::optional<int> swapIntervalOverride();

// Whether effects may skip what they can prove invisible: the built-in
// vd_Culling that every effect stage sees (effect_file.h). Switched off, an
// effect draws everything, so that a test can compare the pictures. On by
// default; read at every draw.
void setEffectCulling(bool enabled);
bool effectCulling();

}  // namespace glplatform
