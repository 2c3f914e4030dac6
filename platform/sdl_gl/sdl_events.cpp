// SDL events as window messages: the event source of the emulated user
// layer. Events are taken when a look or a wait asks for them; only a wait
// blocks.
#include "platform/common/emulated_user32.h"
#include "platform/sdl_gl/interrupt_watch.h"
#include "platform/sdl_gl/screen_bounds.h"
#include "platform/sdl_gl/sdl_keys.h"
#include "platform/sdl_gl/win32_sdl_internal.h"

namespace sdlgl {
namespace {

// The process's termination request has been handed to a window.
bool g_terminationPassedOn = false;

// Key events go to their window, or to the application's window when SDL
// has no keyboard focus to name.
HWND keyTarget(Uint32 windowId) {
    HWND window = liveWindowForSdlId(windowId);
    return window != nullptr ? window : platformcommon::firstLiveWindow();
}

void translate(const SDL_Event& event) {
    using platformcommon::post;
    switch (event.type) {
    case SDL_QUIT:
        // The last window closed, or the process was asked to stop: the
        // application's window is asked to close, as its close box would.
        post(platformcommon::firstLiveWindow(), WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT: {
        HWND window = liveWindowForSdlId(event.window.windowID);
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // The close box (or the window manager's close) is the window
            // menu's close command.
            post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The GL drawable follows the window; past the screen it would
            // only cost memory.
            keepWithinScreen(SDL_GetWindowFromID(event.window.windowID));
            const LPARAM size = (static_cast<LPARAM>(event.window.data2 & 0xFFFF) << 16) |
                                static_cast<LPARAM>(event.window.data1 & 0xFFFF);
            post(window, WM_SIZE, 0, size);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool altHeld = (event.key.keysym.mod & KMOD_ALT) != 0;
        const bool isAlt = key == SDLK_LALT || key == SDLK_RALT;
        // With Alt held, or for Alt itself, keys are system keys.
        const bool system = altHeld || isAlt;
        UINT message;
        if (event.type == SDL_KEYDOWN) {
            message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
        } else {
            message = system ? WM_SYSKEYUP : WM_KEYUP;
        }
        post(keyTarget(event.key.windowID), message, virtualKeyOf(key), keyMessageParameter(event.key, altHeld));
        break;
    }
    case SDL_MOUSEMOTION: {
        const LPARAM position =
            (static_cast<LPARAM>(event.motion.y & 0xFFFF) << 16) | static_cast<LPARAM>(event.motion.x & 0xFFFF);
        post(liveWindowForSdlId(event.motion.windowID), WM_MOUSEMOVE, 0, position);
        break;
    }
    default:
        break;
    }
}

// A termination signal (interrupt_watch.h) asks the application's window
// to close, as SDL's quit request does; once, when there is a window to ask.
void passOnTermination() {
    if (g_terminationPassedOn || !terminationRequested()) {
        return;
    }
    HWND window = platformcommon::firstLiveWindow();
    if (window != nullptr) {
        g_terminationPassedOn = true;
        platformcommon::post(window, WM_CLOSE, 0, 0);
    }
}

}  // namespace
}  // namespace sdlgl

namespace platformcommon {

void takeWaitingEvents() {
    if (!sdlgl::videoReady()) {
        return;
    }
    sdlgl::passOnTermination();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        sdlgl::translate(event);
    }
}

// SDL's queue fills without being let: what arrived was taken already.
bool letEventsArrive() { return false; }

// Nothing can arrive without SDL events: with no display, waiting would
// never end.
bool waitForEvents() { return sdlgl::videoReady() && SDL_WaitEvent(nullptr) != 0; }

DWORD messageTime() { return SDL_GetTicks(); }

POINT cursorPosition() {
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return POINT{x, y};
}

KeyboardModifiers keyboardModifiers() {
    const SDL_Keymod modifiers = SDL_GetModState();
    KeyboardModifiers held;
    held.shiftHeld = (modifiers & KMOD_SHIFT) != 0;
    held.capsLock = (modifiers & KMOD_CAPS) != 0;
    return held;
}

}  // namespace platformcommon
