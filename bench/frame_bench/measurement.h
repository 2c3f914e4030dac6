// The benchmark's measurements on a running application: whole frames back
// to back, then frames phase by phase, each followed by the lighting pass
// and its fill limit on their own, and now and then the fragment coverage.
#pragma once

#include <string>

#include "bench/frame_bench/clocks.h"
#include "bench/frame_bench/options.h"
#include "bench/frame_bench/pass_timer.h"
#include "bench/frame_bench/samples.h"
#include "platform/api/d3dx9_api.h"

struct TimeSamples {
    Samples wall;
    Samples cpu;

    void add(const PassTime& time) {
        wall.add(time.wall);
        cpu.add(time.cpu);
    }
};

struct PhaseSamples {
    TimeSamples step;
    TimeSamples submission;
    Samples submissionThreadCpu;  // the submitting thread alone
    TimeSamples gpu;
    TimeSamples present;
    TimeSamples lighting;
    TimeSamples fill;        // the sprites the lighting pass draws, in a constant colour
    TimeSamples naiveFill;   // every light's whole sprite, constant colour, no culling, no depth test
    TimeSamples ratio;       // lighting / fill, each frame's own pair
    TimeSamples naiveRatio;  // lighting / naive fill, each frame's own pair
};

// Fragment counts per frame of the fixed light and the 2048 volumes.
struct CoverageSamples {
    Samples rasterised;       // fragments of the sprites drawn, with the depth test off (GPU query)
    Samples naiveRasterised;  // the same without culling: every light's whole sprite (GPU query)
    Samples depthPassing;     // fragments passing the lighting pass's depth test (GPU query)
    Samples silhouette;       // pixels inside the lights' projected spheres (CPU)
    Samples lit;              // pixels whose surface lies inside a light's sphere (CPU)
    Samples inFront;          // surface in front of the sphere (CPU)
    Samples behind;           // behind the sphere, short of the plane of its far side (CPU)
    Samples lightsOnScreen;
    Samples lightsLighting;
    Samples silhouetteOfLighting;  // silhouette pixels of the lights that light something
    bool queriesAgree = true;      // lighting pass and fill pass pass the same fragments
};

struct BenchResults {
    std::string loadAtStart;
    std::string loadAtEnd;
    TimeSamples frames;
    double frameLoopMilliseconds = 0.0;
    PhaseSamples phases;
    StretchSamples stretches;  // the frame's passes one by one, each drained
    CoverageSamples coverage;
};

// Runs every measurement; `fill` is the fill-limit effect, whose lighting
// pass has a constant colour: with culling it gives the fill limit of the
// sprites the lighting pass draws, without culling and depth test the naive
// fill limit of every light's whole sprite. False when the window was closed
// during the run.
bool runMeasurements(const BenchOptions& options, ID3DXEffect* fill, BenchResults& results);

// The load average of the machine, as "1-minute 5-minute 15-minute".
std::string loadAverage();
