// Window classes, windows, the module handle and cursors of the emulated
// user layer; what shows a window is the platform's.
#include <string>

#include "platform/common/emulated_user32.h"
#include "platform/common/message_queue.h"
#include "platform/common/window_class_registry.h"
#include "platform/common/window_list.h"

struct HINSTANCE__ {
    int unused;
};
struct HCURSOR__ {
    int unused;
};

namespace platformcommon {
namespace {

HINSTANCE__ g_module = {0};
HCURSOR__ g_arrowCursor = {0};

platformcommon::WindowClassRegistry& classes() {
    static platformcommon::WindowClassRegistry registered;
    return registered;
}

// Never destroyed: the system's globals may release a window from their
// destructors, after other statics are gone, and a window still open at exit
// keeps what shows it reachable.
WindowList<HWND__>& windows() {
    static auto* const list = new WindowList<HWND__>();
    return *list;
}

bool classHasWindows(const std::string& className) { return windows().hasWindowsOf(className); }

}  // namespace

HWND__* liveWindow(HWND window) { return windows().live(window); }

const std::vector<HWND__*>& liveWindows() { return windows().liveRecords(); }

HWND firstLiveWindow() {
    for (HWND__* window : liveWindows()) {
        if (!window->destroying) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace platformcommon

using namespace platformcommon;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    // The program is its only module.
    return moduleName == nullptr ? &g_module : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow exists; the program has no cursor resources.
    if (instance == nullptr && cursorName == IDC_ARROW) {
        return &g_arrowCursor;
    }
    return nullptr;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) { return classes().add(windowClass); }

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    finishDeferredWork();
    // A class cannot go while windows of it exist.
    return classes().remove(className, classHasWindows) ? TRUE : FALSE;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND, HMENU, HINSTANCE, void*) {
    finishDeferredWork();
    std::string canonicalName;
    WNDPROC procedure = classes().procedure(className, &canonicalName);
    if (procedure == nullptr) {
        return nullptr;
    }
    HWND__* window = windows().add();
    window->procedure = procedure;
    window->className = canonicalName;
    window->style = style;
    window->native = createNativeWindow(window, windowName, style, x, y, width, height);
    if (window->native == nullptr) {
        windows().retire(window);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        ShowWindow(window, SW_SHOWDEFAULT);
    }
    return window;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    HWND__* record = liveWindow(window);
    if (record == nullptr) {
        return FALSE;
    }
    const bool wasVisible = record->visible;
    record->visible = showCommand != SW_HIDE;
    if (record->visible != wasVisible) {
        showNativeWindow(record->native, record->visible);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    // Nothing is painted outside the device's own presentation.
    return liveWindow(window) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI DestroyWindow(HWND window) {
    HWND__* record = liveWindow(window);
    if (record == nullptr || record->destroying) {
        return FALSE;
    }
    record->destroying = true;
    if (record->visible) {
        showNativeWindow(record->native, false);
    }
    record->visible = false;
    // Sent, not posted: the procedure sees WM_DESTROY before this returns,
    // while the handle is still valid.
    record->procedure(window, WM_DESTROY, 0, 0);

    windows().retire(record);
    messageQueue().discardFor(window);
    destroyNativeWindow(record->native);
    record->native = nullptr;
    return TRUE;
}
