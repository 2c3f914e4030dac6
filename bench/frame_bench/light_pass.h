// The frame's lighting-pass draws on their own: the fixed light and then the
// 2048 light volumes as point sprites, under the states the frame sets for
// them, with any effect's pass. Used after a whole frame, when the depth
// buffer and the float buffer still hold that frame's walls and spheres.
#pragma once

#include <optional>

#include "bench/frame_bench/clocks.h"
#include "platform/api/d3dx9_api.h"

// Hands the current rotation's camera parameters to an effect, as the
// frame's camera step does, without turning the scene any further.
void setCameraParameters(ID3DXEffect* effect);

// Draws the lighting pass's two point lists with `effect`'s pass `pass`:
// the current camera parameters, render target 1 unbound, depth test and
// writes off, additive blending (SRCALPHA, ONE), the float buffer as
// "Texture", then the pass's own states.
// depthFunction, when given, replaces the pass's depth comparison (for
// counting every fragment the sprites cover). Afterwards the states are those
// a frame ends with, so the next frame starts as it always does.
void drawLightVolumes(ID3DXEffect* effect, unsigned pass, IDirect3DTexture9* floatBuffer,
                      std::optional<DWORD> depthFunction = std::nullopt);

// The time of drawLightVolumes from an idle device to the end of the
// device's work (glFinish before and after).
PassTime timeLightVolumes(ID3DXEffect* effect, unsigned pass, IDirect3DTexture9* floatBuffer);

// The fragments of drawLightVolumes that pass the depth test (an occlusion
// query); not timed.
unsigned long long countLightFragments(ID3DXEffect* effect, unsigned pass, IDirect3DTexture9* floatBuffer,
                                       std::optional<DWORD> depthFunction = std::nullopt);
