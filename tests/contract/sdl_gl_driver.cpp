// The contract's driver for the SDL2 + OpenGL platform, on the private X
// display the test runs under: a person's actions are the SDL events the
// display would bring, what a person sees is read from SDL and from the X
// server, and boxes are answered with Return on the display.
#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/gl/platform_options.h"
#include "platform/sdl_gl/sdl_window.h"
#include "tests/contract/box_answering_gl_driver.h"
#include "tests/e2e/x11_probe.h"
#include "tests/support/sdl_video.h"

namespace contract {
namespace {

using namespace std::chrono_literals;

SDL_Keycode keycodeOf(Key key) {
    switch (key) {
    case Key::Alt:
        return SDLK_LALT;
    case Key::F4:
        return SDLK_F4;
    case Key::Escape:
        return SDLK_ESCAPE;
    case Key::A:
        return SDLK_a;
    case Key::B:
        return SDLK_b;
    case Key::X:
        return SDLK_x;
    case Key::Seven:
        return SDLK_7;
    case Key::Space:
        return SDLK_SPACE;
    }
    return SDLK_UNKNOWN;
}

Uint32 sdlIdOf(HWND window) { return SDL_GetWindowID(sdlWindowOf(window)); }

class SdlGlDriver final : public BoxAnsweringGlDriver {
public:
    void beginCase() override {
        ASSERT_TRUE(testsupport::startVideoForTheProcess());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void clickCloseBox(HWND window) override {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdlIdOf(window);
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&event);
    }

    void key(HWND window, Key key, bool down, bool altHeld) override {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = sdlIdOf(window);
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = keycodeOf(key);
        event.key.keysym.scancode = SDL_GetScancodeFromKey(keycodeOf(key));
        event.key.keysym.mod = altHeld ? KMOD_LALT : KMOD_NONE;
        SDL_PushEvent(&event);
    }

    void moveMouse(HWND window, int x, int y) override {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = sdlIdOf(window);
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }

    bool visible(HWND window) override {
        SDL_Window* sdlWindow = sdlWindowOf(window);
        return sdlWindow != nullptr && (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN) != 0;
    }

    RECT clientArea(HWND window) override {
        SDL_Window* sdlWindow = sdlWindowOf(window);
        int x = 0, y = 0, width = 0, height = 0;
        if (sdlWindow != nullptr) {
            SDL_GetWindowPosition(sdlWindow, &x, &y);
            SDL_GetWindowSize(sdlWindow, &width, &height);
        }
        return RECT{x, y, x + width, y + height};
    }

    ScreenSize screen() override {
        const xprobe::Probe probe;
        const xprobe::WindowState root = probe.connected() ? probe.state(probe.root()) : xprobe::WindowState{};
        return {root.width, root.height};
    }

    bool movesMouse() const override { return true; }

private:
    // The X connection is opened here, on the caller's thread, before the box.
    BoxAnswerer::Search boxSearch() override {
        auto probe = std::make_shared<xprobe::Probe>();
        return [probe](const std::atomic<bool>& stop) {
            SeenBox seen;
            if (!probe->connected()) {
                return seen;
            }
            xprobe::XWindow box = 0;
            // A box shows within milliseconds; the bound only ends a case
            // whose box never comes.
            xprobe::pollUntil(
                [&] {
                    const auto dialogs = probe->dialogsOf(getpid());
                    box = dialogs.empty() ? 0 : dialogs.front();
                    return box != 0 || stop;
                },
                120s);
            if (box == 0) {
                return seen;
            }
            seen.seen = true;
            seen.title = probe->title(box);
            probe->sendKey(box, "Return");
            return seen;
        };
    }
};

}  // namespace

Driver& driver() {
    static SdlGlDriver instance;
    return instance;
}

}  // namespace contract
