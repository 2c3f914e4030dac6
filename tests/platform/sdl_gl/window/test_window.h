// A window class whose procedure records every message and otherwise acts as
// the application's does (WM_DESTROY posts the quit message, the rest goes
// to DefWindowProcA), and a fixture that leaves no window, class or queued
// message behind.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/api/win32_api.h"
#include "platform/sdl_gl/sdl_window.h"

namespace windowtest {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr const char* kClassName = "windowTestClass";

class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the test class with the given client area, made as the
    // application makes its own: AdjustWindowRect, then CreateWindowExA with
    // the outer size.
    HWND createWindow(DWORD style = WS_OVERLAPPEDWINDOW, const char* title = "test window", int clientWidth = 640,
                      int clientHeight = 480, int x = 100, int y = 60);

    // Empties the queue, the quit request included.
    static void drainQueue();
    static const std::vector<Received>& received();
    static std::vector<UINT> receivedMessages();

private:
    std::vector<HWND> created_;
};

// Pushes an SDL event the way SDL would queue it from the display.
void pushWindowEvent(HWND window, Uint8 windowEvent);
void pushQuitEvent();
void pushKeyEvent(HWND window, Uint32 type, SDL_Keycode key, Uint16 modifiers);

}  // namespace windowtest
