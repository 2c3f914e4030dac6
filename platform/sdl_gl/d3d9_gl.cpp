// The Direct3D 9 device on OpenGL 3.3 core. The back buffer is an offscreen
// framebuffer (RGBA8 colour, 16-bit depth) so that a float texture can sit
// beside it as render target 1; Present blits it into the window.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/sdl_gl/gl_check.h"
#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/platform_options.h"
#include "platform/sdl_gl/sdl_window.h"

namespace glplatform {

namespace {

constexpr DWORD kSoftwareVertexProcessing = 0x20;
constexpr DWORD kMixedVertexProcessing = 0x80;
constexpr DWORD kClearStencil = 0x4;
constexpr UINT kMaxBackBuffers = 3;
// Far more than any caller draws at once; keeps size arithmetic far from overflow.
constexpr UINT kMaxPrimitives = 1u << 22;
constexpr UINT kMaxStride = 2048;
// One draw's vertex data; far beyond any scene, small enough to always stream.
constexpr GLsizeiptr kMaxDrawBytes = GLsizeiptr{64} << 20;
constexpr GLsizeiptr kInitialStreamSize = 1 << 20;
constexpr DWORD kMaxDeclarationElements = 64;

struct PrimitiveInfo {
    GLenum mode;
    GLenum geometryInput;  // the geometry-stage input type the primitives feed
};

bool primitiveInfo(D3DPRIMITIVETYPE type, UINT count, PrimitiveInfo& info, GLsizei& vertexCount) {
    switch (type) {
    case D3DPT_POINTLIST:
        info = {GL_POINTS, GL_POINTS};
        vertexCount = static_cast<GLsizei>(count);
        return true;
    case D3DPT_LINELIST:
        info = {GL_LINES, GL_LINES};
        vertexCount = static_cast<GLsizei>(count * 2);
        return true;
    case D3DPT_TRIANGLESTRIP:
        info = {GL_TRIANGLE_STRIP, GL_TRIANGLES};
        vertexCount = static_cast<GLsizei>(count + 2);
        return true;
    }
    return false;
}

void clearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

// ---------------------------------------------------------------- Direct3D object

ULONG GlDirect3D::AddRef() { return ++references_; }

ULONG GlDirect3D::Release() {
    ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT GlDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (adapter != D3DADAPTER_DEFAULT || deviceType != D3DDEVTYPE_HAL) {
        return D3DERR_INVALIDCALL;
    }
    // Exactly one kind of vertex processing; all of them run in the vertex shader here.
    DWORD processing =
        behaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | kSoftwareVertexProcessing | kMixedVertexProcessing);
    if (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != kSoftwareVertexProcessing &&
        processing != kMixedVertexProcessing) {
        return D3DERR_INVALIDCALL;
    }
    HWND handle = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
    if (handle == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    SDL_Window* window = sdlWindowOf(handle);
    if (window == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return createDeviceOnWindow(window, parameters, device);
}

HRESULT GlDirect3D::createDeviceOnWindow(SDL_Window* window, D3DPRESENT_PARAMETERS* parameters,
                                         IDirect3DDevice9** device) {
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    if (window == nullptr || parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return GlDevice::create(*this, window, *parameters, device);
}

// ---------------------------------------------------------------- vertex declaration

GlVertexDeclaration* GlVertexDeclaration::create(const D3DVERTEXELEMENT9* elements) {
    std::vector<Attribute> attributes;
    UINT minimumStride = 0;
    unsigned usedLocations = 0;
    for (DWORD i = 0;; ++i) {
        if (i > kMaxDeclarationElements) {
            return nullptr;  // no end marker where one must be
        }
        const D3DVERTEXELEMENT9& element = elements[i];
        if (element.Stream == 0xFF) {
            if (element.Type != D3DDECLTYPE_UNUSED) {
                return nullptr;
            }
            break;
        }
        if (element.Stream != 0 || element.Method != D3DDECLMETHOD_DEFAULT || element.Offset % 4 != 0 ||
            element.UsageIndex != 0) {
            return nullptr;
        }
        Attribute attribute;
        if (element.Usage == D3DDECLUSAGE_POSITION) {
            attribute.location = 0;
        } else if (element.Usage == D3DDECLUSAGE_COLOR) {
            attribute.location = 1;
        } else {
            return nullptr;
        }
        UINT size;
        if (element.Type == D3DDECLTYPE_FLOAT4) {
            attribute.size = 4;
            attribute.type = GL_FLOAT;
            attribute.normalized = GL_FALSE;
            size = 16;
        } else if (element.Type == D3DDECLTYPE_D3DCOLOR) {
            // A D3DCOLOR lies in memory as B, G, R, A: GL_BGRA hands the
            // shader (r, g, b, a).
            attribute.size = GL_BGRA;
            attribute.type = GL_UNSIGNED_BYTE;
            attribute.normalized = GL_TRUE;
            size = 4;
        } else {
            return nullptr;
        }
        if (usedLocations & (1u << attribute.location)) {
            return nullptr;
        }
        usedLocations |= 1u << attribute.location;
        attribute.offset = element.Offset;
        attributes.push_back(attribute);
        minimumStride = std::max(minimumStride, static_cast<UINT>(element.Offset) + size);
    }
    if (attributes.empty()) {
        return nullptr;
    }
    GlVertexDeclaration* declaration = new (std::nothrow) GlVertexDeclaration();
    if (declaration != nullptr) {
        declaration->attributes_ = std::move(attributes);
        declaration->minimumStride_ = minimumStride;
    }
    return declaration;
}

ULONG GlVertexDeclaration::AddRef() { return ++references_; }

ULONG GlVertexDeclaration::Release() {
    ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

// ---------------------------------------------------------------- textures and surfaces

ULONG GlSurface::AddRef() { return texture_.AddRef(); }

ULONG GlSurface::Release() { return texture_.Release(); }

GlTexture::GlTexture(GlDevice& device, GLuint id, UINT width, UINT height, D3DFORMAT format)
    : device_(&device), id_(id), width_(width), height_(height), format_(format), surface_(*this) {
    device_->AddRef();
}

ULONG GlTexture::AddRef() { return ++references_; }

ULONG GlTexture::Release() {
    ULONG left = --references_;
    if (left != 0) {
        return left;
    }
    GlDevice* device = device_;
    device_ = nullptr;
    if (bindings_ == 0) {
        device->makeCurrent();
        glDeleteTextures(1, &id_);
        delete this;
    }
    // Still bound: the device deletes it when it lets go. Releasing the
    // device may do exactly that, so this object is not touched after.
    device->Release();
    return 0;
}

void GlTexture::removeBinding() {
    if (--bindings_ == 0 && references_ == 0) {
        // The device letting go is current and alive.
        glDeleteTextures(1, &id_);
        delete this;
    }
}

HRESULT GlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    if (level != 0) {
        return D3DERR_INVALIDCALL;
    }
    AddRef();
    *surface = &surface_;
    return D3D_OK;
}

// ---------------------------------------------------------------- device

HRESULT GlDevice::create(GlDirect3D& d3d, SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters,
                         IDirect3DDevice9** device) {
    // Validate everything before touching the window.
    if (parameters.BackBufferFormat != D3DFMT_A8R8G8B8 &&
        !(parameters.BackBufferFormat == D3DFMT_UNKNOWN && parameters.Windowed)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (parameters.BackBufferCount > kMaxBackBuffers || parameters.MultiSampleType != D3DMULTISAMPLE_NONE ||
        parameters.MultiSampleQuality != 0 || parameters.SwapEffect != D3DSWAPEFFECT_DISCARD || parameters.Flags != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (parameters.EnableAutoDepthStencil && parameters.AutoDepthStencilFormat != D3DFMT_D16) {
        return D3DERR_NOTAVAILABLE;
    }
    int swapInterval;
    if (parameters.PresentationInterval == D3DPRESENT_INTERVAL_DEFAULT ||
        parameters.PresentationInterval == D3DPRESENT_INTERVAL_ONE) {
        swapInterval = 1;
    } else if (parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE) {
        swapInterval = 0;
    } else {
        return D3DERR_INVALIDCALL;
    }
    if (std::optional<int> forced = swapIntervalOverride()) {
        swapInterval = *forced;
    }
    if (parameters.Windowed && parameters.FullScreen_RefreshRateInHz != 0) {
        return D3DERR_INVALIDCALL;
    }

    UINT width = parameters.BackBufferWidth;
    UINT height = parameters.BackBufferHeight;
    if (parameters.Windowed) {
        // A zero size takes the window's client area, as Direct3D does.
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        if (width == 0) {
            width = static_cast<UINT>(std::max(windowWidth, 1));
        }
        if (height == 0) {
            height = static_cast<UINT>(std::max(windowHeight, 1));
        }
    } else {
        if (width == 0 || height == 0) {
            return D3DERR_INVALIDCALL;
        }
        SDL_DisplayMode mode = {SDL_PIXELFORMAT_ARGB8888, static_cast<int>(width), static_cast<int>(height),
                                static_cast<int>(parameters.FullScreen_RefreshRateInHz), nullptr};
        if (SDL_SetWindowDisplayMode(window, &mode) != 0 ||
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            return D3DERR_NOTAVAILABLE;
        }
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        if (!parameters.Windowed) {
            SDL_SetWindowFullscreen(window, 0);
        }
        return D3DERR_NOTAVAILABLE;
    }
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
        SDL_GL_DeleteContext(context);
        if (!parameters.Windowed) {
            SDL_SetWindowFullscreen(window, 0);
        }
        return D3DERR_NOTAVAILABLE;
    }
    // Without vsync support the device still works, just unpaced.
    if (SDL_GL_SetSwapInterval(swapInterval) != 0 && swapInterval == 1) {
        SDL_GL_SetSwapInterval(0);
    }

    GlDevice* created =
        new (std::nothrow) GlDevice(d3d, window, context, width, height, parameters.EnableAutoDepthStencil != FALSE);
    if (created == nullptr) {
        SDL_GL_DeleteContext(context);
        return E_OUTOFMEMORY;
    }
    if (!created->createObjects(parameters.EnableAutoDepthStencil != FALSE)) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    if (!parameters.Windowed) {
        // Leaving full screen is part of the device's release.
        SDL_SetWindowData(window, "vandreth.fullscreen", created);
    }
    *device = created;
    return D3D_OK;
}

GlDevice::GlDevice(GlDirect3D& d3d, SDL_Window* window, SDL_GLContext context, UINT width, UINT height,
                   bool depthBuffer)
    : d3d_(d3d), window_(window), context_(context), width_(width), height_(height), states_(depthBuffer) {
    d3d_.AddRef();
}

bool GlDevice::createObjects(bool depthBuffer) {
    makeCurrent();
    clearGlErrors();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    GLint maxDrawBuffers = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &maxDrawBuffers);
    if (width_ > static_cast<UINT>(std::min(maxSize, maxTexture)) ||
        height_ > static_cast<UINT>(std::min(maxSize, maxTexture)) ||
        maxDrawBuffers < static_cast<GLint>(kMaxRenderTargets)) {
        return false;
    }

    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    if (depthBuffer) {
        glGenRenderbuffers(1, &depthRenderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(width_),
                              static_cast<GLsizei>(height_));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer_);
    }
    updateDrawBuffers();
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        return false;
    }

    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kInitialStreamSize, nullptr, GL_STREAM_DRAW);
    vertexBufferSize_ = kInitialStreamSize;

    // Fixed state where GL's defaults differ from Direct3D's.
    glDisable(GL_DITHER);
    for (GLuint buffer = 1; buffer < kMaxRenderTargets; ++buffer) {
        glDisablei(GL_BLEND, buffer);
    }
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    states_.invalidate();
    states_.apply(true);
    return glGetError() == GL_NO_ERROR;
}

GlDevice::~GlDevice() {
    makeCurrent();
    for (GlTexture*& target : targets_) {
        if (target != nullptr) {
            GlTexture* texture = target;
            target = nullptr;
            texture->removeBinding();
        }
    }
    if (declaration_ != nullptr) {
        declaration_->Release();
    }
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthRenderbuffer_);
    glDeleteTextures(1, &colorTexture_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    if (SDL_GetWindowData(window_, "vandreth.fullscreen") == this) {
        SDL_SetWindowData(window_, "vandreth.fullscreen", nullptr);
        SDL_SetWindowFullscreen(window_, 0);
    }
    d3d_.Release();
}

ULONG GlDevice::AddRef() { return ++references_; }

ULONG GlDevice::Release() {
    ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

void GlDevice::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void GlDevice::releaseCurrent() { SDL_GL_MakeCurrent(window_, nullptr); }

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *declaration = nullptr;
    if (elements == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    GlVertexDeclaration* created = GlVertexDeclaration::create(elements);
    if (created == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *declaration = created;
    return D3D_OK;
}

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture, HANDLE* sharedHandle) {
    if (texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    if (width == 0 || height == 0 || levels != 1 || pool != D3DPOOL_DEFAULT || sharedHandle != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Only render targets: nothing else could fill a texture.
    if (usage != D3DUSAGE_RENDERTARGET) {
        return D3DERR_INVALIDCALL;
    }
    GLenum internalFormat;
    GLenum dataFormat;
    GLenum dataType;
    if (format == D3DFMT_R32F) {
        internalFormat = GL_R32F;
        dataFormat = GL_RED;
        dataType = GL_FLOAT;
    } else if (format == D3DFMT_A8R8G8B8) {
        internalFormat = GL_RGBA8;
        dataFormat = GL_RGBA;
        dataType = GL_UNSIGNED_BYTE;
    } else {
        return D3DERR_NOTAVAILABLE;
    }
    makeCurrent();
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    if (width > static_cast<UINT>(maxTexture) || height > static_cast<UINT>(maxTexture)) {
        return D3DERR_NOTAVAILABLE;
    }
    checkGlErrors("before CreateTexture");
    clearGlErrors();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, dataFormat, dataType, nullptr);
    // Float targets are read texel for texel; nothing filters them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    GlTexture* created = new (std::nothrow) GlTexture(*this, id, width, height, format);
    if (created == nullptr) {
        glDeleteTextures(1, &id);
        return E_OUTOFMEMORY;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) { return states_.set(state, value); }

HRESULT GlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    // Target 0 is the back buffer for good: nothing could give it back.
    if (index == 0 || index >= kMaxRenderTargets) {
        return D3DERR_INVALIDCALL;
    }
    GlTexture* texture = nullptr;
    if (surface != nullptr) {
        texture = &static_cast<GlSurface*>(surface)->texture();
        if (texture->device() != this || texture->width() != width_ || texture->height() != height_) {
            return D3DERR_INVALIDCALL;
        }
    }
    if (targets_[index] == texture) {
        return D3D_OK;
    }
    makeCurrent();
    if (texture != nullptr) {
        texture->addBinding();
    }
    GlTexture* previous = targets_[index];
    targets_[index] = texture;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D,
                           texture != nullptr ? texture->id() : 0, 0);
    updateDrawBuffers();
    if (previous != nullptr) {
        previous->removeBinding();
    }
    checkGlErrors("SetRenderTarget");
    return D3D_OK;
}

void GlDevice::updateDrawBuffers() {
    GLenum buffers[kMaxRenderTargets];
    GLsizei count = 1;
    buffers[0] = GL_COLOR_ATTACHMENT0;
    for (DWORD i = 1; i < kMaxRenderTargets; ++i) {
        buffers[i] = targets_[i] != nullptr ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (targets_[i] != nullptr) {
            count = static_cast<GLsizei>(i + 1);
        }
    }
    glDrawBuffers(count, buffers);
}

HRESULT GlDevice::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD) {
    if ((rectCount != 0 && rects == nullptr) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | kClearStencil))) {
        return D3DERR_INVALIDCALL;
    }
    // There is no stencil buffer, and depth only with one.
    if ((flags & kClearStencil) || ((flags & D3DCLEAR_ZBUFFER) && depthRenderbuffer_ == 0)) {
        return D3DERR_INVALIDCALL;
    }
    makeCurrent();
    const GLfloat value[4] = {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                              ((color >> 24) & 0xFF) / 255.0f};
    const GLfloat depth = std::min(std::max(z, 0.0f), 1.0f);
    // Direct3D clears depth whatever D3DRS_ZWRITEENABLE says.
    glDepthMask(GL_TRUE);

    DWORD regions = rectCount == 0 ? 1 : rectCount;
    for (DWORD r = 0; r < regions; ++r) {
        if (rectCount != 0) {
            // Rectangles are in pixels from the top left; GL counts rows from the bottom.
            LONG x1 = std::max<LONG>(rects[r].x1, 0);
            LONG y1 = std::max<LONG>(rects[r].y1, 0);
            LONG x2 = std::min<LONG>(rects[r].x2, static_cast<LONG>(width_));
            LONG y2 = std::min<LONG>(rects[r].y2, static_cast<LONG>(height_));
            if (x2 <= x1 || y2 <= y1) {
                continue;
            }
            glEnable(GL_SCISSOR_TEST);
            glScissor(x1, static_cast<GLint>(height_) - y2, x2 - x1, y2 - y1);
        }
        if (flags & D3DCLEAR_TARGET) {
            for (DWORD i = 0; i < kMaxRenderTargets; ++i) {
                if (i == 0 || targets_[i] != nullptr) {
                    glClearBufferfv(GL_COLOR, static_cast<GLint>(i), value);
                }
            }
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            glClearBufferfv(GL_DEPTH, 0, &depth);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(states_.get(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    checkGlErrors("Clear");
    return D3D_OK;
}

HRESULT GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    GlVertexDeclaration* next = static_cast<GlVertexDeclaration*>(declaration);
    if (next != nullptr) {
        next->AddRef();
    }
    if (declaration_ != nullptr) {
        declaration_->Release();
    }
    declaration_ = next;
    return D3D_OK;
}

HRESULT GlDevice::BeginScene() {
    if (inScene_) {
        return D3DERR_INVALIDCALL;
    }
    inScene_ = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (!inScene_) {
        return D3DERR_INVALIDCALL;
    }
    inScene_ = false;
    return D3D_OK;
}

void GlDevice::usePassProgram(const GlPassProgram* pass) {
    makeCurrent();
    pass_ = pass;
    glUseProgram(pass != nullptr ? pass->program : 0);
}

void GlDevice::forgetPassProgram(const GlPassProgram* pass) {
    if (pass_ == pass) {
        usePassProgram(nullptr);
    }
}

GLintptr GlDevice::stream(const void* data, GLsizeiptr size) {
    // Draws are appended to one buffer; when it is full it is orphaned, so
    // the driver hands out fresh storage while earlier draws still read the old.
    GLintptr offset = (vertexBufferHead_ + 63) & ~static_cast<GLintptr>(63);
    if (size > vertexBufferSize_) {
        while (vertexBufferSize_ < size) {
            vertexBufferSize_ *= 2;
        }
        glBufferData(GL_ARRAY_BUFFER, vertexBufferSize_, nullptr, GL_STREAM_DRAW);
        offset = 0;
    } else if (offset + size > vertexBufferSize_) {
        glBufferData(GL_ARRAY_BUFFER, vertexBufferSize_, nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    void* target = glMapBufferRange(GL_ARRAY_BUFFER, offset, size,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target != nullptr) {
        std::memcpy(target, data, static_cast<std::size_t>(size));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, offset, size, data);
    }
    vertexBufferHead_ = offset + size;
    return offset;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    PrimitiveInfo info;
    GLsizei vertexCount = 0;
    if (vertices == nullptr || declaration_ == nullptr || primitiveCount > kMaxPrimitives ||
        !primitiveInfo(type, primitiveCount, info, vertexCount) || stride < declaration_->minimumStride() ||
        stride > kMaxStride) {
        return D3DERR_INVALIDCALL;
    }
    // Shading lives in effects: there is no fixed-function pipeline to fall back on.
    if (pass_ == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // A geometry stage takes one kind of primitive only.
    if (pass_->hasGeometryStage && pass_->geometryInput != info.geometryInput) {
        return D3DERR_INVALIDCALL;
    }
    if (primitiveCount == 0) {
        return D3D_OK;
    }
    GLsizeiptr size = static_cast<GLsizeiptr>(vertexCount) * static_cast<GLsizeiptr>(stride);
    if (size > kMaxDrawBytes) {
        return D3DERR_INVALIDCALL;
    }

    makeCurrent();
    states_.apply(info.mode == GL_TRIANGLE_STRIP, pass_->smoothLines);
    if (pass_->targetSizeLocation >= 0) {
        glUniform2f(pass_->targetSizeLocation, static_cast<GLfloat>(width_), static_cast<GLfloat>(height_));
    }
    if (pass_->pointSpriteLocation >= 0) {
        glUniform1i(pass_->pointSpriteLocation, states_.get(D3DRS_POINTSPRITEENABLE) ? 1 : 0);
    }

    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    GLintptr base = stream(vertices, size);

    unsigned wanted = 0;
    for (const GlVertexDeclaration::Attribute& attribute : declaration_->attributes()) {
        glVertexAttribPointer(attribute.location, attribute.size, attribute.type, attribute.normalized,
                              static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base + attribute.offset)));
        wanted |= 1u << attribute.location;
    }
    for (GLuint location = 0; location < 2; ++location) {
        unsigned bit = 1u << location;
        if ((wanted & bit) && !(enabledAttributes_ & bit)) {
            glEnableVertexAttribArray(location);
        } else if (!(wanted & bit) && (enabledAttributes_ & bit)) {
            glDisableVertexAttribArray(location);
        }
    }
    enabledAttributes_ = wanted;

    glDrawArrays(info.mode, 0, vertexCount);
    checkGlErrors("DrawPrimitiveUP");
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) {
    // Partial presentation needs a copy swap effect, which this device does not offer.
    if (sourceRect != nullptr || destRect != nullptr || dirtyRegion != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (destWindow != nullptr && sdlWindowOf(destWindow) != window_) {
        return D3DERR_INVALIDCALL;
    }
    makeCurrent();
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    if (drawableWidth > 0 && drawableHeight > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Setting the window's viewport makes some drivers pick up a new
        // window size now rather than a frame late.
        glViewport(0, 0, drawableWidth, drawableHeight);
        bool sameSize = static_cast<UINT>(drawableWidth) == width_ && static_cast<UINT>(drawableHeight) == height_;
        glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), 0, 0, drawableWidth,
                          drawableHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    }
    SDL_GL_SwapWindow(window_);
    checkGlErrors("Present");
    return D3D_OK;
}

}  // namespace glplatform

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return new (std::nothrow) glplatform::GlDirect3D();
}
