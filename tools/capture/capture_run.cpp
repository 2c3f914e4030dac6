/*
 * Runs one capture: the output paths are planned and tried, the effect is found, kept apart from
 * every output and loaded, the headless application is started, and then runFrames draws each
 * frame and hands the chosen ones to writeFrame. Every check that depends only on the command line
 * comes before start-up, so a bad path ends the run with a usage error before anything is drawn.
 * Start-up and frame times are measured separately, and picture writing is left out of both.
 */
#include "tools/capture/capture_run.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "app/main_app.h"
#include "app/main_window.h"
#include "gfx/render.h"
#include "platform/gl/gl_readback.h"
#include "platform/sdl_gl/interrupt_watch.h"
#include "tools/capture/false_colour.h"
#include "tools/capture/output_plan.h"
#include "tools/capture/png_file.h"
#include "tools/command_line/command_line.h"
#include "tools/headless/effect_location.h"
#include "tools/headless/headless_app.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed steady-clock time as fractional seconds, so the sub-millisecond frame times in the
// summary keep their precision.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Reads the back buffer and writes it as an RGB PNG. When a float picture is planned, it then
// reads the float buffer into the same width and height and writes it in false colour. The first
// failure stops the sequence and fills `error`.
bool writeFrame(const FrameOutputs& outputs, std::string& error) {
    std::vector<std::uint8_t> rgba;
    UINT width = 0;
    UINT height = 0;
    if (!glplatform::readBackBuffer(g_render.device, rgba, width, height)) {
        error = "cannot read the back buffer of frame " + std::to_string(outputs.frame);
        return false;
    }
    if (!writePng(outputs.picture, rgbFromRgba(rgba, width, height), error)) {
        return false;
    }
    std::printf("frame %d: %s\n", outputs.frame, outputs.picture.c_str());
    if (outputs.floatPicture.empty()) {
        return true;
    }
    std::vector<float> values;
    if (!glplatform::readFloatTexture(g_main.game.floatBuffer, values, width, height)) {
        error = "cannot read the float buffer of frame " + std::to_string(outputs.frame);
        return false;
    }
    // The span is computed once and used for both the colouring and the printed range, so the
    // numbers shown are the ones the picture was scaled to.
    const FloatSpan span = finiteSpan(values);
    if (!writePng(outputs.floatPicture, falseColour(values, width, height, span), error)) {
        return false;
    }
    if (span.any) {
        std::printf("float buffer of frame %d: %s (values %g to %g)\n", outputs.frame, outputs.floatPicture.c_str(),
                    static_cast<double>(span.low), static_cast<double>(span.high));
    } else {
        std::printf("float buffer of frame %d: %s (no finite values)\n", outputs.frame, outputs.floatPicture.c_str());
    }
    return true;
}

// The frames, with their pictures, on a started application.
bool runFrames(const CaptureOptions& options, const std::vector<FrameOutputs>& outputs, double& frameSeconds,
               std::string& error) {
    // A cursor into `outputs`, which follows the ascending order of options.captured. For example,
    // captured {2,3} with three frames: frame 1 writes nothing, frame 2 writes outputs[0] and
    // frame 3 writes outputs[1].
    std::size_t next = 0;
    frameSeconds = 0.0;
    for (int frame = 1; frame <= options.frames; ++frame) {
        const Clock::time_point start = Clock::now();
        if (!dispatchWaitingMessages()) {
            // A termination signal closes the window too (interrupt_watch.h).
            error = (sdlgl::terminationRequested() ? "stopped by a signal after " : "the window was closed after ") +
                    std::to_string(frame - 1) + " frames";
            return false;
        }
        if (!g_main.frame()) {
            error = "frame " + std::to_string(frame) + " failed";
            return false;
        }
        // Added before the pictures are written, so readback and PNG time stay out of the
        // per-frame figure.
        frameSeconds += secondsSince(start);
        if (next < outputs.size() && outputs[next].frame == frame) {
            if (!writeFrame(outputs[next], error)) {
                return false;
            }
            ++next;
        }
    }
    return true;
}

}  // namespace

int runCapture(const CaptureOptions& options, const std::string& program) {
    std::vector<FrameOutputs> outputs;
    std::string error;
    // Planned first, as absolute paths, so a path the tool cannot write fails with exit code 2
    // before the effect is looked up.
    if (!planOutputs(options, outputs, error)) {
        return toolcli::usageError(program, error);
    }
    EffectLocation effect;
    if (!effect.use(options.shader, error)) {
        // A shader path named on the command line that cannot be used is a usage error; failing to
        // find the default one is a run failure.
        if (!options.shader.empty()) {
            return toolcli::usageError(program, "--shader: " + error);
        }
        toolcli::printError(program, "no effect: " + error + " (name one with --shader)");
        return toolcli::kExitFailed;
    }
    // A picture written over the effect would destroy the user's file.
    if (!outputsSpare(outputs, effect.file().string(), error)) {
        return toolcli::usageError(program, error);
    }
    if (!effect.check(error)) {
        toolcli::printError(program, "the effect does not load: " + error);
        return toolcli::kExitFailed;
    }

    // Times only application.start; a failed start still skips the frames and falls through to the
    // shared error report below.
    const Clock::time_point startUp = Clock::now();
    HeadlessApplication application;
    bool done = application.start(error);
    if (!done) {
        error = "start-up failed: " + error;
        if (effect.linked()) {
            error += "; shader.bin in its messages is '" + effect.file().string() + "'";
        }
    }
    const double startUpSeconds = secondsSince(startUp);
    double frameSeconds = 0.0;
    if (done) {
        done = runFrames(options, outputs, frameSeconds, error);
    }
    if (!done) {
        toolcli::printError(program, error);
        return toolcli::kExitFailed;
    }
    std::printf("start-up %.3f s; %d frames in %.3f s, %.2f ms per frame (pictures not counted)\n", startUpSeconds,
                options.frames, frameSeconds, 1000.0 * frameSeconds / options.frames);
    return toolcli::kExitDone;
}
