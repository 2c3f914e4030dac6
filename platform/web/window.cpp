// Windows on the page: every window is known to the page, which has one
// window frame (title bar, close control, canvas) for the first window made
// while it is free. Windows are created hidden; ShowWindow reveals the frame.
#include <algorithm>
#include <cstdint>

#include "platform/common/emulated_user32.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_window.h"
#include "platform/web/win32_web_internal.h"

namespace web {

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

int pageIdOf(HWND window) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(window)); }

HWND windowOfPageId(int id) {
    return platformcommon::liveWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<unsigned>(id))));
}

}  // namespace web

namespace platformcommon {

NativeWindow* createNativeWindow(HWND window, LPCSTR cp932Title, DWORD style, int x, int y, int width, int height) {
    // The caller gives the outer rectangle; the canvas is the client area.
    RECT frame = {0, 0, 0, 0};
    web::addFrame(frame, style);
    const int clientWidth = std::max(1, width - static_cast<int>(frame.right - frame.left));
    const int clientHeight = std::max(1, height - static_cast<int>(frame.bottom - frame.top));

    auto* native = new NativeWindow;
    native->pageId = web::pageIdOf(window);
    native->onPage = vdweb_window_attach(native->pageId) != 0;
    vdweb_window_set_title(native->pageId, cp932Title != nullptr ? cp932Title : "");
    vdweb_window_place(native->pageId, x - static_cast<int>(frame.left), y - static_cast<int>(frame.top), clientWidth,
                       clientHeight);
    return native;
}

void showNativeWindow(NativeWindow* native, bool visible) { vdweb_window_set_visible(native->pageId, visible ? 1 : 0); }

void destroyNativeWindow(NativeWindow* native) {
    vdweb_window_detach(native->pageId);
    delete native;
}

}  // namespace platformcommon

using namespace web;

bool windowIsOnPage(HWND window) {
    HWND__* record = platformcommon::liveWindow(window);
    return record != nullptr && record->native != nullptr && record->native->onPage;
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
