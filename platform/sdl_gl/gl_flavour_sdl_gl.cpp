// The desktop's OpenGL 3.3 core context on an SDL window; the GL functions
// it offers beyond OpenGL ES 3.0 are platform/gl/core_profile's.
#include "platform/sdl_gl/gl_flavour_sdl_gl.h"
#include "platform/gl/gl_api.h"
#include "platform/sdl_gl/start_up_probe.h"

namespace sdlgl {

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

}  // namespace sdlgl

namespace glplatform::flavour {

bool effectStartUpAffordable(const std::string& file, std::string& message) {
    return sdlgl::startUpProbeAllows(file, message);
}

}  // namespace glplatform::flavour
