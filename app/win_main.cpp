// The entry point: the window class, the hidden window, start-up of the
// application, and the message loop that draws whenever the queue is empty.
#include "app/main_app.h"
#include "app/main_window.h"

namespace {

// Handles one message or draws one frame per iteration, until WM_QUIT.
void runMessageLoop(HWND window, MSG* msg) {
    for (;;) {
        if (PeekMessageA(msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(msg, NULL, 0, 0)) {
                return;
            }
            TranslateMessage(msg);
            DispatchMessageA(msg);
        } else if (!g_main.frame()) {
            // The destruction posts the quit message that ends the loop.
            DestroyWindow(window);
        }
    }
}

}  // namespace

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HINSTANCE instance = NULL;
    if (!registerMainWindowClass(instance)) {
        return 0;
    }
    HWND window = createMainWindow(instance);
    if (window == NULL) {
        return 0;
    }

    MSG msg = {};
    g_main.hwnd = window;
    if (g_main.init(kClientWidth, kClientHeight, true)) {
        ShowWindow(window, SW_SHOWDEFAULT);
        UpdateWindow(window);
        runMessageLoop(window, &msg);
    }

    g_main.release();
    UnregisterClassA(kMainWindowClassName, instance);
    // The quit message's parameter after the loop; 0 when the loop never ran.
    return static_cast<int>(msg.wParam);
}
