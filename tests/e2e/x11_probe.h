// A test's own connection to the X display: finds top-level windows by
// title, reads their state and contents, and sends them keys. Used by the
// window-layer tests and the end-to-end tests of the demo.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status) break
// GoogleTest's headers.
struct _XDisplay;

namespace xprobe {

// An X window id.
using XWindow = unsigned long;

struct WindowState {
    bool exists = false;
    bool viewable = false;  // mapped, with every ancestor mapped
    int x = 0;              // position on the root window
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel

    struct Pixel {
        int r, g, b;
    };
    Pixel at(int x, int y) const;
    // Writes a binary PPM (ImageMagick's convert turns it into PNG).
    bool savePpm(const std::string& path) const;
};

class Probe {
public:
    // Connects to $DISPLAY, or to the display named; connected() is false
    // when that fails.
    Probe();
    explicit Probe(const std::string& displayName);
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool connected() const { return display_ != nullptr; }
    _XDisplay* display() const { return display_; }

    // The UTF-8 title of a window: _NET_WM_NAME, else WM_NAME.
    std::string title(XWindow window) const;
    // The root window: its state gives the screen's size.
    XWindow root() const;
    // Every window under the root, at any depth.
    std::vector<XWindow> allWindows() const;
    // Every window under the root, at any depth, whose title is exactly this.
    std::vector<XWindow> windowsTitled(const std::string& utf8Title) const;
    // The viewable dialogs (_NET_WM_WINDOW_TYPE_DIALOG) a process declared as
    // its own (_NET_WM_PID): the message boxes it shows.
    std::vector<XWindow> dialogsOf(long pid) const;
    // The window a dialog declared itself transient for (WM_TRANSIENT_FOR), or 0.
    XWindow transientFor(XWindow window) const;
    WindowState state(XWindow window) const;
    // The process id the window's client declared (_NET_WM_PID), or 0.
    long processId(XWindow window) const;
    // The window's contents; an empty image when it cannot be read.
    Image capture(XWindow window) const;
    // A synthetic key press and release (keysym names such as "Return",
    // "F4"), with the left Alt key held around it when asked, in the order a
    // keyboard sends them.
    void sendKey(XWindow window, const char* keyName, bool withAlt = false) const;

    // Resizes the window directly, as a program such as xdotool does,
    // whatever its size hints say.
    void resize(XWindow window, int width, int height) const;

    // What a window manager's close box sends: WM_DELETE_WINDOW.
    void sendCloseRequest(XWindow window) const;

private:
    _XDisplay* display_;
};

// Calls check every few milliseconds until it returns true or the time is up;
// returns the last result.
bool pollUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout);

}  // namespace xprobe
