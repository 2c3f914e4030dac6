#include "app/main_window.h"

#include "app/main_app.h"

namespace {

constexpr const char* kWindowTitle = "Vandreth";

// Box texts as the narrow Win32 calls take them: code page 932 bytes, written
// as escapes so that any compiler takes them unchanged.
// "ウィンドウクラスの登録に失敗." (failed to register the window class)
constexpr char kClassRegistrationFailed[] =
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x83\x4E\x83\x89\x83\x58\x82\xCC\x93\x6F\x98\x5E\x82\xC9\x8E\xB8\x94\x73.";
// "ウィンドウの作成に失敗." (failed to create the window)
constexpr char kWindowCreationFailed[] =
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73.";

}  // namespace

bool registerMainWindowClass(HINSTANCE& instance) {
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
    windowClass.lpszClassName = kMainWindowClassName;
    windowClass.hIconSm = NULL;
    if (RegisterClassExA(&windowClass) == 0) {
        MessageBoxA(NULL, kClassRegistrationFailed, NULL, MB_OK);
        return false;
    }
    instance = windowClass.hInstance;
    return true;
}

HWND createMainWindow(HINSTANCE instance) {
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
    HWND window = CreateWindowExA(0, kMainWindowClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, x, y, width, height, NULL,
                                  NULL, instance, NULL);
    if (window == NULL) {
        MessageBoxA(NULL, kWindowCreationFailed, NULL, MB_OK);
    }
    return window;
}

bool dispatchWaitingMessages() {
    MSG msg = {};
    while (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        if (!GetMessageA(&msg, NULL, 0, 0)) {
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}
