// The device object: the Direct3D object, the device and the effect, created
// in that order at start-up and released in the reverse order.
#include "gfx/render.h"

#include <cstring>

#include "platform/api/effect_names.h"

namespace {

// Box texts as the narrow Win32 calls take them: code page 932 bytes, written
// as escapes so that any compiler takes them unchanged.
// "エラー" (error)
constexpr char kErrorCaption[] = "\x83\x47\x83\x89\x81\x5B";
// "Direct3Dの初期化に失敗しました." (failed to initialise Direct3D)
constexpr char kDirect3DFailed[] =
    "Direct3D\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD.";
// "Direct3Dデバイスを初期化できませんでした." (unable to initialise the Direct3D device)
constexpr char kDeviceFailed[] =
    "Direct3D\x83\x66\x83\x6F\x83\x43\x83\x58\x82\xF0\x8F\x89\x8A\xFA\x89\xBB\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"
    "\x82\xC5\x82\xB5\x82\xBD.";
// "シェーダーコンパイルエラー" (shader compile error)
constexpr char kShaderErrorCaption[] =
    "\x83\x56\x83\x46\x81\x5B\x83\x5F\x81\x5B\x83\x52\x83\x93\x83\x70\x83\x43\x83\x8B\x83\x47\x83\x89\x81\x5B";

}  // namespace

void releaseRenderObjects(Render& render) {
    if (render.effect) {
        render.effect->Release();
        render.effect = NULL;
    }
    if (render.device) {
        render.device->Release();
        render.device = NULL;
    }
    if (render.d3d) {
        render.d3d->Release();
        render.d3d = NULL;
    }
}

// Normally Main::release has already emptied the object; this only catches
// what a path that skipped it could have left.
Render::~Render() { releaseRenderObjects(*this); }

bool Render::init(HWND window, int width, int height, bool windowed) {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == NULL) {
        MessageBoxA(window, kDirect3DFailed, kErrorCaption, MB_OK);
        return false;
    }

    // Zero-filled whole, padding included, before the fields are set.
    D3DPRESENT_PARAMETERS parameters;
    std::memset(&parameters, 0, sizeof(parameters));
    parameters.BackBufferWidth = static_cast<UINT>(width);
    parameters.BackBufferHeight = static_cast<UINT>(height);
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 2;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = NULL;  // the focus window below is used
    parameters.Windowed = windowed ? TRUE : FALSE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;

    // A failed creation is tried exactly once more with the same arguments;
    // there is no fallback to another device type or vertex processing.
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                          &device) != D3D_OK &&
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                          &device) != D3D_OK) {
        MessageBoxA(window, kDeviceFailed, kErrorCaption, MB_OK);
        return false;
    }

    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

    ID3DXBuffer* messages = NULL;
    if (D3DXCreateEffectFromFileA(device, effect::kFileName, NULL, NULL, D3DXSHADER_SKIPVALIDATION, NULL, &effect,
                                  &messages) != D3D_OK) {
        // Without a compile-message buffer there is nothing to show here;
        // the caller's own box still follows.
        if (messages) {
            MessageBoxA(window, static_cast<const char*>(messages->GetBufferPointer()), kShaderErrorCaption, MB_OK);
            messages->Release();
        }
        return false;
    }
    return true;
}
