// The desktop's GL context for a device (gl_window_context.h): an OpenGL 3.3
// core context on the SDL window, which the device may put into full screen,
// swapped at the interval asked for.
#include "platform/sdl_gl/gl_window_context_sdl_gl.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_window_context.h"
#include "platform/sdl_gl/gl_flavour_sdl_gl.h"
#include "platform/sdl_gl/sdl_window.h"
#include "platform/sdl_gl/start_up_probe.h"

namespace sdlgl {

namespace {

using glplatform::GlWindowContext;
using glplatform::Presentation;

// The window's data that names the context which put it into full screen.
constexpr const char* kFullScreenOwner = "vandreth.fullscreen";

class SdlGlContext final : public GlWindowContext {
public:
    SdlGlContext(SDL_Window* window, SDL_GLContext context, bool fullScreen) : window_(window), context_(context) {
        if (fullScreen) {
            // Leaving full screen is part of the device's release, a failed
            // creation's included.
            SDL_SetWindowData(window_, kFullScreenOwner, this);
        }
    }

    ~SdlGlContext() override {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        if (SDL_GetWindowData(window_, kFullScreenOwner) == this) {
            SDL_SetWindowData(window_, kFullScreenOwner, nullptr);
            SDL_SetWindowFullscreen(window_, 0);
        }
    }

    void makeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    void releaseCurrent() override { SDL_GL_MakeCurrent(window_, nullptr); }
    bool drawsInto(HWND window) const override { return sdlWindowOf(window) == window_; }
    void drawableSize(int& width, int& height) override { SDL_GL_GetDrawableSize(window_, &width, &height); }
    void present() override {
        SDL_GL_SwapWindow(window_);
        if (isStartUpProbe()) {
            // The frame is drawn to its last pixel before the probe reports.
            glFinish();
            endStartUpProbe(true);
        }
    }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

// A windowed back buffer of zero size takes the window's client area, as
// Direct3D does.
void sizeFromWindow(SDL_Window* window, Presentation& presentation) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    if (presentation.width == 0) {
        presentation.width = static_cast<UINT>(std::max(windowWidth, 1));
    }
    if (presentation.height == 0) {
        presentation.height = static_cast<UINT>(std::max(windowHeight, 1));
    }
}

HRESULT enterFullScreen(SDL_Window* window, const Presentation& presentation) {
    SDL_DisplayMode mode = {SDL_PIXELFORMAT_ARGB8888, static_cast<int>(presentation.width),
                            static_cast<int>(presentation.height), static_cast<int>(presentation.refreshRate), nullptr};
    if (SDL_SetWindowDisplayMode(window, &mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// Without vsync support the device still works, just unpaced.
void applySwapInterval(int interval) {
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval == 1) {
        SDL_GL_SetSwapInterval(0);
    }
}

HRESULT createSdlGlContext(SDL_Window* window, Presentation& presentation, std::unique_ptr<GlWindowContext>& context) {
    HRESULT result = D3D_OK;
    if (presentation.windowed) {
        sizeFromWindow(window, presentation);
    } else if ((result = enterFullScreen(window, presentation)) != D3D_OK) {
        return result;
    }
    SDL_GLContext gl = createDesktopContext(window);
    if (gl == nullptr) {
        if (!presentation.windowed) {
            SDL_SetWindowFullscreen(window, 0);
        }
        return D3DERR_NOTAVAILABLE;
    }
    applySwapInterval(presentation.swapInterval);
    context.reset(new (std::nothrow) SdlGlContext(window, gl, !presentation.windowed));
    if (context == nullptr) {
        SDL_GL_DeleteContext(gl);
        if (!presentation.windowed) {
            SDL_SetWindowFullscreen(window, 0);
        }
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

}  // namespace

HRESULT createDeviceOnWindow(glplatform::GlDirect3D& d3d, SDL_Window* window, D3DPRESENT_PARAMETERS* parameters,
                             IDirect3DDevice9** device) {
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    if (window == nullptr || parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Presentation presentation;
    HRESULT result = glplatform::readPresentation(*parameters, presentation);
    if (result != D3D_OK) {
        return result;
    }
    std::unique_ptr<GlWindowContext> context;
    if ((result = createSdlGlContext(window, presentation, context)) != D3D_OK) {
        return result;
    }
    return glplatform::GlDevice::create(d3d, std::move(context), presentation, device);
}

}  // namespace sdlgl

namespace glplatform {

HRESULT createWindowContext(HWND window, Presentation& presentation, std::unique_ptr<GlWindowContext>& context) {
    SDL_Window* sdlWindow = sdlWindowOf(window);
    if (sdlWindow == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return sdlgl::createSdlGlContext(sdlWindow, presentation, context);
}

}  // namespace glplatform
