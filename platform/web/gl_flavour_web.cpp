// WebGL 2's side of gl_flavour.h: OpenGL ES 3.0 as the browser offers it,
// with what desktop GL does beyond it done another way or left out.
#include "platform/gl/gl_flavour.h"

#include <vector>

namespace glplatform::flavour {

platformeffect::ShadingLanguage shadingLanguage() { return platformeffect::ShadingLanguage::GlslEs300; }

// ES has no GL_BGRA attribute size: the bytes arrive as (b, g, r, a) unless
// the device swaps red and blue as it uploads them.
GLint colorAttributeSize() { return 4; }

bool swapsColorBytesOnUpload() { return true; }

// ES 3.0 has one blend switch for every draw buffer; the device keeps other
// targets out of blended draws (blendReachesEveryTarget).
void setBlendOnTargetZero(bool enabled) {
    if (enabled) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
}

void disableBlendOnTargetsFrom(GLuint, GLuint) {}

bool blendReachesEveryTarget() { return true; }

// WebGL has no smoothed lines: they stay one pixel wide and aliased, the
// nearest it draws.
void setLineSmoothing(bool) {}

bool hasGeometryStage() { return false; }

// A page has no child processes to try a start-up in.
bool effectStartUpAffordable(const std::string&, std::string&) { return true; }

GLenum geometryShaderType() { return 0; }

GLenum geometryInputType(GLuint) { return 0; }

// No program interface queries in ES 3.0.
bool fragmentOutputCount(GLuint, GLint&) { return false; }

bool hasTextureStorage() { return true; }

bool decidesSpritesOnce() { return false; }

// ES reads textures only through a framebuffer, and a float colour buffer
// only as RGBA floats.
void readFloatTextureLevel0(GLuint texture, GLsizei width, GLsizei height, float* values) {
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    std::vector<float> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, rgba.data());
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) {
        values[i] = rgba[i * 4];
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glDeleteFramebuffers(1, &framebuffer);
}

// WebGL 2 maps no buffers.
void writeArrayBuffer(GLintptr offset, GLsizeiptr size, const void* data) {
    glBufferSubData(GL_ARRAY_BUFFER, offset, size, data);
}

}  // namespace glplatform::flavour
