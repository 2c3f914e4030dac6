// What the shared device needs of the platform it runs on: a GL context on a
// window, made current, sized and presented the platform's way (SDL2 on the
// desktop, the page's canvas in the browser).
#pragma once

#include <memory>

#include "platform/api/d3d9_api.h"

namespace glplatform {

// What the presentation parameters ask of a device, once checked.
struct Presentation {
    UINT width = 0;
    UINT height = 0;
    int swapInterval = 1;
    bool windowed = true;
    bool depthBuffer = false;
    UINT refreshRate = 0;
};

// Checks the parameters before any window is touched.
HRESULT readPresentation(const D3DPRESENT_PARAMETERS& parameters, Presentation& presentation);

class GlWindowContext {
public:
    // Deletes the context and gives back what its creation changed (full screen).
    virtual ~GlWindowContext() = default;

    // Makes the context current on this thread (cheap when it is).
    virtual void makeCurrent() = 0;
    // Leaves this thread without a current context, so that another thread
    // can make it current.
    virtual void releaseCurrent() = 0;
    // Whether window is the one the context draws into.
    virtual bool drawsInto(HWND window) const = 0;
    // The window's default framebuffer, in pixels.
    virtual void drawableSize(int& width, int& height) = 0;
    // Shows the default framebuffer: a buffer swap, paced as asked.
    virtual void present() = 0;
};

// The platform's: a context for a device on window, current, with a windowed
// presentation of zero size taking the window's client area. On failure,
// returns the device creation's error and leaves the window as it was.
HRESULT createWindowContext(HWND window, Presentation& presentation, std::unique_ptr<GlWindowContext>& context);

}  // namespace glplatform
