// The Direct3D 9 device on GL (OpenGL 3.3 core or WebGL 2). The back buffer
// is an offscreen framebuffer (RGBA8 colour, 16-bit depth) so that a float
// texture can sit beside it as render target 1; Present blits it into the
// window. Vertex data from the caller's memory is streamed through one
// buffer; point sprites are expanded as gl_sprites.h describes.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_flavour.h"
#include "platform/gl/platform_options.h"

namespace glplatform {

namespace {

constexpr DWORD kClearStencil = 0x4;
// Far more than any caller draws at once; keeps size arithmetic far from overflow.
constexpr UINT kMaxPrimitives = 1u << 22;
constexpr UINT kMaxStride = 2048;
// One draw's vertex data; far beyond any scene, small enough to always stream.
// A sprite batch, eight copies of 4096 vertices of at most kMaxStride bytes,
// stays within it too.
constexpr GLsizeiptr kMaxDrawBytes = GLsizeiptr{64} << 20;
static_assert(GLsizeiptr{SpriteExpansion::kSpritesPerBatch} * SpriteExpansion::kOctagonCorners * kMaxStride <=
                  kMaxDrawBytes,
              "a sprite batch streams like any draw");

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

// Whether a framebuffer with the texture as its one colour attachment is
// complete; the framebuffer bound before stays bound.
bool canDrawInto(GLuint texture) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint probe = 0;
    glGenFramebuffers(1, &probe);
    glBindFramebuffer(GL_FRAMEBUFFER, probe);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glDeleteFramebuffers(1, &probe);
    return complete;
}

// Swaps the red and blue bytes of the D3DCOLOR elements of every vertex.
void swapColorBytes(unsigned char* vertices, std::size_t size, UINT stride, const GlVertexDeclaration& declaration) {
    for (std::size_t vertex = 0; vertex + stride <= size; vertex += stride) {
        for (const GlVertexDeclaration::Attribute& attribute : declaration.attributes()) {
            if (attribute.swapsColorBytes) {
                std::swap(vertices[vertex + attribute.offset], vertices[vertex + attribute.offset + 2]);
            }
        }
    }
}

}  // namespace

void GlDevice::makeCurrent() { context_->makeCurrent(); }

void GlDevice::releaseCurrent() { context_->releaseCurrent(); }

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
    // A render target the device cannot draw into is no render target:
    // refused as Direct3D refuses a format a device lacks (WebGL 2 without
    // EXT_color_buffer_float cannot draw into R32F).
    if (!canDrawInto(id)) {
        glDeleteTextures(1, &id);
        return D3DERR_NOTAVAILABLE;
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

void GlDevice::updateDrawBuffers(bool targetZeroOnly) {
    GLenum buffers[kMaxRenderTargets];
    GLsizei count = 1;
    buffers[0] = GL_COLOR_ATTACHMENT0;
    for (DWORD i = 1; i < kMaxRenderTargets && !targetZeroOnly; ++i) {
        buffers[i] = targets_[i] != nullptr ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (targets_[i] != nullptr) {
            count = static_cast<GLsizei>(i + 1);
        }
    }
    glDrawBuffers(count, buffers);
}

bool GlDevice::writesTargetsBesideZero() const {
    return std::any_of(targets_ + 1, targets_ + kMaxRenderTargets, [](const GlTexture* t) { return t != nullptr; });
}

template <class Draw>
void GlDevice::drawIntoTargets(const Draw& draw) {
    if (!flavour::blendReachesEveryTarget() || states_.get(D3DRS_ALPHABLENDENABLE) == FALSE ||
        !writesTargetsBesideZero()) {
        draw();
        return;
    }
    // Blending here would reach the float targets too (and a 32-bit float
    // target cannot blend at all): first the targets beside 0, unblended and
    // without depth writes, so that target 0's draw meets the same depth
    // buffer; then target 0, blended. Exact unless the draw writes depth and
    // its own primitives overlap, where a later, farther fragment can reach
    // the float targets.
    GLenum besideZero[kMaxRenderTargets] = {GL_NONE};
    for (DWORD i = 1; i < kMaxRenderTargets; ++i) {
        besideZero[i] = targets_[i] != nullptr ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    glDrawBuffers(static_cast<GLsizei>(kMaxRenderTargets), besideZero);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    draw();
    glDepthMask(states_.get(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    glEnable(GL_BLEND);
    updateDrawBuffers(true);
    draw();
    updateDrawBuffers();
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

GLintptr GlDevice::stream(const void* data, GLsizeiptr size, UINT stride) {
    if (declaration_->swapsColorBytes()) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        swappedVertices_.assign(bytes, bytes + size);
        swapColorBytes(swappedVertices_.data(), swappedVertices_.size(), stride, *declaration_);
        data = swappedVertices_.data();
    }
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
    flavour::writeArrayBuffer(offset, size, data);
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
    const bool spriteDraw = info.mode == GL_POINTS && states_.get(D3DRS_POINTSPRITEENABLE) != FALSE;

    makeCurrent();
    states_.apply(info.mode == GL_TRIANGLE_STRIP, pass_->smoothLines);
    setDrawUniforms(spriteDraw);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // A pass with a geometry stage expands its points itself.
    if (spriteDraw && !pass_->hasGeometryStage) {
        drawSprites(static_cast<const unsigned char*>(vertices), primitiveCount, stride);
    } else {
        bindVertexAttributes(stream(vertices, size, stride), stride);
        drawIntoTargets([&] { glDrawArrays(info.mode, 0, vertexCount); });
    }
    checkGlErrors("DrawPrimitiveUP");
    return D3D_OK;
}

void GlDevice::setDrawUniforms(bool spriteDraw) {
    if (pass_->targetSizeLocation >= 0) {
        glUniform2f(pass_->targetSizeLocation, static_cast<GLfloat>(width_), static_cast<GLfloat>(height_));
    }
    if (pass_->pointSpriteLocation >= 0) {
        glUniform1i(pass_->pointSpriteLocation, spriteDraw ? 1 : 0);
    }
    if (pass_->cullingLocation >= 0) {
        glUniform1i(pass_->cullingLocation, effectCulling() && pyramidsComplete_ ? 1 : 0);
    }
}

unsigned GlDevice::pointAttributes(GLintptr base, UINT stride) {
    unsigned declared = 0;
    for (const GlVertexDeclaration::Attribute& attribute : declaration_->attributes()) {
        glVertexAttribPointer(attribute.location, attribute.size, attribute.type, attribute.normalized,
                              static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base + attribute.offset)));
        declared |= 1u << attribute.location;
    }
    return declared;
}

void GlDevice::bindVertexAttributes(GLintptr base, UINT stride) {
    const unsigned wanted = pointAttributes(base, stride);
    for (GLuint location = 0; location < 2; ++location) {
        unsigned bit = 1u << location;
        if ((wanted & bit) && !(enabledAttributes_ & bit)) {
            glEnableVertexAttribArray(location);
        } else if (!(wanted & bit) && (enabledAttributes_ & bit)) {
            glDisableVertexAttribArray(location);
        }
    }
    enabledAttributes_ = wanted;
}

void GlDevice::drawSprites(const unsigned char* points, UINT count, UINT stride) {
    if (pass_->decidingLocation >= 0 && flavour::decidesSpritesOnce() && decisions_.ready()) {
        drawDecidedSprites(points, count, stride);
        return;
    }
    for (UINT first = 0; first < count; first += SpriteExpansion::kSpritesPerBatch) {
        const UINT batch = std::min(count - first, SpriteExpansion::kSpritesPerBatch);
        SpriteExpansion::expand(points + static_cast<std::size_t>(first) * stride, batch, stride, pass_->spriteCorners,
                                spriteVertices_);
        bindVertexAttributes(stream(spriteVertices_.data(), static_cast<GLsizeiptr>(spriteVertices_.size()), stride),
                             stride);
        drawIntoTargets([&] { SpriteExpansion::draw(batch, pass_->spriteCorners); });
    }
}

void GlDevice::drawDecidedSprites(const unsigned char* points, UINT count, UINT stride) {
    for (UINT first = 0; first < count; first += SpriteExpansion::kSpritesPerBatch) {
        const UINT batch = std::min(count - first, SpriteExpansion::kSpritesPerBatch);
        const GLintptr base =
            stream(points + static_cast<std::size_t>(first) * stride, static_cast<GLsizeiptr>(batch) * stride, stride);
        bindVertexAttributes(base, stride);
        decisions_.decide(pass_->decidingLocation, batch);
        // The corners' vertex array has enables of its own: the points'
        // attributes are pointed at, and enabled, on it for every batch.
        glBindVertexArray(decisions_.cornerVertexArray());
        const unsigned declared = pointAttributes(base, stride);
        for (GLuint location = 0; location < SpriteDecisions::kFirstLocation; ++location) {
            if (declared & (1u << location)) {
                glEnableVertexAttribArray(location);
            } else {
                glDisableVertexAttribArray(location);
            }
        }
        glUniform1i(pass_->decisionGivenLocation, 1);
        drawIntoTargets([&] { SpriteDecisions::drawCorners(pass_->spriteCorners, batch); });
        glUniform1i(pass_->decisionGivenLocation, 0);
        glBindVertexArray(vertexArray_);
    }
}

GLuint GlDevice::minMaxPyramid(GlTexture& texture) {
    if (texture.device() != this || texture.bound()) {
        return 0;
    }
    MinMaxPyramid& pyramid = texture.pyramid();
    if (pyramid.current(texture.contentVersion())) {
        return pyramid.id();
    }
    makeCurrent();
    const bool built = reduction_.build(texture.id(), static_cast<GLsizei>(texture.width()),
                                        static_cast<GLsizei>(texture.height()), texture.contentVersion(), pyramid);
    restoreDrawingState();
    checkGlErrors("min/max pyramid");
    return built ? pyramid.id() : 0;
}

void GlDevice::restoreDrawingState() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    glBindVertexArray(vertexArray_);
    glUseProgram(pass_ != nullptr ? pass_->program : 0);
    glActiveTexture(GL_TEXTURE0);
    states_.invalidate();
}

HRESULT GlDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) {
    // Partial presentation needs a copy swap effect, which this device does not offer.
    if (sourceRect != nullptr || destRect != nullptr || dirtyRegion != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (destWindow != nullptr && !context_->drawsInto(destWindow)) {
        return D3DERR_INVALIDCALL;
    }
    makeCurrent();
    int drawableWidth = 0;
    int drawableHeight = 0;
    context_->drawableSize(drawableWidth, drawableHeight);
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
    context_->present();
    checkGlErrors("Present");
    return D3D_OK;
}

}  // namespace glplatform
