/*
 * Records and describes the window messages the contract cases check. The procedure registered in
 * SetUp appends the messages that isRecorded selects to a list shared at namespace scope;
 * received() turns that list into text through describe() and keyName(). SetUp resets the platform
 * and the list, then registers the class. TearDown destroys each window createWindow made, empties
 * the queue and unregisters the class, so each case starts with no windows, no messages and no
 * waiting quit. runLoop plays the system's loop, counting idle turns as frames.
 */
#include "tests/contract/contract_test.h"

namespace contract {
namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Filled only by recordingProcedure while messages are dispatched, and cleared by SetUp and
// forgetReceived; the procedure is a plain function with no test object, so the list cannot be a
// member.
std::vector<Received> g_received;

// The messages the cases speak of. Windows sends many more (activation,
// painting, sizing, the non-client area) that the system leaves to
// DefWindowProcA, and the characters of control keys such as Escape, which
// nothing in the system reads; they are not written down.
bool isRecorded(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_CHAR:
        // Control characters below 0x20, such as Escape's, are dropped; 'a' is kept.
        return wParam >= 0x20;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_QUIT:
        return true;
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND wParam belong to the system, so they are masked off
        // before comparing with SC_CLOSE.
        return (wParam & 0xFFF0) == SC_CLOSE;
    default:
        return false;
    }
}

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (isRecorded(message, wParam)) {
        g_received.push_back(Received{message, wParam, lParam});
    }
    // Recording comes first, so WM_DESTROY itself is in the list; the quit it posts is what makes
    // runLoop return with quit set and exit code 0.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string keyName(WPARAM key) {
    switch (key) {
    case VK_MENU:
        return "VK_MENU";
    case VK_F4:
        return "VK_F4";
    // The same value virtualKeyOf gives Key::Escape, so a stroke's key and its description agree.
    case 0x1B:
        return "VK_ESCAPE";
    case ' ':
        return "VK_SPACE";
    default:
        break;
    }
    // Virtual-key codes of letters and digits equal their ASCII codes, so 'A' prints as "'A'"; any
    // other key falls through to its decimal value.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return std::string("'") + static_cast<char>(key) + "'";
    }
    return std::to_string(key);
}

}  // namespace

std::string describe(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_KEYDOWN:
        return "WM_KEYDOWN " + keyName(wParam);
    case WM_KEYUP:
        return "WM_KEYUP " + keyName(wParam);
    case WM_SYSKEYDOWN:
        return "WM_SYSKEYDOWN " + keyName(wParam);
    case WM_SYSKEYUP:
        return "WM_SYSKEYUP " + keyName(wParam);
    case WM_CHAR:
        // Only printable ASCII is quoted: 'a' becomes "WM_CHAR 'a'", while a code of 0x7F or above
        // is shown in decimal.
        return wParam >= 0x20 && wParam < 0x7F ? std::string("WM_CHAR '") + static_cast<char>(wParam) + "'"
                                               : "WM_CHAR " + std::to_string(wParam);
    case WM_SYSCOMMAND:
        return (wParam & 0xFFF0) == SC_CLOSE ? "WM_SYSCOMMAND SC_CLOSE" : "WM_SYSCOMMAND " + std::to_string(wParam);
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_QUIT:
        return "WM_QUIT " + std::to_string(wParam);
    case WM_MOUSEMOVE:
        return "WM_MOUSEMOVE";
    default:
        return "message " + std::to_string(message) + " " + std::to_string(wParam);
    }
}

void ContractTest::SetUp() {
    platform().beginCase();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    // Registration fails while the name is still registered, for example when an earlier case's
    // TearDown did not run to the end.
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    g_received.clear();
}

void ContractTest::TearDown() {
    for (HWND window : windows_) {
        DestroyWindow(window);  // FALSE for those the case destroyed
    }
    // Removes the WM_QUIT that each WM_DESTROY posted, so it cannot end the next case's loop.
    drainQueue();
    // Unregistering fails while any window of the class still exists, so this also checks that
    // every window is gone.
    EXPECT_TRUE(UnregisterClassA(kClassName, GetModuleHandleA(nullptr)));
}

HWND ContractTest::createWindow(DWORD style, int clientWidth, int clientHeight, int x, int y) {
    RECT rect = {0, 0, clientWidth, clientHeight};
    // Grows the client rectangle to the outer size for this style, with no menu; the window is
    // then created with that width and height.
    AdjustWindowRect(&rect, style, FALSE);
    HWND window = CreateWindowExA(0, kClassName, "contract", style, x, y, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window != nullptr) {
        windows_.push_back(window);
    }
    return window;
}

std::vector<std::string> ContractTest::received() {
    std::vector<std::string> described;
    for (const Received& entry : g_received) {
        described.push_back(describe(entry.message, entry.wParam));
    }
    return described;
}

void ContractTest::forgetReceived() { g_received.clear(); }

LPARAM ContractTest::lastParameter() { return g_received.empty() ? 0 : g_received.back().lParam; }

ContractTest::LoopEnd ContractTest::runLoop(int iterations) {
    LoopEnd end;
    MSG msg = {};
    for (int turn = 0; turn < iterations; ++turn) {
        // Peeking first means GetMessageA is called only when a message waits, so a turn never
        // blocks; GetMessageA returns 0 only for WM_QUIT, whose wParam is the exit code.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                end.quit = true;
                end.exitCode = msg.wParam;
                return end;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // An empty turn counts as a frame: runLoop(2) on an empty queue gives 2 frames and no
            // quit.
            ++end.frames;
        }
    }
    return end;
}

void ContractTest::drainQueue() {
    MSG msg;
    // Removes without dispatching, so nothing in the queue reaches the procedure or the recorded
    // list.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

WPARAM virtualKeyOf(Key key) {
    switch (key) {
    case Key::Alt:
        return VK_MENU;
    case Key::F4:
        return VK_F4;
    case Key::Escape:
        return 0x1B;
    case Key::A:
        return 'A';
    case Key::B:
        return 'B';
    case Key::X:
        return 'X';
    case Key::Seven:
        return '7';
    case Key::Space:
        return ' ';
    }
    // Reached only for a value outside the listed keys.
    return 0;
}

}  // namespace contract
