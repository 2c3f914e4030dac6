/*
 * Maps SDL keycodes to virtual-key codes and builds the lParam of a key message. Letters and
 * digits are computed from their keycode ranges. Other keys are looked up in a table, and unknown
 * keys give 0.
 */
#include "platform/sdl_gl/sdl_keys.h"

namespace sdlgl {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    WPARAM virtualKey;
};

constexpr KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},      {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_LSHIFT, 0x10},
    {SDLK_RSHIFT, 0x10},    {SDLK_LCTRL, 0x11},    {SDLK_RCTRL, 0x11},  {SDLK_LALT, VK_MENU},  {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, 0x13},     {SDLK_CAPSLOCK, 0x14}, {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20},    {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},  {SDLK_END, 0x23},      {SDLK_HOME, 0x24},   {SDLK_LEFT, 0x25},     {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},     {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E},   {SDLK_F1, 0x70},
    {SDLK_F2, 0x71},        {SDLK_F3, 0x72},       {SDLK_F4, VK_F4},    {SDLK_F5, 0x74},       {SDLK_F6, 0x75},
    {SDLK_F7, 0x76},        {SDLK_F8, 0x77},       {SDLK_F9, 0x78},     {SDLK_F10, 0x79},      {SDLK_F11, 0x7A},
    {SDLK_F12, 0x7B},
};

}  // namespace

WPARAM virtualKeyOf(SDL_Keycode key) {
    // SDL's letter keycodes are contiguous, so SDLK_c gives 'A' + 2 = 'C'.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<WPARAM>('A' + (key - SDLK_a));  // letters by their capitals
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        // SDL's digit keycodes equal their characters.
        return static_cast<WPARAM>(key);  // digits by their characters
    }
    // Linear search, first match wins; left and right variants share one code.
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.sdl == key) {
            return pair.virtualKey;
        }
    }
    return 0;
}

LPARAM keyMessageParameter(const SDL_KeyboardEvent& event, bool altHeld) {
    std::uint32_t value = 1;
    // Only the scan code's low 8 bits are kept, placed in bits 16 to 23.
    value |= (static_cast<std::uint32_t>(event.keysym.scancode) & 0xFFu) << 16;
    if (altHeld) {
        value |= 1u << 29;
    }
    // A release also sets bit 30, because the key was down before it.
    if (event.repeat != 0 || event.state == SDL_RELEASED) {
        value |= 1u << 30;
    }
    if (event.state == SDL_RELEASED) {
        value |= 1u << 31;
    }
    return static_cast<LPARAM>(value);
}

}  // namespace sdlgl
