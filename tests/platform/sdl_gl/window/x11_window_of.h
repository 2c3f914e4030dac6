// The X window behind a window handle (0 when there is none). Kept apart:
// SDL_syswm.h brings in Xlib, whose macros clash with GoogleTest.
#pragma once

#include "platform/api/win32_api.h"

namespace windowtest {

unsigned long x11WindowOf(HWND window);

}  // namespace windowtest
