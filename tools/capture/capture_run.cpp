#include "tools/capture/capture_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/main_app.h"
#include "app/main_window.h"
#include "gfx/render.h"
#include "platform/sdl_gl/gl_readback.h"
#include "platform/sdl_gl/platform_options.h"
#include "tools/capture/false_colour.h"
#include "tools/capture/png_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEffectFileName = "shader.bin";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void printError(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
}

int usageError(const std::string& program, const std::string& message) {
    printError(program, message);
    std::fputs(captureUsage(program).c_str(), stderr);
    return kCaptureUsage;
}

// The outputs of one captured frame, as absolute paths: the tool may change
// its directory to find the effect before it writes them.
struct FrameOutputs {
    int frame;
    std::string picture;
    std::string floatPicture;  // empty: none
};

// Whether a picture can be written at `path`: its directory exists and is
// writable, and the path itself is not a directory or a read-only file.
bool writable(const fs::path& path, std::string& reason) {
    std::error_code ignored;
    const fs::path directory = path.parent_path();
    if (!fs::is_directory(directory, ignored)) {
        reason = "'" + directory.string() + "' is not a directory";
        return false;
    }
    if (access(directory.c_str(), W_OK) != 0 && !fs::exists(path, ignored)) {
        reason = "cannot write in '" + directory.string() + "'";
        return false;
    }
    if (fs::is_directory(path, ignored)) {
        reason = "'" + path.string() + "' is a directory";
        return false;
    }
    if (fs::exists(path, ignored) && access(path.c_str(), W_OK) != 0) {
        reason = "'" + path.string() + "' is not writable";
        return false;
    }
    return true;
}

bool planOutputs(const CaptureOptions& options, std::vector<FrameOutputs>& outputs, std::string& error) {
    for (int frame : options.captured) {
        FrameOutputs planned{frame, "", ""};
        std::error_code failure;
        const fs::path picture = fs::absolute(expandFramePattern(options.out, frame), failure);
        if (failure || !writable(picture, error)) {
            error = "--out: " + (failure ? failure.message() : error);
            return false;
        }
        planned.picture = picture.string();
        if (!options.floatOut.empty()) {
            const fs::path floatPicture = fs::absolute(expandFramePattern(options.floatOut, frame), failure);
            if (failure || !writable(floatPicture, error)) {
                error = "--float-out: " + (failure ? failure.message() : error);
                return false;
            }
            planned.floatPicture = floatPicture.string();
        }
        outputs.push_back(planned);
    }
    return true;
}

// Makes the effect the system will load as "shader.bin" from the current
// directory: a directory holding one becomes the current directory; a file
// of another name is linked as shader.bin from a temporary directory, which
// is removed again when this object goes.
class EffectLocation {
public:
    EffectLocation() = default;
    EffectLocation(const EffectLocation&) = delete;
    EffectLocation& operator=(const EffectLocation&) = delete;
    ~EffectLocation() {
        if (!temporary_.empty()) {
            std::error_code ignored;
            fs::remove_all(temporary_, ignored);
        }
    }

    bool use(const std::string& given, std::string& error) {
        std::error_code failure;
        const fs::path path = fs::absolute(given, failure);
        if (failure) {
            error = "--shader: " + failure.message();
            return false;
        }
        fs::path directory;
        if (fs::is_directory(path, failure)) {
            if (!fs::is_regular_file(path / kEffectFileName, failure)) {
                error = "--shader: '" + path.string() + "' holds no " + kEffectFileName;
                return false;
            }
            directory = path;
        } else if (fs::is_regular_file(path, failure)) {
            if (path.filename() == kEffectFileName) {
                directory = path.parent_path();
            } else if (!linkFromTemporary(path, directory, error)) {
                return false;
            }
        } else {
            error = "--shader: '" + given + "' is neither an effect file nor a directory";
            return false;
        }
        if (chdir(directory.c_str()) != 0) {
            error = "--shader: cannot enter '" + directory.string() + "'";
            return false;
        }
        return true;
    }

private:
    bool linkFromTemporary(const fs::path& file, fs::path& directory, std::string& error) {
        std::error_code failure;
        std::string name = (fs::temp_directory_path(failure) / "vandreth-capture-XXXXXX").string();
        if (failure || mkdtemp(name.data()) == nullptr) {
            error = "--shader: cannot make a temporary directory for the effect";
            return false;
        }
        temporary_ = name;
        fs::create_symlink(file, temporary_ / kEffectFileName, failure);
        if (failure) {
            error = "--shader: cannot link the effect: " + failure.message();
            return false;
        }
        directory = temporary_;
        return true;
    }

    fs::path temporary_;
};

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
    std::size_t next = 0;
    frameSeconds = 0.0;
    for (int frame = 1; frame <= options.frames; ++frame) {
        const Clock::time_point start = Clock::now();
        if (!dispatchWaitingMessages()) {
            error = "the window was closed after " + std::to_string(frame - 1) + " frames";
            return false;
        }
        if (!g_main.frame()) {
            error = "frame " + std::to_string(frame) + " failed";
            return false;
        }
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
    if (!planOutputs(options, outputs, error)) {
        return usageError(program, error);
    }
    EffectLocation effect;
    if (!options.shader.empty() && !effect.use(options.shader, error)) {
        return usageError(program, error);
    }

    // Unattended: frames as fast as they come, and boxes as text.
    glplatform::setSwapIntervalOverride(0);
    glplatform::setMessageBoxesToStandardError(true);

    const Clock::time_point startUp = Clock::now();
    HINSTANCE instance = NULL;
    if (!registerMainWindowClass(instance)) {
        printError(program, "start-up failed: the window class could not be registered");
        return kCaptureFailed;
    }
    HWND window = createMainWindow(instance);
    if (window == NULL) {
        UnregisterClassA(kMainWindowClassName, instance);
        printError(program, "start-up failed: the window could not be created");
        return kCaptureFailed;
    }
    // Never shown: the device draws into its own back buffer either way.
    g_main.hwnd = window;
    bool done = g_main.init(kClientWidth, kClientHeight, true);
    if (!done) {
        error = "start-up failed (the message above gives the cause)";
    }
    const double startUpSeconds = secondsSince(startUp);
    double frameSeconds = 0.0;
    if (done) {
        done = runFrames(options, outputs, frameSeconds, error);
    }
    g_main.release();
    DestroyWindow(window);
    UnregisterClassA(kMainWindowClassName, instance);

    if (!done) {
        printError(program, error);
        return kCaptureFailed;
    }
    std::printf("start-up %.3f s; %d frames in %.3f s, %.2f ms per frame (pictures not counted)\n", startUpSeconds,
                options.frames, frameSeconds, 1000.0 * frameSeconds / options.frames);
    return kCaptureDone;
}
