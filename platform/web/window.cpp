// Windows on the page: every window is known to the page, which has one
// window frame (title bar, close control, canvas) for the first window made
// while it is free. Windows are created hidden; ShowWindow reveals the frame.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/web/message_queue.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_window.h"
#include "platform/web/win32_web_internal.h"

namespace webwin {
namespace {

// Every window record ever made (see HWND__), and the live ones in creation order.
std::vector<std::unique_ptr<HWND__>>& records() {
    static std::vector<std::unique_ptr<HWND__>> all;
    return all;
}
std::vector<HWND__*>& live() {
    static std::vector<HWND__*> windows;
    return windows;
}

}  // namespace

void addFrame(RECT& rect, DWORD style) {
    LONG border = (style & (WS_THICKFRAME | WS_CAPTION)) != 0 ? kBorder : 0;
    LONG top = border;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        top += kCaptionHeight;
    }
    rect.left -= border;
    rect.top -= top;
    rect.right += border;
    rect.bottom += border;
}

HWND__* liveWindow(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    const auto& windows = live();
    return std::find(windows.begin(), windows.end(), window) != windows.end() ? window : nullptr;
}

bool classHasWindows(const std::string& className) {
    for (HWND__* window : live()) {
        if (window->className == className) {
            return true;
        }
    }
    return false;
}

bool anyLiveWindow() { return !live().empty(); }

int pageIdOf(HWND window) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(window)); }

HWND windowOfPageId(int id) {
    return liveWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<unsigned>(id))));
}

}  // namespace webwin

using namespace webwin;

bool windowIsOnPage(HWND window) {
    HWND__* record = liveWindow(window);
    return record != nullptr && record->onPage;
}

int WINAPI GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) {
        return vdweb_viewport_size(0);
    }
    if (index == SM_CYSCREEN) {
        return vdweb_viewport_size(1);
    }
    return 0;
}

BOOL WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    // The page draws no menu bar, so a menu adds nothing.
    if (rect == nullptr) {
        return FALSE;
    }
    addFrame(*rect, style);
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND, HMENU, HINSTANCE, void*) {
    std::string canonicalName;
    WNDPROC procedure = classProcedure(className, &canonicalName);
    if (procedure == nullptr) {
        return nullptr;
    }
    // The caller gives the outer rectangle; the canvas is the client area.
    RECT frame = {0, 0, 0, 0};
    addFrame(frame, style);
    const int clientWidth = std::max(1, width - static_cast<int>(frame.right - frame.left));
    const int clientHeight = std::max(1, height - static_cast<int>(frame.bottom - frame.top));

    records().push_back(std::make_unique<HWND__>());
    HWND__* window = records().back().get();
    window->procedure = procedure;
    window->className = canonicalName;
    window->style = style;
    live().push_back(window);

    const int id = pageIdOf(window);
    window->onPage = vdweb_window_attach(id) != 0;
    vdweb_window_set_title(id, windowName != nullptr ? windowName : "");
    vdweb_window_place(id, x - static_cast<int>(frame.left), y - static_cast<int>(frame.top), clientWidth,
                       clientHeight);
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
        vdweb_window_set_visible(pageIdOf(window), record->visible ? 1 : 0);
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
        vdweb_window_set_visible(pageIdOf(window), 0);
    }
    record->visible = false;
    // Sent, not posted: the procedure sees WM_DESTROY before this returns,
    // while the handle is still valid.
    record->procedure(window, WM_DESTROY, 0, 0);

    auto& windows = live();
    windows.erase(std::remove(windows.begin(), windows.end(), record), windows.end());
    messageQueue().discardFor(window);
    vdweb_window_detach(pageIdOf(window));
    record->onPage = false;
    return TRUE;
}
