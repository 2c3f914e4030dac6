// The contract's driver for the Windows platform, run under Wine in the test
// run's Wine session: a person's actions are Windows input (SendInput) or,
// where Windows would have turned them into a posted message, that message;
// what a person sees is read back through user32; boxes are answered with
// Return.
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include "platform/gl/platform_options.h"
#include "platform/win32/utf16_text_win32.h"

#include "tests/contract/box_answering_gl_driver.h"

namespace contract {
namespace {

using namespace std::chrono_literals;

// The message box of this process that is on the screen, if any.
HWND shownBoxOfThisProcess() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0) {
                reinterpret_cast<Search*>(parameter)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string titleOf(HWND window) {
    wchar_t title[256] = {};
    const int length = GetWindowTextW(window, title, 256);
    return win32text::utf8FromUtf16(std::wstring(title, static_cast<std::size_t>(length)));
}

class Win32Driver final : public BoxAnsweringGlDriver {
public:
    void beginCase() override {
        // Keys a case left down would change the next case's messages.
        for (WORD key : {WORD{VK_MENU}, WORD{VK_F4}, WORD{'A'}, WORD{'B'}, WORD{'X'}}) {
            if (GetAsyncKeyState(key) & 0x8000) {
                send(key, false);
            }
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // The close box's click is mouse input that DefWindowProc turns into the
    // window menu's close command; the command is posted here directly.
    void clickCloseBox(HWND window) override { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

    // Keys are keyboard input: they reach the focus window after anything
    // posted, as a person's keys do. The window is given the focus first
    // (Windows lets a hidden window have it too).
    //
    // A key struck with Alt held when Alt is not down yet (a case that
    // strikes one key alone) has Alt pressed first; Alt's own message is
    // taken out of the queue, so that only the key's remains, as struck.
    void key(HWND window, Key key, bool down, bool altHeld) override {
        if (GetFocus() != window) {
            SetFocus(window);
        }
        const WORD virtualKey = static_cast<WORD>(virtualKeyOf(key));
        if (altHeld && virtualKey != VK_MENU && (GetAsyncKeyState(VK_MENU) & 0x8000) == 0) {
            send(VK_MENU, true);
            MSG altMessage;
            PeekMessageW(&altMessage, window, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
        }
        send(virtualKey, down);
    }

    // Windows sends mouse messages to the window under the pointer, and the
    // cases' windows are hidden: no case moves the pointer here (movesMouse).
    void moveMouse(HWND, int, int) override { ADD_FAILURE() << "the pointer reaches no hidden window"; }
    bool movesMouse() const override { return false; }

    bool visible(HWND window) override { return IsWindow(window) && IsWindowVisible(window); }

    RECT clientArea(HWND window) override {
        RECT client = {};
        GetClientRect(window, &client);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }

    ScreenSize screen() override { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

private:
    BoxAnswerer::Search boxSearch() override {
        return [](const std::atomic<bool>& stop) {
            SeenBox seen;
            // A box shows within milliseconds; the bound only ends a case
            // whose box never comes.
            const auto limit = std::chrono::steady_clock::now() + 120s;
            HWND box = nullptr;
            while (box == nullptr && !stop && std::chrono::steady_clock::now() < limit) {
                box = shownBoxOfThisProcess();
                if (box == nullptr) {
                    std::this_thread::sleep_for(10ms);
                }
            }
            if (box == nullptr) {
                return seen;
            }
            seen.seen = true;
            seen.title = titleOf(box);
            // The box's own loop reads Return as its default button, OK.
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(box, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
            return seen;
        };
    }

    static void send(WORD virtualKey, bool down) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof(input));
    }
};

}  // namespace

Driver& driver() {
    static Win32Driver instance;
    return instance;
}

}  // namespace contract
