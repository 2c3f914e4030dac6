// The desktop-only GL of gl_desktop.h.
#include "platform/sdl_gl/gl_desktop.h"

namespace glplatform::desktop {

// The attributes only ask SDL for 3.3 core, and a driver may still hand back another context, so
// the version epoxy reports is checked afterwards; a context below 3.3, or one that is not desktop
// GL, is deleted and null returned as if none could be made.
SDL_GLContext createContext(SDL_Window* window) {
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

void setBlendOnTargetZero(bool enabled) {
    if (enabled) {
        glEnablei(GL_BLEND, 0);
    } else {
        glDisablei(GL_BLEND, 0);
    }
}

// count is an end index, not a number of buffers: first 1 and count 4 disable blending on buffers
// 1, 2 and 3, and first at or above count disables none.
void disableBlendOnTargetsFrom(GLuint first, GLuint count) {
    for (GLuint buffer = first; buffer < count; ++buffer) {
        glDisablei(GL_BLEND, buffer);
    }
}

void setLineSmoothing(bool enabled) {
    if (enabled) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    } else {
        glDisable(GL_LINE_SMOOTH);
    }
}

GLenum geometryInputType(GLuint program) {
    GLint input = 0;
    glGetProgramiv(program, GL_GEOMETRY_INPUT_TYPE, &input);
    return static_cast<GLenum>(input);
}

bool fragmentOutputCount(GLuint program, GLint& count) {
    // Program interface queries need GL 4.3 or the extension; without either, count is left
    // untouched and false returned.
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_ARB_program_interface_query")) {
        return false;
    }
    glGetProgramInterfaceiv(program, GL_PROGRAM_OUTPUT, GL_ACTIVE_RESOURCES, &count);
    return true;
}

bool hasTextureStorage() { return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage"); }

// The 2D binding is saved and restored so the caller's binding survives; values must hold one
// float per texel of level 0.
void readFloatTextureLevel0(GLuint texture, float* values) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, values);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

}  // namespace glplatform::desktop
