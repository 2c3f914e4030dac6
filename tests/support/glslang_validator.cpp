/*
 * Runs the configured glslangValidator on sources written to disk. The constructor makes a private
 * temporary directory, and validate writes each source to a numbered file there. It then runs the
 * program through the shell with all output sent to a .log file and reads that log back. The
 * destructor removes the directory tree.
 */
#include "tests/support/glslang_validator.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

GlslangValidator::GlslangValidator() {
    char pattern[] = "/tmp/vandreth-glslang-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. If it fails, directory_ stays empty and validate
    // reports that.
    if (mkdtemp(pattern) != nullptr) {
        directory_ = pattern;
    }
}

GlslangValidator::~GlslangValidator() {
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

std::string GlslangValidator::path() { return VANDRETH_GLSLANG_VALIDATOR; }

GlslVerdict GlslangValidator::validate(const std::string& source, const std::string& extension,
                                       const std::string& options) {
    GlslVerdict verdict;
    if (directory_.empty() || path().empty()) {
        verdict.messages = "no scratch folder or no glslangValidator";
        return verdict;
    }
    // The pre-increment gives every call its own file, such as stage1.frag and then stage2.vert.
    const std::string file = directory_ + "/stage" + std::to_string(++count_) + "." + extension;
    std::ofstream(file) << source;
    const std::string log = file + ".log";
    const std::string command = "'" + path() + "' " + options + " '" + file + "' > '" + log + "' 2>&1";
    // The source counts as valid only when the shell command exits with status zero.
    verdict.valid = std::system(command.c_str()) == 0;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    verdict.messages = text.str();
    return verdict;
}

}  // namespace testsupport
