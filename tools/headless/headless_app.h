// The application started as the demo starts it (its window class, its
// hidden 640 x 480 window, g_main.init), for tools that draw the frames
// themselves: the window is never shown, presenting does not wait for the
// display, and message boxes become lines on standard error, so that no run
// can wait on a person. One per process: the system's objects are global.
//
// After start, a tool draws with dispatchWaitingMessages() and g_main.frame()
// (app/), or with the scene's own steps (scene/frame_passes.h).
#pragma once

#include <string>

#include "platform/api/win32_api.h"

class HeadlessApplication {
public:
    HeadlessApplication();
    // Releases what start made, in the demo's order: the application's
    // objects, the window, the class.
    ~HeadlessApplication();
    HeadlessApplication(const HeadlessApplication&) = delete;
    HeadlessApplication& operator=(const HeadlessApplication&) = delete;

    // False with the reason in `error`; the system's own message, when it
    // showed one, is on standard error above it. The effect is loaded as the
    // demo loads it: shader.bin from the current directory (EffectLocation
    // puts it there).
    bool start(std::string& error);

private:
    HINSTANCE instance_ = NULL;
    bool classRegistered_ = false;
    HWND window_ = NULL;
    bool initCalled_ = false;
};
