// Render-target textures and their level-0 surfaces. A texture lives while
// someone holds a public reference or the device has it bound; the device
// it was made on lives at least as long as its public references.
#include "platform/gl/gl_device.h"

namespace glplatform {

ULONG GlSurface::AddRef() { return texture_.AddRef(); }

ULONG GlSurface::Release() { return texture_.Release(); }

GlTexture::GlTexture(GlDevice& device, GLuint id, UINT width, UINT height, D3DFORMAT format)
    : device_(&device), id_(id), width_(width), height_(height), format_(format), surface_(*this) {
    device_->AddRef();
}

void GlTexture::onFinalRelease() {
    GlDevice* device = device_;
    device_ = nullptr;
    if (bindings_ == 0) {
        device->makeCurrent();
        destroy();
    }
    // Still bound: the device deletes it when it lets go. Releasing the
    // device may do exactly that, so this object is not touched after.
    device->Release();
}

void GlTexture::addBinding() {
    ++bindings_;
    ++contentVersion_;
}

void GlTexture::removeBinding() {
    if (--bindings_ == 0 && references() == 0) {
        // The device letting go is current and alive.
        destroy();
    }
}

void GlTexture::destroy() {
    pyramid_.destroy();
    glDeleteTextures(1, &id_);
    delete this;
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

}  // namespace glplatform
