// The frame's stretches one by one: an effect that forwards every call to
// the frame's own effect and drains the device (glFinish) where a pass
// begins and ends, so that the walls, the spheres, the lighting pass's
// set-up (the min/max pyramid) and its draws, the markers, the lines and the
// frame's opening and closing are each timed on their own. The drains cost
// llvmpipe extra flushes, so the stretches add up to a little more than a
// frame drawn without them.
#pragma once

#include <array>
#include <cstddef>

#include "bench/frame_bench/clocks.h"
#include "bench/frame_bench/samples.h"
#include "platform/api/d3dx9_api.h"

// The stretches of a frame, in the order it draws them.
enum class Stretch : std::size_t {
    Opening,        // BeginScene to the walls' BeginPass: target bound, cleared, camera set
    Walls,          // pass 2's draws
    Spheres,        // between the walls and the spheres' EndPass: pass 1's five sprites
    LightingSetUp,  // target 1 unbound, states, "Texture", BeginPass(3): the pyramid
    Lighting,       // pass 3's draws: the decisions, the fixed light and 2048 volumes
    Markers,        // between pass 3 and pass 1's EndPass: 2048 marker sprites
    Lines,          // pass 0: grid and axes
    Closing,        // End and EndScene
    Present,
    Count
};

const char* stretchName(Stretch stretch);

struct StretchSamples {
    std::array<Samples, static_cast<std::size_t>(Stretch::Count)> wall;
    std::array<Samples, static_cast<std::size_t>(Stretch::Count)> cpu;
    // Frames whose passes did not come in the order the stretches assume;
    // none of their times is kept.
    int unmatchedFrames = 0;
};

// Draws one frame (stepLights, drawFrame, Present) with the application's effect
// wrapped, and adds each stretch's time to `samples`.
void timeStretches(StretchSamples& samples);
