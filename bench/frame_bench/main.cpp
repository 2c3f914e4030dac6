// frame_bench: the demo's whole frame at 640 x 480 with its 2048 lights, in a
// hidden window without vsync, on whatever OpenGL the display offers. Prints
// the frame rate, the time of each phase of a frame, and the lighting pass
// against its fill limit (the same sprites with a constant colour), all from
// one run. Run it under a display, e.g. scripts/with_xvfb.sh.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/main_app.h"
#include "app/main_window.h"
#include "bench/frame_bench/fill_effect.h"
#include "bench/frame_bench/measurement.h"
#include "bench/frame_bench/options.h"
#include "bench/frame_bench/report.h"
#include "gfx/render.h"
#include "platform/api/effect_names.h"
#include "platform/sdl_gl/platform_options.h"

namespace {

constexpr const char* kProgram = "frame_bench";

// On the started application: the fill-limit effect, the measurements and
// the report. False when the fill-limit effect cannot be made.
bool benchmarkRunningApplication(const BenchOptions& options) {
    std::string error;
    ID3DXEffect* fill =
        createFillEffect(g_render.device, effect::kFileName, effect::kTechnique, effect::kPassLighting, error);
    if (fill == nullptr) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return false;
    }
    printEnvironment(options);
    BenchResults results;
    if (runMeasurements(options, fill, results)) {
        printResults(results);
    } else {
        std::fprintf(stderr, "%s: the window was closed during the run\n", kProgram);
    }
    fill->Release();
    return true;
}

}  // namespace

// Exit code 0 for every run that ends with a message, a missing display or
// OpenGL 3.3 included; 1 only when the fill-limit effect cannot be derived
// from an effect the application itself loaded.
int main(int argc, char** argv) {
    BenchOptions options;
    options.effectDirectory = VANDRETH_EFFECT_DIR;
    std::string error;
    switch (parseBenchOptions(argc, argv, options, error)) {
    case CommandLineAction::Help:
        std::fputs(benchUsage(kProgram, VANDRETH_EFFECT_DIR).c_str(), stdout);
        return 0;
    case CommandLineAction::Fail:
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), benchUsage(kProgram, VANDRETH_EFFECT_DIR).c_str());
        return 0;
    case CommandLineAction::Run:
        break;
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
        std::fprintf(stderr, "%s: no window, so no usable display. Run it under one, e.g. scripts/with_xvfb.sh %s\n",
                     kProgram, kProgram);
        UnregisterClassA(kMainWindowClassName, instance);
        return 0;
    }
    // Never shown: the device draws into its own back buffer either way.
    g_main.hwnd = window;
    int exitCode = 0;
    if (!g_main.init(kClientWidth, kClientHeight, true)) {
        std::fprintf(stderr,
                     "%s: the application did not start: no OpenGL 3.3 device, or the effect failed to load "
                     "(the message above says which)\n",
                     kProgram);
    } else if (!benchmarkRunningApplication(options)) {
        exitCode = 1;
    }
    g_main.release();
    DestroyWindow(window);
    UnregisterClassA(kMainWindowClassName, instance);
    return exitCode;
}
