/*
 * Builds one Win32 key message from a browser key event: the message kind from Alt and direction,
 * the key code as the virtual key, and lParam's flag bits.
 */
#include "platform/web/key_messages.h"

#include <cstdint>

namespace web {

KeyMessage keyMessageFor(bool down, int keyCode, bool altHeld, bool repeat) {
    const bool system = altHeld || keyCode == VK_MENU;
    KeyMessage key;
    if (down) {
        key.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        key.message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    // Codes outside 1..0xFE, such as 0, become virtual key 0.
    key.virtualKey = keyCode > 0 && keyCode <= 0xFE ? static_cast<WPARAM>(keyCode) : 0;
    std::uint32_t value = 1;
    if (altHeld) {
        value |= 1u << 29;
    }
    if (repeat || !down) {
        value |= 1u << 30;
    }
    if (!down) {
        value |= 1u << 31;
    }
    key.parameter = static_cast<LPARAM>(value);
    return key;
}

}  // namespace web
