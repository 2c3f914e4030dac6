// Virtual-key codes for SDL keys, and the lParam of a key message.
#pragma once

#include <SDL.h>

#include "platform/api/win32_api.h"

namespace sdlgl {

// The virtual-key code of an SDL key, or 0 for keys without one.
WPARAM virtualKeyOf(SDL_Keycode key);

// Repeat count 1, the scan code, bit 29 when Alt is held, bit 30 when the key
// was already down, bit 31 on release.
LPARAM keyMessageParameter(const SDL_KeyboardEvent& event, bool altHeld);

}  // namespace sdlgl
