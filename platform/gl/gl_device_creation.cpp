// Making and unmaking the device: the presentation parameters checked, the
// platform's context on the window (gl_window_context.h), the back buffer,
// the vertex streaming and the fixed state; and all of it undone again.
#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_flavour.h"
#include "platform/gl/platform_options.h"

namespace glplatform {

namespace {

// The largest BackBufferCount that readPresentation accepts; asking for more fails with
// D3DERR_INVALIDCALL.
constexpr UINT kMaxBackBuffers = 3;
// 1 << 20 is 1048576 bytes, the size the streaming vertex buffer gets in createVertexStreaming.
constexpr GLsizeiptr kInitialStreamSize = 1 << 20;

}  // namespace

// Returns D3DERR_NOTAVAILABLE for formats the device cannot back and D3DERR_INVALIDCALL for
// settings it does not support. On failure, presentation may already be partly written, because
// swapInterval is set before the windowed and size checks.
HRESULT readPresentation(const D3DPRESENT_PARAMETERS& parameters, Presentation& presentation) {
    // Only A8R8G8B8 is backed. D3DFMT_UNKNOWN passes only when windowed, so UNKNOWN with Windowed
    // FALSE is refused.
    if (parameters.BackBufferFormat != D3DFMT_A8R8G8B8 &&
        !(parameters.BackBufferFormat == D3DFMT_UNKNOWN && parameters.Windowed)) {
        return D3DERR_NOTAVAILABLE;
    }
    if (parameters.BackBufferCount > kMaxBackBuffers || parameters.MultiSampleType != D3DMULTISAMPLE_NONE ||
        parameters.MultiSampleQuality != 0 || parameters.SwapEffect != D3DSWAPEFFECT_DISCARD || parameters.Flags != 0) {
        return D3DERR_INVALIDCALL;
    }
    // The format is checked only when an automatic depth buffer is requested. D16 matches the
    // GL_DEPTH_COMPONENT16 storage that createBackBuffer allocates.
    if (parameters.EnableAutoDepthStencil && parameters.AutoDepthStencilFormat != D3DFMT_D16) {
        return D3DERR_NOTAVAILABLE;
    }
    // DEFAULT and ONE both give swap interval 1, and IMMEDIATE gives 0. Any other interval, TWO
    // for example, is refused.
    if (parameters.PresentationInterval == D3DPRESENT_INTERVAL_DEFAULT ||
        parameters.PresentationInterval == D3DPRESENT_INTERVAL_ONE) {
        presentation.swapInterval = 1;
    } else if (parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE) {
        presentation.swapInterval = 0;
    } else {
        return D3DERR_INVALIDCALL;
    }
    // The platform override replaces the interval only after the request has been validated, so an
    // invalid interval is still refused even when an override is set.
    if (std::optional<int> forced = swapIntervalOverride()) {
        presentation.swapInterval = *forced;
    }
    if (parameters.Windowed && parameters.FullScreen_RefreshRateInHz != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Fullscreen needs explicit sizes. In windowed mode, a width or height of 0 passes through
    // unchanged into presentation.
    if (!parameters.Windowed && (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0)) {
        return D3DERR_INVALIDCALL;
    }
    presentation.width = parameters.BackBufferWidth;
    presentation.height = parameters.BackBufferHeight;
    presentation.windowed = parameters.Windowed != FALSE;
    presentation.depthBuffer = parameters.EnableAutoDepthStencil != FALSE;
    presentation.refreshRate = parameters.FullScreen_RefreshRateInHz;
    return D3D_OK;
}

// The context is made current before any GL call, then the back buffer, the vertex streaming and
// the fixed state are created in that order. *device is written only on success; on any failure
// the half-built device is released instead.
HRESULT GlDevice::create(GlDirect3D& d3d, std::unique_ptr<GlWindowContext> context, const Presentation& presentation,
                         IDirect3DDevice9** device) {
    // With nothrow new, an allocation failure becomes E_OUTOFMEMORY rather than an exception
    // thrown out of this function.
    GlDevice* created = new (std::nothrow)
        GlDevice(d3d, std::move(context), presentation.width, presentation.height, presentation.depthBuffer);
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    created->makeCurrent();
    // Errors left by earlier GL calls are cleared so that the glGetError checks that follow report
    // only this device's setup.
    clearGlErrors();
    if (!created->createBackBuffer(presentation.depthBuffer) || !created->createVertexStreaming()) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    created->setFixedState();
    // setFixedState returns nothing, so a single glGetError afterwards catches any failure inside
    // it.
    if (glGetError() != GL_NO_ERROR) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    *device = created;
    return D3D_OK;
}

// The device takes ownership of the window context and holds a reference on d3d_, which the
// destructor releases last.
GlDevice::GlDevice(GlDirect3D& d3d, std::unique_ptr<GlWindowContext> context, UINT width, UINT height, bool depthBuffer)
    : d3d_(d3d), context_(std::move(context)), width_(width), height_(height), states_(depthBuffer) {
    d3d_.AddRef();
}

bool GlDevice::createBackBuffer(bool depthBuffer) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    GLint maxDrawBuffers = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &maxDrawBuffers);
    // The back buffer is both a texture and a framebuffer attachment, so each side must fit the
    // smaller of the two limits. For example, limits of 16384 and 8192 cap it at 8192. The
    // draw-buffer limit must also reach kMaxRenderTargets.
    if (width_ > static_cast<UINT>(std::min(maxSize, maxTexture)) ||
        height_ > static_cast<UINT>(std::min(maxSize, maxTexture)) ||
        maxDrawBuffers < static_cast<GLint>(kMaxRenderTargets)) {
        return false;
    }

    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // Nearest filtering without mipmaps keeps this single-level texture complete; GL's default
    // minification filter expects mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    // The 16-bit depth storage matches the only AutoDepthStencilFormat that readPresentation lets
    // through.
    if (depthBuffer) {
        glGenRenderbuffers(1, &depthRenderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(width_),
                              static_cast<GLsizei>(height_));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer_);
    }
    // This runs while framebuffer_ is still bound, before the completeness check below reads that
    // binding.
    updateDrawBuffers();
    // The framebuffer stays bound afterwards. The result requires both a complete framebuffer and
    // no GL error from any of the setup calls.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
}

bool GlDevice::createVertexStreaming() {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The buffer is allocated without data, and vertexBufferSize_ records its byte size.
    glBufferData(GL_ARRAY_BUFFER, kInitialStreamSize, nullptr, GL_STREAM_DRAW);
    vertexBufferSize_ = kInitialStreamSize;
    // The sprites' index buffer joins the vertex array's state.
    return sprites_.create() && glGetError() == GL_NO_ERROR;
}

void GlDevice::setFixedState() {
    // Where GL's defaults differ from Direct3D's.
    glDisable(GL_DITHER);
    flavour::disableBlendOnTargetsFrom(1, kMaxRenderTargets);
    // The viewport covers the whole back-buffer texture, whatever size the window has.
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    states_.invalidate();
    states_.apply(true);
}

// The context is made current first, because every GL delete below needs it. The context itself
// and the d3d_ reference are let go last.
GlDevice::~GlDevice() {
    makeCurrent();
    // Each slot is set to null before removeBinding is called on its texture, so the slot no
    // longer points at the texture during that call.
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
    reduction_.destroy();
    sprites_.destroy();
    decisions_.destroy();
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthRenderbuffer_);
    glDeleteTextures(1, &colorTexture_);
    context_.reset();
    d3d_.Release();
}

}  // namespace glplatform
