// A modal message box on X11, drawn by this process on a connection of its
// own that all its boxes share: title, text, and one OK button. Return, Enter, Space, Escape, Alt+F4,
// a click on the button or the window manager's close answer it.
//
// It runs in the calling process, not in a child: it cannot outlive the
// program (the X server removes the window when the process's connections
// close, however it ends), and losing the display ends the program the way
// display_connection.h says. Text is drawn with Xft through fontconfig,
// which picks a font with Japanese glyphs where the text needs one. Size and
// place follow box_layout.h; the box declares itself a dialog of this
// process (_NET_WM_PID), transient for its owner when it has one.
#pragma once

#include <optional>
#include <string>

#include "platform/sdl_gl/box_layout.h"

namespace sdlgl {

struct BoxRequest {
    std::string title;  // UTF-8
    std::string text;   // UTF-8
    // The owner's window on the screen, frame included, and its X window; the
    // box is centred on it and kept above it.
    std::optional<BoxRect> owner;
    unsigned long ownerWindow = 0;
    // The primary display; the X screen when not given.
    std::optional<BoxRect> screen;
    // Readable when the box must close at once (a signal came); -1 for none.
    int interruptFd = -1;
};

enum class BoxOutcome {
    Answered,     // the person closed it
    Interrupted,  // interruptFd became readable first
    NotShown,     // no X display or no font: nothing was shown
};

struct BoxResult {
    BoxOutcome outcome = BoxOutcome::NotShown;
    bool shortened = false;  // the box showed only part of the text
};

BoxResult showX11MessageBox(const BoxRequest& request);

}  // namespace sdlgl
