// Reading back what the device drew, for the capture tool and the tests.
// The device and textures passed in must come from this platform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/d3d9_api.h"

namespace glplatform {

// The back buffer (render target 0) as RGBA8 pixels, top row first.
bool readBackBuffer(IDirect3DDevice9* device, std::vector<std::uint8_t>& rgba, UINT& width, UINT& height);

// Level 0 of a D3DFMT_R32F texture as one float per texel, top row first.
bool readFloatTexture(IDirect3DTexture9* texture, std::vector<float>& values, UINT& width, UINT& height);

}  // namespace glplatform
