// frame_bench: the demo's whole frame at 640 x 480 with its 2048 lights, in a
// hidden window without vsync, on whatever OpenGL the display offers. Prints
// the frame rate, the time of each phase and each pass of a frame, and the
// lighting pass against its fill limit (the same sprites with a constant colour), all from
// one run. Run it under a display, e.g. scripts/with_xvfb.sh.
//
// The files, each one part:
//   options      the command line (read as every tool reads it, tools/command_line)
//   main         the effect checked, the application started headless
//                (tools/headless), the fill-limit effect, measurements, report
//   measurement  what is run and sampled: whole frames, phases, the lighting
//                pass against its fill limit, coverage
//   light_pass   the scene's own lighting pass on its own, timed or counted
//   pass_timer   a frame's passes one by one (the effect wrapped, drained at
//                every pass)
//   fill_effect  the fill-limit effect, derived from the demo's effect
//   coverage     the pixels the lights could and do light, on the CPU
//   clocks, samples  wall and CPU clocks; series and their medians
//   report       the printed figures and targets
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/frame_bench/fill_effect.h"
#include "bench/frame_bench/measurement.h"
#include "bench/frame_bench/options.h"
#include "bench/frame_bench/report.h"
#include "gfx/render.h"
#include "platform/api/effect_names.h"
#include "platform/sdl_gl/process_start.h"
#include "tools/command_line/command_line.h"
#include "tools/headless/effect_location.h"
#include "tools/headless/headless_app.h"

namespace {

// On the started application: the fill-limit effect, the measurements and
// the report. False, with the reason in `error`, when the fill-limit effect
// cannot be made or the window was closed during the run.
bool benchmarkRunningApplication(const BenchOptions& options, std::string& error) {
    ID3DXEffect* fill =
        createFillEffect(g_render.device, effect::kFileName, effect::kTechnique, effect::kPassLighting, error);
    if (fill == nullptr) {
        error = "the fill-limit effect: " + error;
        return false;
    }
    printEnvironment(options);
    BenchResults results;
    const bool measured = runMeasurements(options, fill, results);
    if (measured) {
        printResults(results);
    } else {
        error = "the window was closed during the run";
    }
    fill->Release();
    return measured;
}

}  // namespace

// A signal ends the measurement at once; its figures are incomplete.
constexpr sdlgl::TerminationPolicy kStoppedRun = {std::chrono::milliseconds(0), toolcli::kExitFailed,
                                                  "frame_bench: stopped by a signal before the run was done\n"};

int main(int argc, char** argv) {
    sdlgl::startProcess(kStoppedRun);
    const std::string program = toolcli::programName(argc, argv, "frame_bench");
    BenchOptions options;
    options.effectDirectory = VANDRETH_EFFECT_DIR;
    std::string error;
    switch (parseBenchOptions(toolcli::argumentsOf(argc, argv), options, error)) {
    case CommandLineAction::Help:
        std::fputs(benchUsage(program, VANDRETH_EFFECT_DIR).c_str(), stdout);
        return toolcli::finishStandardOutput(program, toolcli::kExitDone);
    case CommandLineAction::Fail:
        return toolcli::usageError(program, error);
    case CommandLineAction::Run:
        break;
    }

    EffectLocation effect;
    if (!effect.use(options.effectDirectory, error)) {
        return toolcli::usageError(program, "--effect-dir: " + error);
    }
    if (!effect.check(error)) {
        toolcli::printError(program, "the effect does not load: " + error);
        return toolcli::kExitFailed;
    }
    HeadlessApplication application;
    if (!application.start(error)) {
        toolcli::printError(program, "start-up failed: " + error);
        return toolcli::kExitFailed;
    }
    if (!benchmarkRunningApplication(options, error)) {
        toolcli::printError(program, error);
        return toolcli::kExitFailed;
    }
    return toolcli::finishStandardOutput(program, toolcli::kExitDone);
}
