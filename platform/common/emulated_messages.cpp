// The message functions of the emulated user layer: the platform's events
// reach the queue when a look or a wait asks for them; only GetMessageA
// waits, and only when nothing is queued.
#include "platform/common/emulated_user32.h"
#include "platform/common/key_character.h"
#include "platform/common/message_queue.h"

namespace platformcommon {
namespace {

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kAltHeldBit = LPARAM{1} << 29;

bool validFilterWindow(HWND window) { return window == nullptr || liveWindow(window) != nullptr; }

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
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
    msg.time = messageTime();
    msg.pt = cursorPosition();
    messageQueue().post(msg);
}

}  // namespace platformcommon

using namespace platformcommon;

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
    finishDeferredWork();
    if (msg == nullptr || !validFilterWindow(window)) {
        return FALSE;
    }
    const bool remove = (removeMessage & PM_REMOVE) != 0;
    takeWaitingEvents();
    if (messageQueue().take(msg, window, filterMin, filterMax, remove)) {
        return TRUE;
    }
    // Nothing waiting: a source that runs only when let (the browser) may
    // deliver input before the answer is given.
    if (!letEventsArrive() || !validFilterWindow(window)) {
        return FALSE;
    }
    return messageQueue().take(msg, window, filterMin, filterMax, remove) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    finishDeferredWork();
    if (msg == nullptr || !validFilterWindow(window)) {
        return -1;
    }
    for (;;) {
        takeWaitingEvents();
        if (messageQueue().take(msg, window, filterMin, filterMax, true)) {
            return msg->message == WM_QUIT ? 0 : 1;
        }
        // When nothing can ever arrive, waiting would never end.
        if (!waitForEvents()) {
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
        const KeyboardModifiers modifiers = keyboardModifiers();
        const WPARAM character = characterOf(msg->wParam, modifiers.shiftHeld, modifiers.capsLock);
        if (character != 0) {
            post(msg->hwnd, WM_CHAR, character, msg->lParam);
        }
    }
    return isKeyMessage(msg->message) ? TRUE : FALSE;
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

void WINAPI PostQuitMessage(int exitCode) { messageQueue().postQuit(exitCode, messageTime()); }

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
