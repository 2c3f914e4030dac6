// Modal message boxes. The system's texts are CP932; SDL draws UTF-8. Where
// no box can be shown (no display), the text goes to standard error and the
// call returns at once, as if OK had been pressed.
#include <cstdio>
#include <string>

#include "platform/sdl_gl/cp932_text.h"
#include "platform/sdl_gl/sdl_window.h"
#include "platform/sdl_gl/win32_sdl_internal.h"

namespace {

// The title a box without a caption gets.
constexpr const char* kDefaultCaption = "Error";

bool showBox(SDL_Window* parent, const std::string& title, const std::string& text) {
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

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
    sdlwin::destroyDeferredSdlWindows();
    const std::string message = sdlwin::utf8FromCp932(text);
    const std::string title = caption != nullptr ? sdlwin::utf8FromCp932(caption) : std::string(kDefaultCaption);

    // The owner's window, hidden or not, keeps the box above it.
    if (!showBox(sdlWindowOf(owner), title, message)) {
        std::fprintf(stderr, "Vandreth: %s: %s\n", title.c_str(), message.c_str());
        std::fflush(stderr);
    }
    return IDOK;
}
