// The Direct3D object of the SDL2 + OpenGL platform: Direct3DCreate9 and
// CreateDevice, which checks the call and hands the window to the device
// (gl_device_creation.cpp).
#include <new>

#include "platform/sdl_gl/gl_device.h"
#include "platform/sdl_gl/sdl_window.h"

namespace glplatform {

namespace {

constexpr DWORD kSoftwareVertexProcessing = 0x20;
constexpr DWORD kMixedVertexProcessing = 0x80;

}  // namespace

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

}  // namespace glplatform

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return new (std::nothrow) glplatform::GlDirect3D();
}
