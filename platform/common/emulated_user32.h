// The Win32 user layer, emulated once for every platform that has no Windows
// underneath (the desktop on SDL2, the browser): window classes, window
// records, the message queue with Win32's order and filters, TranslateMessage,
// DispatchMessageA and DefWindowProcA. A platform links it and supplies only
// its source of events and what shows a window: the hooks below (also listed
// with every other hook in platform/common/platform_hooks.h).
#pragma once

#include <string>
#include <vector>

#include "platform/api/win32_api.h"

// What the platform shows a window with; each platform defines it.
struct NativeWindow;

// A window: handles point at these (see WindowList).
struct HWND__ {
    WNDPROC procedure = nullptr;
    std::string className;  // as registered
    DWORD style = 0;
    bool visible = false;
    bool destroying = false;         // DestroyWindow has begun
    NativeWindow* native = nullptr;  // null once the window is destroyed
};

namespace platformcommon {

class MessageQueue;

// --- What the emulated layer offers the platform -------------------------

// The live window behind a handle, or null for null, stale or foreign handles.
HWND__* liveWindow(HWND window);
// The live windows, in creation order.
const std::vector<HWND__*>& liveWindows();
// The first live window not being destroyed: the target of application-wide
// events (a quit request, keys without a focused window); or null.
HWND firstLiveWindow();
// Queues a message for a live window, stamped with the platform's time and
// cursor position; nothing for a null or stale window.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The thread's one queue.
MessageQueue& messageQueue();

// --- What the platform supplies -----------------------------------------

// Puts every event the platform has waiting into the queue; never waits.
void takeWaitingEvents();
// Called when a look found nothing: lets the event source run once, without
// waiting for anything; true when events may have arrived since.
bool letEventsArrive();
// Waits until an event may have arrived; false when none ever can (no
// display, no window), which ends GetMessageA with -1.
bool waitForEvents();
// Work the platform put off until the next window or message call (an SDL
// window whose GL context was current when it was destroyed).
void finishDeferredWork();
// The time and cursor position a message is stamped with.
DWORD messageTime();
POINT cursorPosition();
// Shift and Caps Lock as the latest key event left them, for the character
// TranslateMessage makes of a key.
struct KeyboardModifiers {
    bool shiftHeld = false;
    bool capsLock = false;
};
KeyboardModifiers keyboardModifiers();
// Makes what shows the window, hidden, for the outer rectangle the caller
// gave; null when it cannot (no display).
NativeWindow* createNativeWindow(HWND window, LPCSTR cp932Title, DWORD style, int x, int y, int width, int height);
void showNativeWindow(NativeWindow* native, bool visible);
// Ends what shows the window; its handle is stale already.
void destroyNativeWindow(NativeWindow* native);

}  // namespace platformcommon
