/*
 * Shared fixture and SDL event helpers for the window tests. Every window of the test class runs
 * recordingProcedure, which appends each message to one file-scope list that SetUp clears and
 * received and receivedMessages expose. SetUp registers the class and TearDown destroys each
 * window createWindow made, then unregisters it; both drain the queue so no message or quit
 * request carries over between tests. The push helpers put events on SDL's queue so tests can feed
 * input as if it came from the display.
 */
#include "tests/platform/sdl_gl/window/test_window.h"

namespace windowtest {
namespace {

// A single list for all windows, since the procedure has no per-window state; it must be cleared
// between tests.
std::vector<Received> g_received;

// Records before acting, so WM_DESTROY itself is logged as well as the messages passed on.
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_received.push_back(Received{window, message, wParam, lParam});
    if (message == WM_DESTROY) {
        // Posting the quit here lets a test's GetMessageA loop end once the window is gone.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void WindowLayerTest::SetUp() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    // Removes anything still queued, a quit request included, so this test's first GetMessageA
    // does not return 0 at once.
    drainQueue();
    g_received.clear();
}

void WindowLayerTest::TearDown() {
    for (HWND window : created_) {
        DestroyWindow(window);  // FALSE for those the test destroyed
    }
    // Each destroyed window posted a quit through recordingProcedure; draining removes those too.
    drainQueue();
    // Fails if a test left a window of the class alive, or unregistered the class without
    // registering it again.
    EXPECT_TRUE(UnregisterClassA(kClassName, GetModuleHandleA(nullptr)));
}

// The client size is grown by the frame before creation, so the outer size passed in is larger
// than clientWidth by the frame's left and right parts; only windows that were created are
// recorded, so TearDown never destroys null.
HWND WindowLayerTest::createWindow(DWORD style, const char* title, int clientWidth, int clientHeight, int x, int y) {
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, style, FALSE);
    HWND window = CreateWindowExA(0, kClassName, title, style, x, y, rect.right - rect.left, rect.bottom - rect.top,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window != nullptr) {
        created_.push_back(window);
    }
    return window;
}

void WindowLayerTest::drainQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

const std::vector<Received>& WindowLayerTest::received() { return g_received; }

// Message ids alone, for comparing the order of messages with matchers.
std::vector<UINT> WindowLayerTest::receivedMessages() {
    std::vector<UINT> messages;
    for (const Received& entry : g_received) {
        messages.push_back(entry.message);
    }
    return messages;
}

// The event names the window by the id of the SDL window behind the handle; SDL_PushEvent returns
// 1 only when the event was queued, so the test stops if it was not.
void pushWindowEvent(HWND window, Uint8 windowEvent) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(sdlWindowOf(window));
    event.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void pushQuitEvent() {
    SDL_Event event = {};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void pushKeyEvent(HWND window, Uint32 type, SDL_Keycode key, Uint16 modifiers) {
    SDL_Event event = {};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(sdlWindowOf(window));
    // The state is kept in step with the type, and the scancode is taken from the keycode, so code
    // that reads either field sees the same key.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

}  // namespace windowtest
