// Modal message boxes. The system's texts are CP932; SDL draws UTF-8. Where
// no box can be shown (no display), the text goes to standard error and the
// call returns at once, as if OK had been pressed.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl_gl/cp932_text.h"
#include "platform/sdl_gl/platform_options.h"
#include "platform/sdl_gl/sdl_window.h"
#include "platform/sdl_gl/win32_sdl_internal.h"

namespace {

// The title a box without a caption gets.
constexpr const char* kDefaultCaption = "Error";

// SDL's X11 box takes its character set from the environment's locale and
// draws through X font sets, which show Japanese only under a UTF-8 locale.
// Where the environment names none, a UTF-8 one is lent for the call.
class Utf8LocaleForBox {
public:
    Utf8LocaleForBox() {
        if (environmentIsUtf8()) {
            return;
        }
        const char* previous = std::getenv("LC_ALL");
        hadPrevious_ = previous != nullptr;
        if (hadPrevious_) {
            previous_ = previous;
        }
        lent_ = setenv("LC_ALL", "C.UTF-8", 1) == 0;
    }
    ~Utf8LocaleForBox() {
        if (!lent_) {
            return;
        }
        if (hadPrevious_) {
            setenv("LC_ALL", previous_.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    Utf8LocaleForBox(const Utf8LocaleForBox&) = delete;
    Utf8LocaleForBox& operator=(const Utf8LocaleForBox&) = delete;

private:
    static bool environmentIsUtf8() {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        const std::string saved = current != nullptr ? current : "C";
        bool utf8 = false;
        if (std::setlocale(LC_CTYPE, "") != nullptr) {
            utf8 = std::string(nl_langinfo(CODESET)) == "UTF-8";
        }
        std::setlocale(LC_CTYPE, saved.c_str());
        return utf8;
    }

    bool lent_ = false;
    bool hadPrevious_ = false;
    std::string previous_;
};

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
    Utf8LocaleForBox locale;
    return SDL_ShowMessageBox(&box, &pressed) == 0;
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
    sdlwin::destroyDeferredSdlWindows();
    const std::string message = sdlwin::utf8FromCp932(text);
    const std::string title = caption != nullptr ? sdlwin::utf8FromCp932(caption) : std::string(kDefaultCaption);

    // The owner's window, hidden or not, keeps the box above it.
    if (glplatform::messageBoxesToStandardError() || !sdlwin::displayNamed() ||
        !showBox(sdlWindowOf(owner), title, message)) {
        std::fprintf(stderr, "Vandreth: %s: %s\n", title.c_str(), message.c_str());
        std::fflush(stderr);
    }
    return IDOK;
}
