// The SDL window behind a window handle of the SDL2 platform. Windows are
// created with SDL_WINDOW_OPENGL after the OpenGL 3.3 core, double-buffered
// attributes are set, so a GL context can be made on them directly.
//
// Lifetime: DestroyWindow makes the handle stale at once (sdlWindowOf then
// returns null), but while a GL context is current on the SDL window it is
// only hidden; it is destroyed once no context is current on it (checked on
// every later window or message call), so a device may still make its
// context current on it and release its GL objects after the window is gone.
#pragma once

#include <SDL.h>

#include "platform/api/win32_api.h"

// Null for a null, stale or unknown handle.
SDL_Window* sdlWindowOf(HWND window);
