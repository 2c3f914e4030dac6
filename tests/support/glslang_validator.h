// glslangValidator (Debian's glslang-tools), found when the build was
// configured: a reference GLSL compiler for the tests, run on text they
// write into a scratch folder of their own.
#pragma once

#include <string>

namespace testsupport {

struct GlslVerdict {
    bool valid = false;
    std::string messages;  // with -i, the intermediate tree too
};

class GlslangValidator {
public:
    GlslangValidator();
    ~GlslangValidator();
    GlslangValidator(const GlslangValidator&) = delete;
    GlslangValidator& operator=(const GlslangValidator&) = delete;

    // The program's path; empty when the build found none, and then a test
    // must fail saying so, never skip.
    static std::string path();

    // Compiles source (version line included) as the stage its extension
    // names ("vert", "frag", "geom"), with extra command line options.
    GlslVerdict validate(const std::string& source, const std::string& extension, const std::string& options = "");

private:
    std::string directory_;
    int count_ = 0;
};

}  // namespace testsupport
