// What the web platform's device needs from its window layer.
#pragma once

#include "platform/api/win32_api.h"

// Whether the window is live and owns the page's canvas: only such a window
// can carry a WebGL context.
bool windowIsOnPage(HWND window);

// The CSS selector of the page's canvas.
constexpr const char* kCanvasSelector = "#canvas";
