// The thread's message queue: SDL events become window messages. Looks take
// posted messages first, then the quit request, then key and mouse input,
// each kind in arrival order, as Windows does. Polling never waits; only
// GetMessageA waits, and only when nothing is queued.
#include <deque>

#include "platform/sdl_gl/interrupt_watch.h"
#include "platform/sdl_gl/screen_bounds.h"
#include "platform/sdl_gl/sdl_keys.h"
#include "platform/sdl_gl/win32_sdl_internal.h"

namespace sdlwin {
namespace {

std::deque<MSG> g_queue;
bool g_quitPosted = false;
// The process's termination request has been handed to a window.
bool g_terminationPassedOn = false;
int g_quitCode = 0;

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kAltHeldBit = LPARAM{1} << 29;

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr) {
        return;
    }
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_GetTicks();
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    msg.pt.x = x;
    msg.pt.y = y;
    g_queue.push_back(msg);
}

// Key events go to their window, or to the application's window when SDL
// has no keyboard focus to name.
HWND keyTarget(Uint32 windowId) {
    HWND window = liveWindowForSdlId(windowId);
    return window != nullptr ? window : firstLiveWindow();
}

void translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // The last window closed, or the process was asked to stop: the
        // application's window is asked to close, as its close box would.
        post(firstLiveWindow(), WM_CLOSE, 0, 0);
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
    HWND window = firstLiveWindow();
    if (window != nullptr) {
        g_terminationPassedOn = true;
        post(window, WM_CLOSE, 0, 0);
    }
}

void pumpSdlEvents() {
    if (!videoReady()) {
        return;
    }
    passOnTermination();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        translate(event);
    }
}

bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && msg.hwnd != window) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Key and mouse messages are input; everything else in the queue was posted
// (characters too: TranslateMessage posts them).
bool isInput(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
           message == WM_MOUSEMOVE;
}

bool takeFirst(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove, bool input) {
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (isInput(it->message) == input && matches(*it, window, filterMin, filterMax)) {
            *msg = *it;
            if (remove) {
                g_queue.erase(it);
            }
            return true;
        }
    }
    return false;
}

// Finds the next message the filters let through, removing it when asked.
// The quit request comes, whatever the filters, once no posted message that
// the look would take is left before it; input waits behind it.
bool takeMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    if (takeFirst(msg, window, filterMin, filterMax, remove, false)) {
        return true;
    }
    if (g_quitPosted) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(g_quitCode);
        msg->time = SDL_GetTicks();
        if (remove) {
            g_quitPosted = false;
        }
        return true;
    }
    return takeFirst(msg, window, filterMin, filterMax, remove, true);
}

// The character a key makes, or 0: letters (capitals with Shift or Caps
// Lock, not both), digits and space, on a keyboard with no other modifier.
WPARAM characterOf(WPARAM virtualKey) {
    const SDL_Keymod modifiers = SDL_GetModState();
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        const bool capital = shift != ((modifiers & KMOD_CAPS) != 0);
        return capital ? virtualKey : virtualKey - 'A' + 'a';
    }
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == ' ') {
        return shift ? 0 : virtualKey;
    }
    return 0;
}

bool validFilterWindow(HWND window) { return window == nullptr || liveWindow(window) != nullptr; }

}  // namespace

void discardMessagesFor(HWND window) {
    for (auto it = g_queue.begin(); it != g_queue.end();) {
        it = it->hwnd == window ? g_queue.erase(it) : it + 1;
    }
}

}  // namespace sdlwin

using namespace sdlwin;

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
    destroyDeferredSdlWindows();
    if (msg == nullptr || !validFilterWindow(window)) {
        return FALSE;
    }
    pumpSdlEvents();
    return takeMessage(msg, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    destroyDeferredSdlWindows();
    if (msg == nullptr || !validFilterWindow(window)) {
        return -1;
    }
    for (;;) {
        pumpSdlEvents();
        if (takeMessage(msg, window, filterMin, filterMax, true)) {
            return msg->message == WM_QUIT ? 0 : 1;
        }
        // Nothing can arrive without SDL events: with no display, waiting
        // would never end.
        if (!videoReady() || SDL_WaitEvent(nullptr) == 0) {
            return -1;
        }
        // A window given as the filter may have been destroyed meanwhile.
        if (!validFilterWindow(window)) {
            return -1;
        }
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr) {
        return FALSE;
    }
    // A character key posts its character, which comes before any input
    // still waiting. Every key message counts as translated.
    if (msg->message == WM_KEYDOWN && liveWindow(msg->hwnd) != nullptr) {
        const WPARAM character = characterOf(msg->wParam);
        if (character != 0) {
            post(msg->hwnd, WM_CHAR, character, msg->lParam);
        }
    }
    const UINT m = msg->message;
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    HWND__* window = liveWindow(msg->hwnd);
    if (window == nullptr) {
        return 0;
    }
    return window->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND__* record = liveWindow(window);
    if (record == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 posts the window menu's close command.
        if (wParam == VK_F4 && (lParam & kAltHeldBit) != 0) {
            post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The close command asks the window to close, through its own procedure.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            record->procedure(window, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}
