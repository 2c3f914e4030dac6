// What the web platform asks of the page it runs on. These functions are
// JavaScript (page_bridge.js, linked as an Emscripten library); the page
// itself (web/page.js, or a test's stand-in) supplies the DOM behind them.
// Strings cross as NUL-terminated code page 932 bytes: the JavaScript side
// decodes them with the browser's Shift_JIS decoder, which follows the
// Windows table.
//
// The functions marked "suspends" return only after the browser has run
// (ASYNCIFY unwinds the C++ stack and rewinds it when the awaited promise
// settles), so the caller's loop never starves the page.
#pragma once

extern "C" {

// Every window is known to the page by the window handle's number, so that
// events come back addressed to it. The page has one window frame (title bar,
// close control, canvas): attach returns 1 when the window gets it, 0 when
// another window has it.
int vdweb_window_attach(int window);
void vdweb_window_detach(int window);
void vdweb_window_set_title(int window, const char* cp932Title);
// The client area, in page pixels from the viewport's top left: where the
// program asked for it (the page may move it to keep it in view).
void vdweb_window_place(int window, int x, int y, int width, int height);
void vdweb_window_set_visible(int window, int visible);

// The browser's viewport in CSS pixels: 0 for width, 1 for height.
int vdweb_viewport_size(int which);

// Suspends: a modal dialog with the caption, the text and an OK button.
// A null caption shows the default one.
void vdweb_message_box(const char* cp932Text, const char* cp932Caption);

// Suspends: lets the browser run its pending tasks (input, timers) and
// comes back at once, without waiting for the next frame.
void vdweb_yield(void);
// Suspends until the page delivers input or the window's close control is
// used: the wait of a message loop with nothing to do.
void vdweb_wait_for_input(void);
// Suspends until the next animation frame: the browser's vertical retrace.
// Counts a presented frame for the page.
void vdweb_wait_for_frame(void);

// Code page 932 text as UTF-8, and UTF-8 text as code page 932 (characters
// the code page lacks become '?'); the result is malloc'd, NUL-terminated.
char* vdweb_utf8_from_cp932(const char* cp932Text);
char* vdweb_cp932_from_utf8(const char* utf8Text);

// Milliseconds since the page started, for message times.
double vdweb_now(void);

// The program has returned from WinMain with this code.
void vdweb_program_ended(int exitCode);

}  // extern "C"
