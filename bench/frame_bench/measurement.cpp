#include "bench/frame_bench/measurement.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/main_app.h"
#include "app/main_window.h"
#include "bench/frame_bench/coverage.h"
#include "bench/frame_bench/light_pass.h"
#include "gfx/render.h"
#include "platform/gl/gl_readback.h"
#include "scene/camera.h"
#include "scene/frame_passes.h"
#include "scene/scene_geometry.h"
#include "sim/light_field.h"
#include "sim/light_step.h"

namespace {

// One frame as the application draws it (stepLights, drawFrame, Present),
// with the device drained after the drawing calls and after Present so that
// each phase is timed on its own.
void timePhases(PhaseSamples& samples) {
    const Mark start = markNow();
    stepLights();
    const Mark stepped = markNow();
    const double threadBefore = threadCpuMilliseconds();
    drawFrame(g_main.game.vertexDecl, g_main.game.floatBuffer);
    const double threadAfter = threadCpuMilliseconds();
    const Mark submitted = markNow();
    glFinish();
    const Mark drawn = markNow();
    g_render.device->Present(NULL, NULL, NULL, NULL);
    glFinish();
    const Mark presented = markNow();

    samples.step.add(between(start, stepped));
    samples.submission.add(between(stepped, submitted));
    samples.submissionThreadCpu.add(threadAfter - threadBefore);
    samples.gpu.add(between(submitted, drawn));
    samples.present.add(between(drawn, presented));
}

// The naive fill limit: every light's whole sprite in a constant colour,
// nothing culled and no depth test.
constexpr LightingRun kNaive = {D3DCMP_ALWAYS, false};

// The lighting pass and its two fill limits on the frame just drawn, in an
// order the frame's number turns, so that none always goes first.
void timeLightingAgainstFill(int frame, ID3DXEffect* fill, PhaseSamples& samples) {
    IDirect3DTexture9* floatBuffer = g_main.game.floatBuffer;
    PassTime lighting;
    PassTime fillLimit;
    PassTime naiveFill;
    for (int turn = 0; turn < 3; ++turn) {
        switch ((frame + turn) % 3) {
        case 0:
            lighting = timeLightingPass(g_render.effect, floatBuffer);
            break;
        case 1:
            fillLimit = timeLightingPass(fill, floatBuffer);
            break;
        default:
            naiveFill = timeLightingPass(fill, floatBuffer, kNaive);
            break;
        }
    }
    samples.lighting.add(lighting);
    samples.fill.add(fillLimit);
    samples.naiveFill.add(naiveFill);
    samples.ratio.add({lighting.wall / fillLimit.wall, lighting.cpu / fillLimit.cpu});
    samples.naiveRatio.add({lighting.wall / naiveFill.wall, lighting.cpu / naiveFill.cpu});
}

void sampleCoverage(ID3DXEffect* fill, CoverageSamples& samples) {
    IDirect3DTexture9* floatBuffer = g_main.game.floatBuffer;
    const unsigned long long rasterised = countLightingFragments(fill, floatBuffer, {D3DCMP_ALWAYS, true});
    const unsigned long long naiveRasterised = countLightingFragments(fill, floatBuffer, kNaive);
    const unsigned long long passing = countLightingFragments(fill, floatBuffer);
    const unsigned long long lightingPassing = countLightingFragments(g_render.effect, floatBuffer);
    if (passing != lightingPassing) {
        samples.queriesAgree = false;
    }
    samples.rasterised.add(static_cast<double>(rasterised));
    samples.naiveRasterised.add(static_cast<double>(naiveRasterised));
    samples.depthPassing.add(static_cast<double>(passing));

    std::vector<float> depth;
    UINT width = 0;
    UINT height = 0;
    if (!glplatform::readFloatTexture(floatBuffer, depth, width, height)) {
        return;
    }
    std::vector<SceneVertex> lights(1, kFixedLight);
    lights.insert(lights.end(), g_lightVolumes, g_lightVolumes + kLightCount);
    const CameraMatrices camera = buildCameraMatrices(g_angleX, g_angleY);
    const LightCoverage coverage =
        measureLightCoverage(lights, camera.worldView, camera.projection, depth, width, height, kNearPlane);
    samples.silhouette.add(static_cast<double>(coverage.silhouettePixels));
    samples.lit.add(static_cast<double>(coverage.litPixels));
    samples.inFront.add(static_cast<double>(coverage.inFrontPixels));
    samples.behind.add(static_cast<double>(coverage.behindPixels));
    samples.lightsOnScreen.add(coverage.lightsOnScreen);
    samples.lightsLighting.add(coverage.lightsLighting);
    samples.silhouetteOfLighting.add(static_cast<double>(coverage.silhouettePixelsOfLighting));
}

}  // namespace

std::string loadAverage() {
    double loads[3] = {};
    if (getloadavg(loads, 3) != 3) {
        return "unknown";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", loads[0], loads[1], loads[2]);
    return text;
}

bool runMeasurements(const BenchOptions& options, ID3DXEffect* fill, BenchResults& results) {
    results.loadAtStart = loadAverage();
    for (int frame = 0; frame < options.warmup; ++frame) {
        if (!dispatchWaitingMessages()) {
            return false;
        }
        g_main.frame();
    }

    // The frame rate: whole frames back to back, as the demo runs them.
    glFinish();
    const Clock::time_point loopStart = Clock::now();
    for (int frame = 0; frame < options.frames; ++frame) {
        if (!dispatchWaitingMessages()) {
            return false;
        }
        const Mark start = markNow();
        g_main.frame();
        results.frames.add(between(start, markNow()));
    }
    results.frameLoopMilliseconds = millisecondsBetween(loopStart, Clock::now());

    // Phase by phase; after each frame the lighting pass and the fill limit
    // run on that frame's own depth and float buffers.
    for (int frame = 0; frame < options.phaseFrames; ++frame) {
        if (!dispatchWaitingMessages()) {
            return false;
        }
        timePhases(results.phases);
        timeLightingAgainstFill(frame, fill, results.phases);
        timeStretches(results.stretches);
        if (frame % options.coverageEvery == options.coverageEvery / 2) {
            sampleCoverage(fill, results.coverage);
        }
    }
    results.loadAtEnd = loadAverage();
    return true;
}
