// What every contract case starts from: a clean platform, a window class
// whose procedure writes down each message and otherwise acts as the
// system's own (WM_DESTROY posts the quit message, the rest goes to
// DefWindowProcA), and the system's message loop. Everything a case makes is
// taken down again through the Win32 calls.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/contract/platform_driver.h"

namespace contract {

inline constexpr const char* kClassName = "contractClass";

class ContractTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static Driver& platform() { return driver(); }

    // A hidden window of the contract's class with the given client area,
    // sized as the system sizes its own: AdjustWindowRect, then
    // CreateWindowExA with the outer size.
    HWND createWindow(DWORD style = WS_OVERLAPPEDWINDOW, int clientWidth = 640, int clientHeight = 480, int x = 100,
                      int y = 60);

    // The messages the procedure has received, described ("WM_KEYDOWN 'A'",
    // "WM_SYSCOMMAND SC_CLOSE"), and forgetting them.
    static std::vector<std::string> received();
    static void forgetReceived();
    // The lParam of the last message received.
    static LPARAM lastParameter();

    // The system's message loop (app/win_main.cpp), run for at most
    // `iterations` turns: each turn handles one message or draws one
    // (empty) frame.
    struct LoopEnd {
        bool quit = false;  // WM_QUIT ended it
        WPARAM exitCode = 0;
        int frames = 0;
    };
    static LoopEnd runLoop(int iterations);

    // Empties the queue, the quit request included.
    static void drainQueue();

private:
    std::vector<HWND> windows_;
};

// "WM_KEYDOWN 'A'", "WM_SYSKEYDOWN VK_F4", "WM_SYSCOMMAND SC_CLOSE", "WM_CLOSE".
std::string describe(UINT message, WPARAM wParam);

}  // namespace contract
