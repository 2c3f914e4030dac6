// Devices of the desktop platform on an SDL window that has no window handle
// (tests and tools that make their own window).
#pragma once

#include <SDL.h>

#include "platform/api/d3d9_api.h"
#include "platform/gl/gl_device.h"

namespace sdlgl {

// CreateDevice's checks of the parameters and its device, on window.
HRESULT createDeviceOnWindow(glplatform::GlDirect3D& d3d, SDL_Window* window, D3DPRESENT_PARAMETERS* parameters,
                             IDirect3DDevice9** device);

}  // namespace sdlgl
