// The message functions. The page delivers input only while the program
// lets the browser run, so a poll that finds the queue empty yields to the
// browser first, and a wait suspends until input arrives.
#include <emscripten/emscripten.h>

#include "platform/web/key_messages.h"
#include "platform/web/message_queue.h"
#include "platform/web/page_bridge.h"
#include "platform/web/win32_web_internal.h"

namespace webwin {
namespace {

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kAltHeldBit = LPARAM{1} << 29;

DWORD now() { return static_cast<DWORD>(vdweb_now()); }

bool validFilterWindow(HWND window) { return window == nullptr || liveWindow(window) != nullptr; }

// Shift and Caps Lock as the page's latest key event saw them.
bool g_shiftHeld = false;
bool g_capsLock = false;

// The character a key makes, or 0: letters (capitals with Shift or Caps
// Lock, not both), digits and space, with no other modifier.
WPARAM characterOf(WPARAM virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return g_shiftHeld != g_capsLock ? virtualKey : virtualKey - 'A' + 'a';
    }
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == ' ') {
        return g_shiftHeld ? 0 : virtualKey;
    }
    return 0;
}

}  // namespace

MessageQueue& messageQueue() {
    static MessageQueue queue;
    return queue;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (liveWindow(window) == nullptr) {
        return;
    }
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = now();
    messageQueue().post(msg);
}

}  // namespace webwin

using namespace webwin;

// Called by page_bridge.js when the page's input reaches a window.
extern "C" {

// The page's close control is the window menu's close command, as a
// window's close box is.
EMSCRIPTEN_KEEPALIVE void vdweb_on_close(int window) { post(windowOfPageId(window), WM_SYSCOMMAND, SC_CLOSE, 0); }

EMSCRIPTEN_KEEPALIVE void vdweb_on_key(int window, int down, int keyCode, int modifiers, int repeat) {
    const bool altHeld = (modifiers & 1) != 0;
    g_shiftHeld = (modifiers & 2) != 0;
    g_capsLock = (modifiers & 4) != 0;
    const KeyMessage key = keyMessageFor(down != 0, keyCode, altHeld, repeat != 0);
    post(windowOfPageId(window), key.message, key.virtualKey, key.parameter);
}

}  // extern "C"

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
    if (msg == nullptr || !validFilterWindow(window)) {
        return FALSE;
    }
    const bool remove = (removeMessage & PM_REMOVE) != 0;
    if (messageQueue().take(msg, window, filterMin, filterMax, remove)) {
        return TRUE;
    }
    // Nothing waiting: the browser runs, and may deliver input, before the
    // answer is given.
    vdweb_yield();
    if (!validFilterWindow(window)) {
        return FALSE;
    }
    return messageQueue().take(msg, window, filterMin, filterMax, remove) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg == nullptr || !validFilterWindow(window)) {
        return -1;
    }
    for (;;) {
        if (messageQueue().take(msg, window, filterMin, filterMax, true)) {
            return msg->message == WM_QUIT ? 0 : 1;
        }
        // Without a window nothing can ever arrive: waiting would never end.
        if (!anyLiveWindow()) {
            return -1;
        }
        vdweb_wait_for_input();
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

void WINAPI PostQuitMessage(int exitCode) { messageQueue().postQuit(exitCode, now()); }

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
        // Alt+F4 posts the window menu's close command. Most browsers keep
        // Alt+F4 for themselves; the page's close control posts the command
        // instead.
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
