// The entry point: the window class, the hidden window, start-up of the
// application, and the message loop that draws whenever the queue is empty.
#include "app/main_app.h"

namespace {

constexpr const char* kClassName = "sampleClass";
constexpr const char* kWindowTitle = "Vandreth";
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;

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
    WNDCLASSEXA windowClass;
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = WndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hIcon = NULL;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = kClassName;
    windowClass.hIconSm = NULL;
    if (RegisterClassExA(&windowClass) == 0) {
        MessageBoxA(NULL, "ウィンドウクラスの登録に失敗.", NULL, MB_OK);
        return 0;
    }
    HINSTANCE instance = windowClass.hInstance;

    // The outer size that gives a 640 x 480 client area, centred on the
    // primary display; a display smaller than the window gives a negative
    // position, and odd differences lose their half pixel toward zero.
    RECT rect = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

    // Created hidden: the device and the scene are made before it is shown.
    HWND window = CreateWindowExA(0, kClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, x, y, width, height, NULL,
                                  NULL, instance, NULL);
    if (window == NULL) {
        MessageBoxA(NULL, "ウィンドウの作成に失敗.", NULL, MB_OK);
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
    UnregisterClassA(kClassName, instance);
    // The quit message's parameter after the loop; 0 when the loop never ran.
    return static_cast<int>(msg.wParam);
}
