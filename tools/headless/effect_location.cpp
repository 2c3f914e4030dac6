/*
 * Makes a user-named effect reachable as shader.bin in the current directory, either by entering
 * its directory or by entering a temporary directory that holds a link named shader.bin. use must
 * run first, since it sets the file that check reads. The chdir changes the directory for the
 * whole process. The destructor removes the temporary directory and takes it off the removal
 * registry.
 */
#include "tools/headless/effect_location.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

#include "platform/api/effect_names.h"
#include "platform/effect/effect_file.h"
#include "platform/sdl_gl/removal_registry.h"

namespace fs = std::filesystem;

EffectLocation::~EffectLocation() {
    if (!temporary_.empty()) {
        std::error_code ignored;
        // Errors from the removal are ignored, because a destructor has no way to report them.
        fs::remove_all(temporary_, ignored);
        sdlgl::unregisterForRemoval(temporary_.string());
    }
}

bool EffectLocation::use(const std::string& given, std::string& error) {
    std::error_code failure;
    // The path is made absolute before chdir, so file_ still names the right file afterwards.
    const fs::path path = fs::absolute(given.empty() ? effect::kFileName : given, failure);
    if (failure) {
        error = failure.message();
        return false;
    }
    fs::path directory;
    // If the status query fails, for example because nothing is there, the else branch runs, and
    // the status check below then reports the missing file.
    if (fs::is_directory(path, failure)) {
        directory = path;
        file_ = path / effect::kFileName;
    } else {
        directory = path.parent_path();
        file_ = path;
    }
    const fs::file_status status = fs::status(file_, failure);
    // fs::status follows links, so a link to a regular file is accepted.
    if (!fs::exists(status)) {
        error = "'" + file_.string() + "' does not exist";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = "'" + file_.string() + "' is not an effect file";
        return false;
    }
    // A file already named shader.bin needs no link; its own directory is entered.
    if (file_.filename() != effect::kFileName && !linkFromTemporary(error)) {
        return false;
    }
    if (!temporary_.empty()) {
        directory = temporary_;
    }
    if (chdir(directory.c_str()) != 0) {
        error = "cannot enter '" + directory.string() + "'";
        return false;
    }
    return true;
}

bool EffectLocation::check(std::string& error) const {
    std::string contents;
    std::string readError;
    if (!platformeffect::readFile(file_.c_str(), contents, readError)) {
        error = file_.string() + ": " + readError;
        return false;
    }
    platformeffect::Effect parsed;
    platformeffect::Error parseError;
    if (!platformeffect::parse(contents, parsed, parseError)) {
        // A line of 0 means the fault has no line, so only "FILE: message" is printed.
        error = file_.string() + (parseError.line > 0 ? ":" + std::to_string(parseError.line) : "") + ": " +
                parseError.message;
        return false;
    }
    return true;
}

bool EffectLocation::linkFromTemporary(std::string& error) {
    std::error_code failure;
    std::string name = (fs::temp_directory_path(failure) / "vandreth-effect-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, which is why it needs the string's writable
    // buffer.
    if (failure || mkdtemp(name.data()) == nullptr) {
        error = "cannot make a temporary directory for the effect";
        return false;
    }
    // temporary_ is set before the link is made, so that a failed link still leaves the directory
    // to the destructor.
    temporary_ = name;
    // Removed by the destructor, or by a signal's or a lost display's end.
    sdlgl::registerForRemoval(name);
    // The target is the absolute file_, so the link resolves correctly from inside the temporary
    // directory.
    fs::create_symlink(file_, temporary_ / effect::kFileName, failure);
    if (failure) {
        error = "cannot link the effect: " + failure.message();
        return false;
    }
    return true;
}
