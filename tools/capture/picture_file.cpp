#include "tools/capture/picture_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// How a picture reaches its path.
struct Target {
    std::string path;      // the file written or replaced, links followed
    bool inPlace = false;  // something other than a regular file is there
    bool exists = false;
    mode_t mode = 0;  // the replaced file's permissions
};

std::string cannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write '" + path + "': " + reason;
}

bool targetOf(const std::string& path, Target& target, std::string& error) {
    target = Target();
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0) {
        const int statErrno = errno;
        struct stat link = {};
        if (statErrno == ENOENT && lstat(path.c_str(), &link) == 0) {
            error = cannotWrite(path, "it is a link to a file that does not exist");
            return false;
        }
        if (statErrno != ENOENT) {
            error = cannotWrite(path, std::strerror(statErrno));
            return false;
        }
        target.path = path;
        return true;
    }
    if (S_ISDIR(status.st_mode)) {
        error = "'" + path + "' is a directory";
        return false;
    }
    target.exists = true;
    target.mode = status.st_mode & 07777;
    if (!S_ISREG(status.st_mode)) {
        // A device or a pipe cannot be replaced by a rename without
        // destroying it: the picture goes into it.
        target.path = path;
        target.inPlace = true;
        return true;
    }
    // A link stays a link: the file it names is the one replaced.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        error = cannotWrite(path, std::strerror(errno));
        return false;
    }
    target.path = resolved;
    return true;
}

// Makes a new file with a name of its own in `folder`, readable as a new
// file would be (the umask applies). Returns the descriptor, or -1 with errno.
int makeTemporary(const std::string& folder, std::string& name) {
    static std::minstd_rand generator(static_cast<unsigned>(getpid()) ^ std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.vandreth-picture-" + std::to_string(generator());
        const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST) {
            return file;
        }
    }
    errno = EEXIST;
    return -1;
}

std::string folderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

PictureFile::~PictureFile() { discard(); }

void PictureFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool PictureFile::open(const std::string& path, std::string& error) {
    discard();
    path_ = path;
    Target target;
    if (!targetOf(path, target, error)) {
        return false;
    }
    target_ = target.path;
    if (target.inPlace) {
        stream_ = std::fopen(path.c_str(), "wb");
        if (stream_ == nullptr) {
            error = cannotWrite(path, std::strerror(errno));
            return false;
        }
        return true;
    }
    const std::string folder = folderOf(target.path);
    const int file = makeTemporary(folder, temporary_);
    if (file < 0) {
        error = cannotWrite(path, "cannot make a file in '" + folder + "': " + std::strerror(errno));
        temporary_.clear();
        return false;
    }
    // The picture takes the place of the old file, permissions included.
    if (target.exists) {
        fchmod(file, target.mode);
    }
    stream_ = fdopen(file, "wb");
    if (stream_ == nullptr) {
        error = cannotWrite(path, std::strerror(errno));
        ::close(file);
        discard();
        return false;
    }
    return true;
}

bool PictureFile::finish(std::string& error) {
    if (stream_ == nullptr) {
        error = cannotWrite(path_, "the file is not open");
        return false;
    }
    const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(stream_) == 0;
    const int closeErrno = errno;
    stream_ = nullptr;
    if (!written || !closed) {
        error = cannotWrite(path_, std::strerror(!written ? writeErrno : closeErrno));
        discard();
        return false;
    }
    if (temporary_.empty()) {
        return true;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = cannotWrite(path_, std::strerror(errno));
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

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
    Target target;
    if (!targetOf(path, target, reason)) {
        return false;
    }
    // Permissions alone do not tell: root may write anywhere by them, yet
    // not on a read-only file system, nor under a name that is too long.
    // Not blocking: a named pipe without a reader must not hold the tool.
    const int file = target.exists ? ::open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
                                   : ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        reason = cannotWrite(path, std::strerror(errno));
        return false;
    }
    ::close(file);
    if (!target.exists) {
        unlink(target.path.c_str());
    }
    if (target.inPlace) {
        return true;
    }
    // The picture is written beside the file and renamed over it: a folder
    // that takes no new file (a read-only one, /proc) fails here, not after
    // every frame.
    const std::string temporaryFolder = folderOf(target.path);
    std::string temporary;
    const int trial = makeTemporary(temporaryFolder, temporary);
    if (trial < 0) {
        reason = cannotWrite(path, "cannot make a file in '" + temporaryFolder + "': " + std::strerror(errno));
        return false;
    }
    ::close(trial);
    unlink(temporary.c_str());
    return true;
}
