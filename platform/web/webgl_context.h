// The WebGL 2 context on the page's canvas, and presentation at the
// browser's pace. What a Direct3D-style device of this platform stands on.
#pragma once

#include <emscripten/html5.h>

#include "platform/api/win32_api.h"

namespace web {

using Context = EMSCRIPTEN_WEBGL_CONTEXT_HANDLE;

// A WebGL 2 context on the canvas of a window that owns it, with float
// render targets (EXT_color_buffer_float) switched on where the browser has
// them; 0 when the window has no canvas or WebGL 2 is missing.
Context createContext(HWND window);
void makeCurrent(Context context);
void destroyContext(Context context);
// The size of the canvas's drawing buffer, in pixels.
void drawingBufferSize(Context context, int& width, int& height);

// Ends the frame: the browser shows the canvas at its next animation frame,
// and the caller resumes after it (the display's vertical retrace).
void presentAndWait();

}  // namespace web
