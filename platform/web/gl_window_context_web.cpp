// The browser's GL context for a device (gl_window_context.h): a WebGL 2
// context on the page's canvas, presented at the browser's animation frames.
#include <memory>
#include <new>

#include "platform/gl/gl_window_context.h"
#include "platform/web/webgl_context.h"

namespace glplatform {

namespace {

class WebGlContext final : public GlWindowContext {
public:
    WebGlContext(HWND window, web::Context context) : window_(window), context_(context) {}
    ~WebGlContext() override { web::destroyContext(context_); }

    void makeCurrent() override { web::makeCurrent(context_); }
    // One thread: the context never has to move.
    void releaseCurrent() override {}
    bool drawsInto(HWND window) const override { return window == window_; }
    void drawableSize(int& width, int& height) override { web::drawingBufferSize(context_, width, height); }
    // The browser shows the canvas when the program yields to it; that is
    // paced by its animation frames whatever interval was asked for.
    void present() override { web::presentAndWait(); }

private:
    HWND window_;
    web::Context context_;
};

}  // namespace

HRESULT createWindowContext(HWND window, Presentation& presentation, std::unique_ptr<GlWindowContext>& context) {
    // The canvas sits in the page; there is no display mode to change.
    if (!presentation.windowed) {
        return D3DERR_NOTAVAILABLE;
    }
    const web::Context gl = web::createContext(window);
    if (gl == 0) {
        return D3DERR_NOTAVAILABLE;
    }
    // A back buffer of zero size takes the window's client area: the canvas.
    int canvasWidth = 0;
    int canvasHeight = 0;
    web::drawingBufferSize(gl, canvasWidth, canvasHeight);
    if (presentation.width == 0) {
        presentation.width = static_cast<UINT>(canvasWidth > 1 ? canvasWidth : 1);
    }
    if (presentation.height == 0) {
        presentation.height = static_cast<UINT>(canvasHeight > 1 ? canvasHeight : 1);
    }
    context.reset(new (std::nothrow) WebGlContext(window, gl));
    if (context == nullptr) {
        web::destroyContext(gl);
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

}  // namespace glplatform
