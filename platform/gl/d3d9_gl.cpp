// The Direct3D object of the GL platforms: Direct3DCreate9 and CreateDevice,
// which checks the call, has the platform make a context on the window and
// hands it to the device (gl_device_creation.cpp).
#include <memory>
#include <new>
#include <utility>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_window_context.h"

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
    Presentation presentation;
    HRESULT result = readPresentation(*parameters, presentation);
    if (result != D3D_OK) {
        return result;
    }
    std::unique_ptr<GlWindowContext> context;
    if ((result = createWindowContext(handle, presentation, context)) != D3D_OK) {
        return result;
    }
    return GlDevice::create(*this, std::move(context), presentation, device);
}

}  // namespace glplatform

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return new (std::nothrow) glplatform::GlDirect3D();
}
