// Shared state of the web platform's window layer: what shows a window on
// the page and the window frame the page draws. Internal to platform/web;
// the window records and the queue are the emulated user layer's
// (platform/common/emulated_user32.h).
#pragma once

#include "platform/api/win32_api.h"

// A window's place on the page.
struct NativeWindow {
    int pageId = 0;       // the number the page knows the window by
    bool onPage = false;  // holds the page's window frame, around its canvas
};

namespace web {

// The page's frame around a window's client area: a one-pixel border and,
// for a captioned window, a title bar (web/index.html draws both at these
// sizes). AdjustWindowRect adds it, CreateWindowExA takes it away.
constexpr LONG kBorder = 1;
constexpr LONG kCaptionHeight = 30;
void addFrame(RECT& rect, DWORD style);

// The number the page knows a window by, and back.
int pageIdOf(HWND window);
HWND windowOfPageId(int id);

}  // namespace web
