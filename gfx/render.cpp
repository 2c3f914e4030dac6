// The device object: the Direct3D object, the device and the effect, created
// in that order at start-up and released in the reverse order.
#include "gfx/render.h"

#include <cstring>

#include "gfx/effect_names.h"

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
        MessageBoxA(window, "Direct3Dの初期化に失敗しました.", "エラー", MB_OK);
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
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                          &parameters, &device) != D3D_OK &&
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                          &parameters, &device) != D3D_OK) {
        MessageBoxA(window, "Direct3Dデバイスを初期化できませんでした.", "エラー", MB_OK);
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
            MessageBoxA(window, static_cast<const char*>(messages->GetBufferPointer()), "シェーダーコンパイルエラー",
                        MB_OK);
            messages->Release();
        }
        return false;
    }
    return true;
}
