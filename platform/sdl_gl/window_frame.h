// The frame this platform reports around a window's client area. SDL sizes
// windows by their client area and any window manager draws its own
// decorations outside it, so the frame is a fixed description used by both
// AdjustWindowRect and CreateWindowExA: what one adds, the other takes away.
#pragma once

#include "platform/api/win32_api.h"

namespace sdlgl {

struct WindowFrame {
    LONG left;  // from the window's left edge to the client area's
    LONG top;   // caption and border above the client area
    LONG right;
    LONG bottom;
};

WindowFrame frameFor(DWORD style, bool menu);

}  // namespace sdlgl
