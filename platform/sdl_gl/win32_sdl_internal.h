// Shared state of the SDL2 window layer: registered classes, windows and the
// video subsystem. Internal to platform/sdl_gl.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/api/win32_api.h"

// A window. Records are never freed, so a stale handle still points at a
// record (marked destroyed) and is recognised as stale without a lookup in
// freed memory; handles are checked against the live list before any use.
struct HWND__ {
    SDL_Window* sdlWindow = nullptr;
    Uint32 sdlWindowId = 0;
    WNDPROC procedure = nullptr;
    std::string className;
    DWORD style = 0;
    bool destroying = false;
};

namespace sdlwin {

// Whether the environment names a display to show windows on: an X or a
// Wayland display, or a video driver asked for by name. Without one, nothing
// is tried (trying prints the display libraries' complaints).
bool displayNamed();

// Starts SDL's video subsystem on first use; false when it cannot start (no
// display). Never retried after a failure within a process.
bool ensureVideo();
// True once ensureVideo has succeeded.
bool videoReady();

// The live window behind a handle, or null for null, stale or foreign handles.
HWND__* liveWindow(HWND window);
// The live window on an SDL window id, or null.
HWND liveWindowForSdlId(Uint32 id);
// The first live window, the target of application-wide events; or null.
HWND firstLiveWindow();
// Whether any live window belongs to the named class.
bool classHasWindows(const std::string& className);
// Destroys SDL windows whose destruction was put off while a GL context was
// current on them and that no longer carry one.
void destroyDeferredSdlWindows();

// The procedure of a registered class, or null.
WNDPROC classProcedure(LPCSTR className, std::string* canonicalName);

// Drops every queued message addressed to the window.
void discardMessagesFor(HWND window);

}  // namespace sdlwin
