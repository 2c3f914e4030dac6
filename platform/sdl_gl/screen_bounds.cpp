#include "platform/sdl_gl/screen_bounds.h"

#include <SDL.h>

#include <algorithm>

namespace sdlgl {

void keepWithinScreen(SDL_Window* window) {
    if (window == nullptr) {
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect screen;
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0 || screen.w <= 0 || screen.h <= 0) {
        return;
    }
    // The hint a window manager honours; a direct resize ignores it, so the
    // size is checked too.
    SDL_SetWindowMaximumSize(window, screen.w, screen.h);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width > screen.w || height > screen.h) {
        SDL_SetWindowSize(window, std::min(width, screen.w), std::min(height, screen.h));
    }
}

}  // namespace sdlgl
