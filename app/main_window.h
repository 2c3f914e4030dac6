// The application's window class and its window: created hidden, with a
// 640 x 480 client area centred on the primary display. The entry point uses
// them, and so do tools that run the application without showing it.
#pragma once

#include "platform/api/win32_api.h"

inline constexpr const char* kMainWindowClassName = "sampleClass";
inline constexpr int kClientWidth = 640;
inline constexpr int kClientHeight = 480;

// Registers the class "sampleClass" with WndProc on the program's own module,
// which it stores in `instance`. On failure it shows its box and returns false.
bool registerMainWindowClass(HINSTANCE& instance);

// Creates the hidden window of that class. On failure it shows its box and
// returns NULL; the class stays registered.
HWND createMainWindow(HINSTANCE instance);

// For programs that draw frames themselves instead of running the message
// loop: hands every waiting message to its window procedure. False once the
// quit message has come.
bool dispatchWaitingMessages();
