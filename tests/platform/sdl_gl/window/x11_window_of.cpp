/*
 * Looks up the X window behind a handle through SDL's window manager information, returning 0 when
 * there is no SDL window, the query fails, or the system is not X11.
 */
#include "tests/platform/sdl_gl/window/x11_window_of.h"

#include <SDL_syswm.h>

#include "platform/sdl_gl/sdl_window.h"

namespace windowtest {

unsigned long x11WindowOf(HWND window) {
    SDL_Window* sdlWindow = sdlWindowOf(window);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo requires the caller's SDL version in info.version.
    SDL_VERSION(&info.version);
    if (sdlWindow == nullptr || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}

}  // namespace windowtest
