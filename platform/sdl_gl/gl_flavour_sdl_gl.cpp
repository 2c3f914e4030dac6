// Desktop OpenGL 3.3 core's side of gl_flavour.h: what it offers beyond
// OpenGL ES 3.0.
#include "platform/gl/gl_flavour.h"

#include <cstring>

#include "platform/sdl_gl/gl_flavour_sdl_gl.h"

namespace glplatform::flavour {

SDL_GLContext createDesktopContext(SDL_Window* window) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr && (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl())) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return context;
}

effectfile::ShadingLanguage shadingLanguage() { return effectfile::ShadingLanguage::Glsl330Core; }

// Desktop GL fetches a D3DCOLOR's bytes B, G, R, A as (r, g, b, a) itself.
GLint colorAttributeSize() { return GL_BGRA; }

bool swapsColorBytesOnUpload() { return false; }

void setBlendOnTargetZero(bool enabled) {
    if (enabled) {
        glEnablei(GL_BLEND, 0);
    } else {
        glDisablei(GL_BLEND, 0);
    }
}

void disableBlendOnTargetsFrom(GLuint first, GLuint count) {
    for (GLuint buffer = first; buffer < count; ++buffer) {
        glDisablei(GL_BLEND, buffer);
    }
}

bool blendReachesEveryTarget() { return false; }

void setLineSmoothing(bool enabled) {
    if (enabled) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    } else {
        glDisable(GL_LINE_SMOOTH);
    }
}

bool hasGeometryStage() { return true; }

GLenum geometryShaderType() { return GL_GEOMETRY_SHADER; }

GLenum geometryInputType(GLuint program) {
    GLint input = 0;
    glGetProgramiv(program, GL_GEOMETRY_INPUT_TYPE, &input);
    return static_cast<GLenum>(input);
}

bool fragmentOutputCount(GLuint program, GLint& count) {
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_ARB_program_interface_query")) {
        return false;
    }
    glGetProgramInterfaceiv(program, GL_PROGRAM_OUTPUT, GL_ACTIVE_RESOURCES, &count);
    return true;
}

bool hasTextureStorage() { return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage"); }

void readFloatTextureLevel0(GLuint texture, GLsizei, GLsizei, float* values) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, values);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void writeArrayBuffer(GLintptr offset, GLsizeiptr size, const void* data) {
    // The range is no longer read by any draw (the stream only appends, and
    // orphans the buffer when full), so no wait is needed.
    void* target = glMapBufferRange(GL_ARRAY_BUFFER, offset, size,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target != nullptr) {
        std::memcpy(target, data, static_cast<std::size_t>(size));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, offset, size, data);
    }
}

}  // namespace glplatform::flavour
