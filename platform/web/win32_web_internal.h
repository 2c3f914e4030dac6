// Shared state of the web platform's window layer: window records, the one
// message queue and the window frame the page draws. Internal to platform/web.
#pragma once

#include <string>

#include "platform/api/win32_api.h"

// A window. Records are never freed, so a stale handle still points at a
// record (marked destroyed) and is recognised as stale without a lookup in
// freed memory; handles are checked against the live list before any use.
struct HWND__ {
    WNDPROC procedure = nullptr;
    std::string className;
    DWORD style = 0;
    bool onPage = false;  // holds the page's window frame, around its canvas
    bool visible = false;
    bool destroying = false;
};

namespace webwin {

class MessageQueue;

// The page's frame around a window's client area: a one-pixel border and,
// for a captioned window, a title bar (web/index.html draws both at these
// sizes). AdjustWindowRect adds it, CreateWindowExA takes it away.
constexpr LONG kBorder = 1;
constexpr LONG kCaptionHeight = 30;
void addFrame(RECT& rect, DWORD style);

// The live window behind a handle, or null for null, stale or foreign handles.
HWND__* liveWindow(HWND window);
// Whether any live window belongs to the named class.
bool classHasWindows(const std::string& className);
// Whether any window is live: without one, no message can ever arrive.
bool anyLiveWindow();

// The procedure of a registered class, or null.
WNDPROC classProcedure(LPCSTR className, std::string* canonicalName);

MessageQueue& messageQueue();
// Posts a message with the current time.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The number the page knows a window by, and back.
int pageIdOf(HWND window);
HWND windowOfPageId(int id);

}  // namespace webwin
