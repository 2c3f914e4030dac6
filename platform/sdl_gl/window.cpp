// Windows on SDL2: creation (hidden, OpenGL-capable, sized by the client
// area), showing, destruction, and the display's metrics.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/common/cp932_text.h"
#include "platform/common/emulated_user32.h"
#include "platform/sdl_gl/display_connection.h"
#include "platform/sdl_gl/screen_bounds.h"
#include "platform/sdl_gl/sdl_window.h"
#include "platform/sdl_gl/start_up_probe.h"
#include "platform/sdl_gl/win32_sdl_internal.h"
#include "platform/sdl_gl/window_frame.h"

namespace sdlgl {
namespace {

enum class VideoState { NotStarted, Ready, Failed };
VideoState g_video = VideoState::NotStarted;

// Long enough for a busy X server to take the connections queued before ours.
constexpr Uint32 kVideoRetryPauseMs = 250;

std::vector<SDL_Window*>& deferred() {
    static std::vector<SDL_Window*> windows;
    return windows;
}

// The attributes D3D-style devices need: a 3.3 core context, double
// buffered. X11 picks the window's visual when it is created, so they are set
// before every creation. The device draws into its own framebuffer object,
// so the window itself needs no depth or stencil buffer.
void setGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

SDL_Window* createSdlWindow(const std::string& title, int x, int y, int width, int height, bool resizable) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    setGlAttributes();
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        // No OpenGL visual: a plain window still lets the device report its
        // own, more precise, failure.
        window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    }
    return window;
}

void destroyOrDefer(SDL_Window* window) {
    if (window == nullptr) {
        return;
    }
    if (SDL_GL_GetCurrentWindow() == window) {
        SDL_HideWindow(window);
        deferred().push_back(window);
    } else {
        SDL_DestroyWindow(window);
    }
}

// SDL falls back to drivers that show nothing (an offscreen one) when no
// display is reachable; unless asked for by name, that counts as no display.
bool isUsableDriver(const char* driver) {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        return true;
    }
    return driver != nullptr && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}

// Starts SDL's video on a driver that shows windows.
bool startSdlVideoOnce() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    if (isUsableDriver(SDL_GetCurrentVideoDriver())) {
        return true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

bool named(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// A second time after a short pause if the first fails: a busy X server
// turns new connections away for a moment.
bool startSdlVideo() {
    endProgramWhenTheDisplayIsLost();
    // With an X display named and no Wayland one, windows can only go to X:
    // other drivers are not tried (failing, they print complaints of their own).
    if (!named("SDL_VIDEODRIVER") && named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // SDL's connection would wait for a silent server without a limit.
        if (!displayAnswers()) {
            return false;
        }
    }
    if (startSdlVideoOnce()) {
        return true;
    }
    SDL_Delay(kVideoRetryPauseMs);
    return startSdlVideoOnce();
}

}  // namespace

bool displayNamed() { return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER"); }

bool ensureVideo() {
    if (g_video == VideoState::NotStarted) {
        g_video = VideoState::Failed;
        if (displayNamed() && startSdlVideo()) {
            g_video = VideoState::Ready;
            // SDL's connection is open now: a loss of it ends the program too.
            endProgramWhenTheDisplayIsLost();
            // Keys arrive as key messages only; no input method is wanted.
            SDL_StopTextInput();
        }
    }
    return g_video == VideoState::Ready;
}

bool videoReady() { return g_video == VideoState::Ready; }

HWND liveWindowForSdlId(Uint32 id) {
    for (HWND__* window : platformcommon::liveWindows()) {
        if (id != 0 && window->native != nullptr && window->native->sdlWindowId == id) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace sdlgl

namespace platformcommon {

// SDL windows whose destruction was put off while a GL context was current
// on them are destroyed once they no longer carry one.
void finishDeferredWork() {
    auto& windows = sdlgl::deferred();
    SDL_Window* current = windows.empty() ? nullptr : SDL_GL_GetCurrentWindow();
    for (auto it = windows.begin(); it != windows.end();) {
        if (*it != current) {
            SDL_DestroyWindow(*it);
            it = windows.erase(it);
        } else {
            ++it;
        }
    }
}

NativeWindow* createNativeWindow(HWND, LPCSTR cp932Title, DWORD style, int x, int y, int width, int height) {
    if (!sdlgl::ensureVideo()) {
        return nullptr;
    }
    // The caller gives the outer rectangle; SDL takes the client area.
    const sdlgl::WindowFrame frame = sdlgl::frameFor(style, false);
    const int clientWidth = std::max(1, width - static_cast<int>(frame.left + frame.right));
    const int clientHeight = std::max(1, height - static_cast<int>(frame.top + frame.bottom));
    SDL_Window* sdlWindow = sdlgl::createSdlWindow(platformcommon::utf8FromCp932(cp932Title),
                                                   x + static_cast<int>(frame.left), y + static_cast<int>(frame.top),
                                                   clientWidth, clientHeight, (style & WS_THICKFRAME) != 0);
    if (sdlWindow == nullptr) {
        return nullptr;
    }
    sdlgl::keepWithinScreen(sdlWindow);
    return new NativeWindow{sdlWindow, SDL_GetWindowID(sdlWindow)};
}

void showNativeWindow(NativeWindow* native, bool visible) {
    if (visible) {
        // The start-up probe's window is never shown.
        if (!sdlgl::isStartUpProbe()) {
            SDL_ShowWindow(native->sdlWindow);
        }
    } else {
        SDL_HideWindow(native->sdlWindow);
    }
}

void destroyNativeWindow(NativeWindow* native) {
    sdlgl::destroyOrDefer(native->sdlWindow);
    delete native;
    finishDeferredWork();
}

}  // namespace platformcommon

using namespace sdlgl;

SDL_Window* sdlWindowOf(HWND window) {
    HWND__* record = platformcommon::liveWindow(window);
    return record != nullptr ? record->native->sdlWindow : nullptr;
}

int WINAPI GetSystemMetrics(int index) {
    if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !ensureVideo()) {
        return 0;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        return 0;
    }
    return index == SM_CXSCREEN ? bounds.w : bounds.h;
}
