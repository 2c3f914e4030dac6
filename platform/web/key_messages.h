// Browser keyboard events as Win32 key messages. The DOM's legacy keyCode
// numbers keys as the virtual-key codes do (letters by their capitals,
// digits by their characters, F1 = 0x70, Alt = 0x12), so it is taken as the
// virtual key unchanged.
#pragma once

#include "platform/api/win32_api.h"

namespace web {

struct KeyMessage {
    UINT message;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
    WPARAM virtualKey;
    LPARAM parameter;
};

// With Alt held, or for Alt itself, keys are system keys. lParam: repeat
// count 1, no scan code (the browser does not give one), bit 29 when Alt is
// held, bit 30 when the key was already down, bit 31 on release.
KeyMessage keyMessageFor(bool down, int keyCode, bool altHeld, bool repeat);

}  // namespace web
