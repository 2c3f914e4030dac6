#include "tools/capture/output_plan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The absolute path of one picture, checked.
bool plannedPath(const char* option, const std::string& pattern, int frame, std::string& path, std::string& error) {
    std::error_code failure;
    path = fs::absolute(expandFramePattern(pattern, frame), failure).string();
    std::string reason;
    if (failure) {
        reason = failure.message();
    } else if (canWrite(path, reason)) {
        return true;
    }
    error = std::string(option) + ": " + reason;
    return false;
}

}  // namespace

bool canWrite(const std::string& path, std::string& reason) {
    std::error_code ignored;
    const fs::path folder = fs::path(path).parent_path();
    if (!fs::exists(folder, ignored)) {
        reason = "folder '" + folder.string() + "' does not exist";
        return false;
    }
    if (!fs::is_directory(folder, ignored)) {
        reason = "'" + folder.string() + "' is not a folder";
        return false;
    }
    if (fs::is_directory(path, ignored)) {
        reason = "'" + path + "' is a directory";
        return false;
    }
    // Permissions alone do not tell: root may write anywhere by them, yet
    // not on a read-only file system, nor under a name that is too long.
    bool created = true;
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0 && errno == EEXIST) {
        created = false;
        // Not blocking: a named pipe without a reader must not hold the tool.
        file = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (file < 0) {
        reason = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    close(file);
    if (created) {
        unlink(path.c_str());
    }
    return true;
}

bool planOutputs(const CaptureOptions& options, std::vector<FrameOutputs>& outputs, std::string& error) {
    outputs.clear();
    for (int frame : options.captured) {
        FrameOutputs planned;
        planned.frame = frame;
        if (!plannedPath("--out", options.out, frame, planned.picture, error)) {
            return false;
        }
        if (!options.floatOut.empty() &&
            !plannedPath("--float-out", options.floatOut, frame, planned.floatPicture, error)) {
            return false;
        }
        outputs.push_back(planned);
    }
    return true;
}
