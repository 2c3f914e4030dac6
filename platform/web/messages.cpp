// The page's input as window messages: the event source of the emulated user
// layer. The page delivers input only while the program lets the browser
// run, so a look that finds the queue empty yields to the browser first, and
// a wait suspends until input arrives.
#include <emscripten/emscripten.h>

#include "platform/common/emulated_user32.h"
#include "platform/web/key_messages.h"
#include "platform/web/page_bridge.h"
#include "platform/web/win32_web_internal.h"

namespace web {
namespace {

// Shift and Caps Lock as the page's latest key event saw them.
platformcommon::KeyboardModifiers g_modifiers;

}  // namespace
}  // namespace web

namespace platformcommon {

// The page calls in with its input as it comes (below): nothing is waiting.
void takeWaitingEvents() {}

bool letEventsArrive() {
    vdweb_yield();
    return true;
}

// Without a window nothing can ever arrive: waiting would never end.
bool waitForEvents() {
    if (liveWindows().empty()) {
        return false;
    }
    vdweb_wait_for_input();
    return true;
}

void finishDeferredWork() {}

DWORD messageTime() { return static_cast<DWORD>(vdweb_now()); }

// The page reports no pointer position.
POINT cursorPosition() { return POINT{0, 0}; }

KeyboardModifiers keyboardModifiers() { return web::g_modifiers; }

}  // namespace platformcommon

using namespace web;

// Called by page_bridge.js when the page's input reaches a window.
extern "C" {

// The page's close control is the window menu's close command, as a
// window's close box is.
EMSCRIPTEN_KEEPALIVE void vdweb_on_close(int window) {
    platformcommon::post(windowOfPageId(window), WM_SYSCOMMAND, SC_CLOSE, 0);
}

EMSCRIPTEN_KEEPALIVE void vdweb_on_key(int window, int down, int keyCode, int modifiers, int repeat) {
    const bool altHeld = (modifiers & 1) != 0;
    g_modifiers.shiftHeld = (modifiers & 2) != 0;
    g_modifiers.capsLock = (modifiers & 4) != 0;
    const KeyMessage key = keyMessageFor(down != 0, keyCode, altHeld, repeat != 0);
    platformcommon::post(windowOfPageId(window), key.message, key.virtualKey, key.parameter);
}

}  // extern "C"
