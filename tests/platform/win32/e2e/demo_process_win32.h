// The demo run as a Windows user runs it, from a test program in the same
// Wine session: started in a folder of its own, its windows and boxes found
// and read through user32, its client area captured from the screen.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/x11_probe.h"

namespace wine_e2e {

// How long anything that comes once (a window, a box, the end) may take:
// only a demo that hangs reaches it, however slow the machine.
inline constexpr std::chrono::milliseconds kHangLimit{std::chrono::minutes(2)};

// Polls condition every 20 ms until it holds or limit has passed.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Sleep(20);
    }
}

class DemoProcess {
public:
    struct Options {
        bool withEffect = true;
        bool failDevice = false;  // VANDRETH_FAIL_DEVICE=1
    };
    // Starts the demo in a fresh folder named after the test.
    DemoProcess(const std::string& folder, const Options& options);
    ~DemoProcess();
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    bool running() const;
    bool waitForExit(std::chrono::milliseconds limit);
    DWORD exitCode() const;

    // The demo's main window (title "Vandreth"), shown or not; null if none.
    HWND mainWindow() const;
    // The message boxes it shows now.
    std::vector<HWND> shownBoxes() const;

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

// The window's client area as it is on the screen.
xprobe::Image captureClientArea(HWND window);

// A box's caption and text as user32 holds them (UTF-16).
std::wstring boxCaption(HWND box);
std::wstring boxText(HWND box);

// Whether text, drawn with the font the boxes use, shows glyphs of its own
// rather than the empty squares of a font without them.
bool boxFontHasGlyphsFor(const std::wstring& text);

// Ink on the box's text: pixels of the text area that are not its background.
int inkPixelsOfBoxText(HWND box);

}  // namespace wine_e2e
