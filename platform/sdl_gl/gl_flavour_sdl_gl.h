// The desktop flavour's context: what its GL functions (gl_flavour.h) run on.
#pragma once

#include <SDL.h>

namespace sdlgl {

// An OpenGL 3.3 core context on the window, current; null when the window
// offers none.
SDL_GLContext createDesktopContext(SDL_Window* window);

}  // namespace sdlgl
