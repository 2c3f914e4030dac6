// The platform contract: the Win32-style and Direct3D-9-style behaviour the
// system relies on, written once as table-driven cases (tests/contract/
// *_contract.cpp) and compiled once per platform, against that platform's
// library and a small driver. Every platform runs the same cases; where they
// disagree, a case fails on the one that is wrong.
//
// What the cases state follows Windows. Each case file says, where it
// matters, what Windows does and which part of it the platforms leave out on
// purpose (nothing the system does can tell).
//
// Joining the contract: a platform supplies
//   1. a driver, tests/contract/<platform>_driver.cpp, defining
//      contract::driver(): how a person's actions reach that platform (the
//      close box, keys), what a person would see (visibility, client area,
//      screen, message boxes), and the two capabilities below;
//   2. one line in tests/contract/CMakeLists.txt:
//        vandreth_contract_suite(<platform> DRIVER <platform>_driver.cpp
//                                LIBS <its library> [LAUNCHER <command>...])
//      LAUNCHER names what runs the test program (the private X display
//      for sdl_gl; node or a headless browser for a web build).
// The case files are never edited for one platform.
//
// Each case runs on a platform left clean by the one before (beginCase) and
// cleans up after itself through the Win32 calls; a driver may run all cases
// in one process.
#pragma once

#include <functional>
#include <string>

#include "platform/api/d3d9_api.h"
#include "platform/api/win32_api.h"

namespace contract {

// Keys the cases press. Alt is a key of its own; the others may be pressed
// with Alt held.
enum class Key { Alt, F4, Escape, A, B, X, Seven, Space };

// The Windows virtual-key code of each key; the page's key codes are the
// same numbers.
WPARAM virtualKeyOf(Key key);

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// A message box as the person saw it.
struct SeenBox {
    bool seen = false;
    std::string title;  // UTF-8
};

class Driver {
public:
    virtual ~Driver() = default;

    // Before each case: no window, class, queued message or quit request is
    // left over from another case.
    virtual void beginCase() = 0;

    // A person's actions on a window, made the way the platform receives
    // them. Each is in the queue by the next look at it.
    virtual void clickCloseBox(HWND window) = 0;
    virtual void key(HWND window, Key key, bool down, bool altHeld) = 0;
    // The pointer moved to (x, y) of the window's client area.
    virtual void moveMouse(HWND window, int x, int y) = 0;

    // What a person sees.
    virtual bool visible(HWND window) = 0;
    virtual RECT clientArea(HWND window) = 0;  // on the screen
    virtual ScreenSize screen() = 0;

    // The next MessageBoxA is answered as a person would, with Return; after
    // the call, answeredBox tells what that box showed.
    virtual void answerNextBox() = 0;
    virtual SeenBox answeredBox() = 0;

    // Capabilities; the cases that need one run only where it is given.
    //
    // Where boxes go when none can be shown (a platform that always shows
    // them has no such place): withoutBoxes runs body with the platform
    // routed there and returns what reached the person.
    virtual bool hasBoxFallback() const = 0;
    virtual std::string withoutBoxes(const std::function<void()>& body) = 0;
    // Whether moveMouse reaches the platform (the page reports no pointer).
    virtual bool movesMouse() const = 0;
    // A device's render state, for a platform that keeps one (one that draws).
    virtual bool keepsRenderStates() const = 0;
    virtual DWORD renderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) = 0;
};

// The driver of the platform this test program is linked with.
Driver& driver();

}  // namespace contract
