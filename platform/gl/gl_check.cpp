// The GL error sweep of gl_check.h.
#include "platform/gl/gl_check.h"

#include "platform/gl/gl_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace glplatform {

namespace {

bool initialSetting() {
    const char* variable = std::getenv("VANDRETH_GL_CHECK");
    if (variable != nullptr) {
        return std::strcmp(variable, "0") != 0 && variable[0] != '\0';
    }
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

// One flag per kind of error can be pending, so a handful of reads empties
// the queue; a lost context reports an error for ever, so the reads are
// bounded rather than run until the queue says it is empty.
constexpr int kMostErrorsDrained = 16;

bool g_checks = initialSetting();
unsigned long g_errors = 0;

const char* errorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "unknown GL error";
    }
}

}  // namespace

void setGlErrorChecks(bool enabled) { g_checks = enabled; }

bool glErrorChecksEnabled() { return g_checks; }

unsigned long glErrorCount() { return g_errors; }

void checkGlErrors(const char* operation) {
    if (!g_checks) {
        return;
    }
    for (int i = 0; i < kMostErrorsDrained; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        ++g_errors;
        std::fprintf(stderr, "vandreth: %s (0x%04X) in %s\n", errorName(error), error, operation);
    }
}

void clearGlErrors() {
    for (int i = 0; i < kMostErrorsDrained && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace glplatform
