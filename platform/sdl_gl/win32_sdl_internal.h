// Shared state of the SDL2 window layer: what shows a window, and the video
// subsystem. Internal to platform/sdl_gl; the window records and the queue
// are the emulated user layer's (platform/common/emulated_user32.h).
#pragma once

#include <SDL.h>

#include "platform/api/win32_api.h"

// The SDL window behind a window record.
struct NativeWindow {
    SDL_Window* sdlWindow = nullptr;
    Uint32 sdlWindowId = 0;
};

namespace sdlgl {

// Whether the environment names a display to show windows on: an X or a
// Wayland display, or a video driver asked for by name. Without one, nothing
// is tried (trying prints the display libraries' complaints).
bool displayNamed();

// Starts SDL's video subsystem on first use; false when it cannot start (no
// display). Never retried after a failure within a process.
bool ensureVideo();
// True once ensureVideo has succeeded.
bool videoReady();

// The live window on an SDL window id, or null.
HWND liveWindowForSdlId(Uint32 id);

}  // namespace sdlgl
