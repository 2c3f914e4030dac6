// The device's GL context on Windows (gl_window_context.h): an OpenGL 3.3
// core context made with WGL_ARB_create_context on the window, with the
// depth buffer the presentation asks for, swapped at the interval it
// implies. The WGL extensions need a current context before they can be
// loaded, so a hidden window of its own lends one for a moment first.
#include <windows.h>

#include <glad/gl.h>
#include <glad/wgl.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "platform/gl/gl_window_context.h"
#include "platform/win32/device_failure_switch_win32.h"

namespace glplatform {

namespace {

class WglContext final : public GlWindowContext {
public:
    WglContext(HWND window, HDC dc, HGLRC context) : window_(window), dc_(dc), context_(context) {}

    ~WglContext() override {
        if (wglGetCurrentContext() == context_) {
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(context_);
        ReleaseDC(window_, dc_);
    }

    void makeCurrent() override {
        if (wglGetCurrentContext() != context_) {
            wglMakeCurrent(dc_, context_);
        }
    }
    void releaseCurrent() override { wglMakeCurrent(nullptr, nullptr); }
    bool drawsInto(HWND window) const override { return window == window_; }
    void drawableSize(int& width, int& height) override {
        RECT client = {};
        GetClientRect(window_, &client);
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    void present() override { SwapBuffers(dc_); }

private:
    HWND window_;
    HDC dc_;
    HGLRC context_;
};

PIXELFORMATDESCRIPTOR basicPixelFormat(BYTE depthBits) {
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.cDepthBits = depthBits;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

// Loads the WGL extension functions with a legacy context on a hidden window
// of its own (a window's pixel format can be set only once, so the device's
// window cannot lend itself). True when the two the core context needs are
// there.
bool loadWglExtensions() {
    static bool loaded = false;
    if (loaded) {
        return true;
    }
    HWND helper =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (helper == nullptr) {
        return false;
    }
    HDC dc = GetDC(helper);
    const PIXELFORMATDESCRIPTOR format = basicPixelFormat(0);
    const int index = ChoosePixelFormat(dc, &format);
    HGLRC legacy = nullptr;
    if (index != 0 && SetPixelFormat(dc, index, &format)) {
        legacy = wglCreateContext(dc);
    }
    if (legacy != nullptr && wglMakeCurrent(dc, legacy)) {
        loaded = gladLoaderLoadWGL(dc) != 0 && GLAD_WGL_ARB_create_context && GLAD_WGL_ARB_create_context_profile;
        wglMakeCurrent(nullptr, nullptr);
    }
    if (legacy != nullptr) {
        wglDeleteContext(legacy);
    }
    ReleaseDC(helper, dc);
    DestroyWindow(helper);
    return loaded;
}

// The window keeps the pixel format it was first given: a second device on
// it (the system retries a failed creation) takes it as it is.
bool setPixelFormat(HDC dc, bool depthBuffer) {
    if (GetPixelFormat(dc) != 0) {
        return true;
    }
    const PIXELFORMATDESCRIPTOR format = basicPixelFormat(depthBuffer ? 16 : 0);
    int index = 0;
    if (GLAD_WGL_ARB_pixel_format) {
        const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                                  GL_TRUE,
                                  WGL_SUPPORT_OPENGL_ARB,
                                  GL_TRUE,
                                  WGL_DOUBLE_BUFFER_ARB,
                                  GL_TRUE,
                                  WGL_ACCELERATION_ARB,
                                  WGL_FULL_ACCELERATION_ARB,
                                  WGL_PIXEL_TYPE_ARB,
                                  WGL_TYPE_RGBA_ARB,
                                  WGL_COLOR_BITS_ARB,
                                  24,
                                  WGL_ALPHA_BITS_ARB,
                                  8,
                                  WGL_DEPTH_BITS_ARB,
                                  depthBuffer ? 16 : 0,
                                  0};
        UINT count = 0;
        if (!wglChoosePixelFormatARB(dc, attributes, nullptr, 1, &index, &count) || count == 0) {
            index = 0;
        }
    }
    if (index == 0) {
        index = ChoosePixelFormat(dc, &format);
    }
    return index != 0 && SetPixelFormat(dc, index, &format);
}

HGLRC createCoreContext(HDC dc) {
    const int attributes[] = {
        WGL_CONTEXT_MAJOR_VERSION_ARB,    3, WGL_CONTEXT_MINOR_VERSION_ARB, 3, WGL_CONTEXT_PROFILE_MASK_ARB,
        WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
    HGLRC context = wglCreateContextAttribsARB(dc, nullptr, attributes);
    if (context == nullptr) {
        return nullptr;
    }
    if (!wglMakeCurrent(dc, context) || gladLoaderLoadGL() == 0 || !GLAD_GL_VERSION_3_3) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        return nullptr;
    }
    return context;
}

// Without vsync control the device still works, just unpaced.
void applySwapInterval(int interval) {
    if (GLAD_WGL_EXT_swap_control) {
        wglSwapIntervalEXT(interval);
    }
}

}  // namespace

HRESULT createWindowContext(HWND window, Presentation& presentation, std::unique_ptr<GlWindowContext>& context) {
    if (window == nullptr || !IsWindow(window)) {
        return D3DERR_INVALIDCALL;
    }
    // Full screen would change the display's mode; the device offers windows only.
    if (!presentation.windowed || win32platform::deviceFailureForced()) {
        return D3DERR_NOTAVAILABLE;
    }
    // A windowed back buffer of zero size takes the window's client area, as
    // Direct3D does.
    RECT client = {};
    GetClientRect(window, &client);
    if (presentation.width == 0) {
        presentation.width = static_cast<UINT>(client.right > 1 ? client.right : 1);
    }
    if (presentation.height == 0) {
        presentation.height = static_cast<UINT>(client.bottom > 1 ? client.bottom : 1);
    }
    if (!loadWglExtensions()) {
        return D3DERR_NOTAVAILABLE;
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return D3DERR_NOTAVAILABLE;
    }
    HGLRC gl = setPixelFormat(dc, presentation.depthBuffer) ? createCoreContext(dc) : nullptr;
    if (gl == nullptr) {
        ReleaseDC(window, dc);
        return D3DERR_NOTAVAILABLE;
    }
    applySwapInterval(presentation.swapInterval);
    context.reset(new (std::nothrow) WglContext(window, dc, gl));
    if (context == nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(gl);
        ReleaseDC(window, dc);
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

}  // namespace glplatform
