// Back-buffer and float-texture readback. GL stores rows bottom first; both
// readers hand them out top first, as the screen shows them.
#include "platform/gl/gl_readback.h"

#include <algorithm>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_flavour.h"

namespace glplatform {

namespace {

// Reverses the row order in place, swapping the top and bottom rows and moving inward. With 3
// rows, rows 0 and 2 swap and row 1 stays; with 1 row, nothing moves.
template <class T>
void flipRows(std::vector<T>& data, std::size_t rowLength, std::size_t rows) {
    for (std::size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(data.begin() + static_cast<std::ptrdiff_t>(top * rowLength),
                         data.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowLength),
                         data.begin() + static_cast<std::ptrdiff_t>(bottom * rowLength));
    }
}

}  // namespace

bool readBackBuffer(IDirect3DDevice9* device, std::vector<std::uint8_t>& rgba, UINT& width, UINT& height) {
    if (device == nullptr) {
        return false;
    }
    GlDevice& gl = *static_cast<GlDevice*>(device);
    gl.makeCurrent();
    width = gl.width();
    height = gl.height();
    // The buffer is sized width * height * 4 bytes, one RGBA8 pixel each, zero-filled before the
    // read.
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.framebuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Pack alignment 1 makes GL write rows with no padding, which matches the width * 4 row length
    // that flipRows uses.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // After the read, the device's framebuffer is bound again for both reading and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer());
    flipRows(rgba, static_cast<std::size_t>(width) * 4, height);
    checkGlErrors("readBackBuffer");
    return true;
}

bool readFloatTexture(IDirect3DTexture9* texture, std::vector<float>& values, UINT& width, UINT& height) {
    if (texture == nullptr) {
        return false;
    }
    GlTexture& gl = *static_cast<GlTexture*>(texture);
    // Only R32F textures that have a device are read; anything else returns false before the
    // outputs are touched.
    if (gl.format() != D3DFMT_R32F || gl.device() == nullptr) {
        return false;
    }
    gl.device()->makeCurrent();
    width = gl.width();
    height = gl.height();
    values.assign(static_cast<std::size_t>(width) * height, 0.0f);
    flavour::readFloatTextureLevel0(gl.id(), static_cast<GLsizei>(width), static_cast<GLsizei>(height), values.data());
    // For floats, the row length is width, one value per texel.
    flipRows(values, width, height);
    checkGlErrors("readFloatTexture");
    return true;
}

}  // namespace glplatform
