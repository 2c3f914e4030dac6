// The frame's lighting pass on its own, timed or counted: the fixed light and
// then the 2048 light volumes, drawn by the scene's own lighting steps
// (scene/frame_passes.h) with the demo's effect or one with the same passes
// (the fill-limit effect). Used after a whole frame, when the depth buffer
// and the float buffer still hold that frame's walls and spheres.
#pragma once

#include <optional>

#include "bench/frame_bench/clocks.h"
#include "platform/api/d3dx9_api.h"

// How the lighting pass runs on its own.
struct LightingRun {
    // Replaces the pass's own depth comparison when given (D3DCMP_ALWAYS:
    // no depth test, every fragment the sprites cover counts).
    std::optional<DWORD> depthFunction;
    // Whether the effect may skip lights it proves dark (the platform's
    // effect culling); off, every light's sprite covers its whole sphere.
    bool culling = true;
};

// The lighting pass as the frame runs it, with `effect`, in a scene of its
// own: the current camera, the lighting phase (render target 1 unbound, the
// lighting states, the float buffer as "Texture"), the effect's lighting
// pass. Afterwards the states are those a frame ends with, and culling is on
// again, so the next frame starts as it always does.
void drawLightingPassAlone(ID3DXEffect* effect, IDirect3DTexture9* floatBuffer, const LightingRun& run = {});

// The time of drawLightingPassAlone from an idle device to the end of the
// device's work (glFinish before and after).
PassTime timeLightingPass(ID3DXEffect* effect, IDirect3DTexture9* floatBuffer, const LightingRun& run = {});

// The fragments of drawLightingPassAlone that pass the depth test (an
// occlusion query); not timed.
unsigned long long countLightingFragments(ID3DXEffect* effect, IDirect3DTexture9* floatBuffer,
                                          const LightingRun& run = {});
