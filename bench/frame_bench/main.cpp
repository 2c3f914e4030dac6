// frame_bench: the demo's whole frame at 640 x 480 with its 2048 lights, in a
// hidden window without vsync, on whatever OpenGL the display offers. Prints
// the frame rate, the time of each phase of a frame, and the lighting pass
// against its fill limit (the same sprites with a constant colour), all from
// one run. Run it under a display, e.g. scripts/with_xvfb.sh.
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "app/main_window.h"
#include "bench/frame_bench/coverage.h"
#include "bench/frame_bench/fill_effect.h"
#include "bench/frame_bench/light_pass.h"
#include "bench/frame_bench/samples.h"
#include "gfx/effect_names.h"
#include "gfx/render.h"
#include "platform/sdl_gl/gl_readback.h"
#include "platform/sdl_gl/platform_options.h"
#include "scene/camera.h"
#include "scene/frame_passes.h"
#include "scene/scene_geometry.h"
#include "sim/light_field.h"
#include "sim/light_step.h"

namespace {

constexpr const char* kProgram = "frame_bench";
constexpr unsigned kFillPass = 0;
constexpr DWORD kCompareAlways = 8;
// Targets for this machine.
constexpr double kTargetFramesPerSecond = 100.0;
constexpr double kTargetFillRatio = 1.25;

using Clock = std::chrono::steady_clock;

struct Options {
    int warmup = 300;
    int frames = 400;
    int phaseFrames = 300;
    int coverageEvery = 50;
    std::string effectDirectory = VANDRETH_EFFECT_DIR;
};

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: %s [--warmup N] [--frames N] [--phase-frames N] [--effect-dir DIR]\n"
                 "  --warmup N        frames drawn before any measurement (default 300)\n"
                 "  --frames N        whole frames timed for the frame rate (default 400)\n"
                 "  --phase-frames N  frames timed phase by phase, each followed by the lighting\n"
                 "                    pass and its fill limit on their own (default 300)\n"
                 "  --effect-dir DIR  directory holding shader.bin (default %s)\n"
                 "Needs a display with OpenGL 3.3, e.g. scripts/with_xvfb.sh %s\n",
                 kProgram, VANDRETH_EFFECT_DIR, kProgram);
}

bool parseCount(const char* text, int minimum, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < minimum || parsed > 1000000) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// False, with a message, for a command line it cannot use; `help` is set
// when only the usage was asked for.
bool parseOptions(int argc, char** argv, Options& options, bool& help) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            help = true;
            return true;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s needs a value\n", kProgram, name.c_str());
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (name == "--warmup") {
            ok = parseCount(value, 0, options.warmup);
        } else if (name == "--frames") {
            ok = parseCount(value, 1, options.frames);
        } else if (name == "--phase-frames") {
            ok = parseCount(value, 1, options.phaseFrames);
        } else if (name == "--effect-dir") {
            options.effectDirectory = value;
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", kProgram, name.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "%s: %s: not a usable count: %s\n", kProgram, name.c_str(), value);
            return false;
        }
    }
    return true;
}

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

std::string loadAverage() {
    double loads[3] = {};
    if (getloadavg(loads, 3) != 3) {
        return "unknown";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", loads[0], loads[1], loads[2]);
    return text;
}

const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "(unknown)";
}

// Hands waiting messages to the window procedure, as the demo's loop does
// between frames. False once the quit message has come.
bool dispatchWaitingMessages() {
    MSG msg = {};
    while (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        if (!GetMessageA(&msg, NULL, 0, 0)) {
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

struct PhaseSamples {
    Samples step;
    Samples submission;
    Samples submissionCpu;
    Samples gpu;
    Samples present;
    Samples lighting;
    Samples fill;
    Samples ratio;  // lighting / fill, each frame's pair
};

struct CoverageSamples {
    Samples rasterised;      // fragments of the sprites, depth test off
    Samples depthPassing;    // fragments that pass the pass's depth test
    Samples silhouette;      // pixels inside the lights' projected spheres
    Samples lit;             // pixels whose surface lies inside a light's sphere
    Samples lightsOnScreen;
    Samples lightsLighting;
    Samples silhouetteOfLighting;  // silhouette pixels of the lights that light something
    bool queriesAgree = true;  // the lighting pass and the fill pass pass the same fragments
};

void printSpread(const char* label, const Samples& samples, const char* unit = "ms") {
    std::printf("  %-34s %8.3f %s   (p10 %.3f, p90 %.3f)\n", label, samples.median(), unit, samples.percentile(0.1),
                samples.percentile(0.9));
}

// One frame as the application draws it (stepLights, drawFrame, Present),
// with the device drained after the drawing calls and after Present so that
// each phase is timed on its own.
void timePhases(PhaseSamples& samples) {
    const Clock::time_point start = Clock::now();
    stepLights();
    const Clock::time_point stepped = Clock::now();
    const double cpuBefore = threadCpuMilliseconds();
    drawFrame(g_main.game.vertexDecl, g_main.game.floatBuffer);
    const double cpuAfter = threadCpuMilliseconds();
    const Clock::time_point submitted = Clock::now();
    glFinish();
    const Clock::time_point drawn = Clock::now();
    g_render.device->Present(NULL, NULL, NULL, NULL);
    glFinish();
    const Clock::time_point presented = Clock::now();

    samples.step.add(millisecondsBetween(start, stepped));
    samples.submission.add(millisecondsBetween(stepped, submitted));
    samples.submissionCpu.add(cpuAfter - cpuBefore);
    samples.gpu.add(millisecondsBetween(submitted, drawn));
    samples.present.add(millisecondsBetween(drawn, presented));
}

void measureCoverage(ID3DXEffect* fill, CoverageSamples& samples) {
    IDirect3DTexture9* floatBuffer = g_main.game.floatBuffer;
    const unsigned long long rasterised = countLightFragments(fill, kFillPass, floatBuffer, kCompareAlways);
    const unsigned long long passing = countLightFragments(fill, kFillPass, floatBuffer);
    const unsigned long long lightingPassing =
        countLightFragments(g_render.effect, effect::kPassLighting, floatBuffer);
    if (passing != lightingPassing) {
        samples.queriesAgree = false;
    }
    samples.rasterised.add(static_cast<double>(rasterised));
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
        measureLightCoverage(lights, camera.worldView, camera.projection, depth, width, height);
    samples.silhouette.add(static_cast<double>(coverage.silhouettePixels));
    samples.lit.add(static_cast<double>(coverage.litPixels));
    samples.lightsOnScreen.add(coverage.lightsOnScreen);
    samples.lightsLighting.add(coverage.lightsLighting);
    samples.silhouetteOfLighting.add(static_cast<double>(coverage.silhouettePixelsOfLighting));
}

// Everything measured once the application is running. False when the
// window was closed under it.
bool measure(const Options& options, ID3DXEffect* fill) {
    std::printf("GL renderer: %s\nGL version:  %s\n", glText(GL_RENDERER), glText(GL_VERSION));
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("LP_NUM_THREADS: %s; processors online: %ld\n", threads != nullptr ? threads : "(unset)",
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("load average at start: %s\n", loadAverage().c_str());
    std::printf("640 x 480, %d lights, vsync off; warm-up %d frames\n\n", kLightCount, options.warmup);
    std::fflush(stdout);

    for (int frame = 0; frame < options.warmup; ++frame) {
        if (!dispatchWaitingMessages()) {
            return false;
        }
        g_main.frame();
    }

    // The frame rate: whole frames back to back, as the demo runs them.
    Samples frameTimes;
    glFinish();
    const Clock::time_point loopStart = Clock::now();
    for (int frame = 0; frame < options.frames; ++frame) {
        if (!dispatchWaitingMessages()) {
            return false;
        }
        const Clock::time_point start = Clock::now();
        g_main.frame();
        frameTimes.add(millisecondsBetween(start, Clock::now()));
    }
    const double loopMilliseconds = millisecondsBetween(loopStart, Clock::now());

    // Phase by phase, then the lighting pass and the fill limit on the
    // frame's own depth and float buffers, in alternating order.
    PhaseSamples phases;
    CoverageSamples coverage;
    for (int frame = 0; frame < options.phaseFrames; ++frame) {
        if (!dispatchWaitingMessages()) {
            return false;
        }
        timePhases(phases);
        double lighting = 0.0;
        double fillLimit = 0.0;
        if (frame % 2 == 0) {
            lighting = timeLightVolumes(g_render.effect, effect::kPassLighting, g_main.game.floatBuffer);
            fillLimit = timeLightVolumes(fill, kFillPass, g_main.game.floatBuffer);
        } else {
            fillLimit = timeLightVolumes(fill, kFillPass, g_main.game.floatBuffer);
            lighting = timeLightVolumes(g_render.effect, effect::kPassLighting, g_main.game.floatBuffer);
        }
        phases.lighting.add(lighting);
        phases.fill.add(fillLimit);
        phases.ratio.add(lighting / fillLimit);
        if (frame % options.coverageEvery == options.coverageEvery / 2) {
            measureCoverage(fill, coverage);
        }
    }
    const std::string loadAtEnd = loadAverage();

    const double frameMedian = frameTimes.median();
    std::printf("Full frame (g_main.frame(): step + draw + Present), %zu frames:\n", frameTimes.count());
    printSpread("frame time", frameTimes);
    std::printf("  %-34s %8.1f frames/s (median); %.1f frames/s over the whole loop\n\n", "frame rate",
                1000.0 / frameMedian, 1000.0 * static_cast<double>(frameTimes.count()) / loopMilliseconds);

    std::printf("Phases, %zu frames, each phase drained with glFinish:\n", phases.step.count());
    printSpread("motion step (stepLights)", phases.step);
    printSpread("submission (drawFrame), wall", phases.submission);
    printSpread("submission (drawFrame), thread CPU", phases.submissionCpu);
    printSpread("GPU work (glFinish after drawFrame)", phases.gpu);
    printSpread("Present (+ glFinish)", phases.present);
    const double phaseSum = phases.step.median() + phases.submission.median() + phases.gpu.median() +
                            phases.present.median();
    std::printf("  %-34s %8.3f ms = %.1f frames/s\n\n", "sum of the phase medians", phaseSum, 1000.0 / phaseSum);

    std::printf("Lighting pass against its fill limit (fixed light + %d volumes, same states), same frames:\n",
                kLightCount);
    printSpread("lighting pass (effect pass 3)", phases.lighting);
    printSpread("fill limit (constant colour)", phases.fill);
    printSpread("ratio lighting / fill, per frame", phases.ratio, "x");
    std::printf("  %-34s %8.3f x\n\n", "ratio of the medians", phases.lighting.median() / phases.fill.median());

    if (!coverage.rasterised.empty()) {
        const double rasterised = coverage.rasterised.mean();
        const double passing = coverage.depthPassing.mean();
        std::printf("Coverage, mean of %zu sampled frames (fragments per frame):\n", coverage.rasterised.count());
        std::printf("  %-34s %10.0f\n", "rasterised (depth test off)", rasterised);
        std::printf("  %-34s %10.0f  (%.1f %% of rasterised)\n", "passing the depth test", passing,
                    100.0 * passing / rasterised);
        if (!coverage.silhouette.empty()) {
            const double silhouette = coverage.silhouette.mean();
            const double lit = coverage.lit.mean();
            std::printf("  %-34s %10.0f  (rasterised / this = %.3f)\n", "inside the projected spheres", silhouette,
                        rasterised / silhouette);
            std::printf("  %-34s %10.0f  (%.1f %% of those passing the depth test)\n",
                        "lit (surface inside a sphere)", lit, 100.0 * lit / passing);
            std::printf("  %-34s %10.0f  of %d\n", "lights on screen", coverage.lightsOnScreen.mean(), kLightCount + 1);
            std::printf("  %-34s %10.0f  (their spheres cover %.0f pixels, %.1f %% of all)\n",
                        "lights lighting any pixel", coverage.lightsLighting.mean(),
                        coverage.silhouetteOfLighting.mean(),
                        100.0 * coverage.silhouetteOfLighting.mean() / silhouette);
        }
        const double fillNs = phases.fill.median() * 1e6 / rasterised;
        const double shadeNs = (phases.lighting.median() - phases.fill.median()) * 1e6 / passing;
        std::printf("  %-34s %10.2f ns per rasterised fragment\n", "fill limit", fillNs);
        std::printf("  %-34s %10.2f ns per fragment passing the depth test\n", "lighting shading beyond fill",
                    shadeNs);
        if (!coverage.queriesAgree) {
            std::printf("  note: the lighting pass and the fill pass passed different fragment counts\n");
        }
        std::printf("\n");
    }

    const double framesPerSecond = 1000.0 / frameMedian;
    const double ratio = phases.ratio.median();
    std::printf("Targets:\n");
    std::printf("  full frame >= %.0f frames/s: %s (%.1f)\n", kTargetFramesPerSecond,
                framesPerSecond >= kTargetFramesPerSecond ? "met" : "MISSED", framesPerSecond);
    std::printf("  lighting pass <= %.2f x fill limit: %s (%.3f)\n", kTargetFillRatio,
                ratio <= kTargetFillRatio ? "met" : "MISSED", ratio);
    std::printf("load average at end: %s\n", loadAtEnd.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (!parseOptions(argc, argv, options, help)) {
        printUsage(stderr);
        return 0;
    }
    if (help) {
        printUsage(stdout);
        return 0;
    }
    // The system loads its effect from the current directory.
    if (chdir(options.effectDirectory.c_str()) != 0 || access(effect::kFileName, R_OK) != 0) {
        std::fprintf(stderr, "%s: no readable %s in %s\n", kProgram, effect::kFileName,
                     options.effectDirectory.c_str());
        return 0;
    }

    // Unattended: frames as fast as they come, and boxes as text.
    glplatform::setSwapIntervalOverride(0);
    glplatform::setMessageBoxesToStandardError(true);

    HINSTANCE instance = NULL;
    if (!registerMainWindowClass(instance)) {
        std::fprintf(stderr, "%s: the window class could not be registered\n", kProgram);
        return 0;
    }
    HWND window = createMainWindow(instance);
    if (window == NULL) {
        std::fprintf(stderr,
                     "%s: no window: no usable display. Run it under a display, e.g. scripts/with_xvfb.sh %s\n",
                     kProgram, kProgram);
        UnregisterClassA(kMainWindowClassName, instance);
        return 0;
    }
    // Never shown: the device draws into its own back buffer either way.
    g_main.hwnd = window;
    int exitCode = 0;
    if (!g_main.init(kClientWidth, kClientHeight, true)) {
        std::fprintf(stderr, "%s: the application did not start (OpenGL 3.3 or the effect; the message above says "
                             "which)\n", kProgram);
    } else {
        std::string error;
        ID3DXEffect* fill =
            createFillEffect(g_render.device, effect::kFileName, effect::kTechnique, effect::kPassLighting, error);
        if (fill == nullptr) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            exitCode = 1;
        } else {
            if (!measure(options, fill)) {
                std::fprintf(stderr, "%s: the window was closed during the run\n", kProgram);
            }
            fill->Release();
        }
    }
    g_main.release();
    DestroyWindow(window);
    UnregisterClassA(kMainWindowClassName, instance);
    return exitCode;
}
