// Modal message boxes. The system's texts are CP932; boxes show UTF-8. On X
// the box is this platform's own (x11_message_box.h); on a desktop without
// X, SDL's. Where no box can be shown (no display), the text goes to
// standard error as one line and the call returns at once, as if OK had
// been pressed; so does a box's whole text when the box could show only
// part of it.
//
// A termination signal while a box is up closes it and makes the program quit:
// the call returns, later boxes are not shown (their text goes to standard
// error), and the message loop, if it runs, gets the quit request as if the
// signal had come while it ran.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/common/cp932_text.h"
#include "platform/common/emulated_user32.h"
#include "platform/common/message_box_options.h"
#include "platform/sdl_gl/interrupt_watch.h"
#include "platform/sdl_gl/sdl_window.h"
#include "platform/sdl_gl/start_up_probe.h"
#include "platform/sdl_gl/win32_sdl_internal.h"
#include "platform/sdl_gl/window_frame.h"
#include "platform/sdl_gl/x11_message_box.h"

namespace {

// The title a box without a caption gets.
constexpr const char* kDefaultCaption = "Error";

// Set once a signal has asked the program to end while a box was up.
bool g_quitting = false;

void writeToStandardError(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "Vandreth: %s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

// A termination signal, or a quit request that reached SDL, before the box:
// the person asked to end, so no box is shown.
bool quitAlreadyRequested() {
    if (sdlgl::terminationRequested()) {
        return true;
    }
    if (!sdlgl::videoReady()) {
        return false;
    }
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

// Hands the quit request on to the message loop, which reads it as SDL's.
void passQuitToTheLoop() {
    if (sdlgl::videoReady()) {
        SDL_Event event = {};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

sdlgl::BoxRequest requestFor(HWND owner, const std::string& title, const std::string& text) {
    sdlgl::BoxRequest request;
    request.title = title;
    request.text = text;
    SDL_Window* ownerWindow = sdlWindowOf(owner);
    if (ownerWindow != nullptr) {
        // The owner's whole window, frame included, as its creator sized it;
        // SDL keeps the place of a window that was never shown too.
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(ownerWindow, &x, &y);
        SDL_GetWindowSize(ownerWindow, &width, &height);
        const sdlgl::WindowFrame frame = sdlgl::frameFor(platformcommon::liveWindow(owner)->style, false);
        request.owner = sdlgl::BoxRect{x - static_cast<int>(frame.left), y - static_cast<int>(frame.top),
                                       width + static_cast<int>(frame.left + frame.right),
                                       height + static_cast<int>(frame.top + frame.bottom)};
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(ownerWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            request.ownerWindow = static_cast<unsigned long>(info.info.x11.window);
        }
    }
    SDL_Rect bounds;
    if (sdlgl::videoReady() && SDL_GetDisplayBounds(0, &bounds) == 0) {
        request.screen = sdlgl::BoxRect{bounds.x, bounds.y, bounds.w, bounds.h};
    }
    return request;
}

// SDL's box, for desktops without X.
bool showSdlBox(SDL_Window* parent, const std::string& title, const std::string& text) {
    SDL_MessageBoxButtonData button = {};
    button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button.buttonid = IDOK;
    button.text = "OK";
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = parent;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = 1;
    box.buttons = &button;
    int pressed = 0;
    return SDL_ShowMessageBox(&box, &pressed) == 0;
}

bool xDisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
    // A box in the start-up probe means its start-up failed; the demo's own
    // start-up shows it.
    if (sdlgl::isStartUpProbe()) {
        sdlgl::endStartUpProbe(false);
    }
    platformcommon::finishDeferredWork();
    const std::string message = platformcommon::utf8FromCp932(text);
    const std::string title =
        caption != nullptr ? platformcommon::utf8FromCp932(caption) : std::string(kDefaultCaption);

    if (g_quitting || platformcommon::messageBoxesToStandardError() || !sdlgl::displayNamed()) {
        writeToStandardError(title, message);
        return IDOK;
    }

    sdlgl::InterruptWatch interrupts;
    if (quitAlreadyRequested()) {
        g_quitting = true;
        writeToStandardError(title, message);
        return IDOK;
    }
    sdlgl::BoxRequest request = requestFor(owner, title, message);
    request.interruptFd = interrupts.fd();
    const sdlgl::BoxResult shown = sdlgl::showX11MessageBox(request);
    switch (shown.outcome) {
    case sdlgl::BoxOutcome::Answered:
        if (shown.shortened) {
            writeToStandardError(title, message);
        }
        break;
    case sdlgl::BoxOutcome::Interrupted:
        // Asking marks the request as taken up by the orderly path
        // (interrupt_watch.h), which this now is.
        (void)interrupts.interrupted();
        g_quitting = true;
        writeToStandardError(title, message);
        passQuitToTheLoop();
        break;
    case sdlgl::BoxOutcome::NotShown:
        if (xDisplayNamed() || !showSdlBox(sdlWindowOf(owner), title, message)) {
            writeToStandardError(title, message);
        }
        break;
    }
    return IDOK;
}
