// The presentation the system asks its device for (two 32-bit back buffers
// discarded at Present, windowed, a 16-bit depth buffer), at a size and swap
// interval of the caller's: for tests and benchmarks that create a device
// themselves.
#pragma once

#include "platform/api/d3d9_api.h"

namespace testsupport {

inline D3DPRESENT_PARAMETERS systemLikePresentation(UINT width, UINT height, UINT interval) {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 2;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.PresentationInterval = interval;
    return parameters;
}

}  // namespace testsupport
