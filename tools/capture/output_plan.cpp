/*
 * Works out each captured frame's picture paths and proves them writable before any frame runs.
 * planOutputs expands the patterns into absolute paths and tries each one with canWrite.
 * outputsSpare then compares those paths against the effect file by device and inode, so no
 * picture can overwrite it.
 */
#include "tools/capture/output_plan.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "tools/capture/picture_file.h"

namespace fs = std::filesystem;

namespace {

// The absolute path of one picture, checked.
bool plannedPath(const char* option, const std::string& pattern, int frame, std::string& path, std::string& error) {
    std::error_code failure;
    // Made absolute now, because looking up the effect may change the working directory before the
    // pictures are written.
    path = fs::absolute(expandFramePattern(pattern, frame), failure).string();
    std::string reason;
    // Either failure produces a message prefixed with the option name, so the user knows which
    // pattern is at fault.
    if (failure) {
        reason = failure.message();
    } else if (canWrite(path, reason)) {
        return true;
    }
    error = std::string(option) + ": " + reason;
    return false;
}

}  // namespace

bool planOutputs(const CaptureOptions& options, std::vector<FrameOutputs>& outputs, std::string& error) {
    outputs.clear();
    for (int frame : options.captured) {
        FrameOutputs planned;
        planned.frame = frame;
        if (!plannedPath("--out", options.out, frame, planned.picture, error)) {
            return false;
        }
        // Tried only when --float-out was given; otherwise floatPicture stays empty, and
        // writeFrame skips it.
        if (!options.floatOut.empty() &&
            !plannedPath("--float-out", options.floatOut, frame, planned.floatPicture, error)) {
            return false;
        }
        outputs.push_back(planned);
    }
    return true;
}

bool outputsSpare(const std::vector<FrameOutputs>& outputs, const std::string& kept, std::string& error) {
    struct stat keptStatus = {};
    // If the effect file cannot be stat'd, there is no file to protect, so every output is
    // accepted.
    if (stat(kept.c_str(), &keptStatus) != 0) {
        return true;
    }
    // By device and inode: a link, another spelling or a hard link all
    // name the same file.
    auto isKept = [&](const std::string& path) {
        struct stat status = {};
        // An empty float path is skipped, and a path that does not exist yet fails stat, so
        // neither can match the effect.
        return !path.empty() && stat(path.c_str(), &status) == 0 && status.st_dev == keptStatus.st_dev &&
               status.st_ino == keptStatus.st_ino;
    };
    for (const FrameOutputs& planned : outputs) {
        for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--out", planned.picture},
                                           {"--float-out", planned.floatPicture}}) {
            if (isKept(path)) {
                error = std::string(option) + ": '" + path + "' is the effect file '" + kept + "'";
                return false;
            }
        }
    }
    return true;
}
