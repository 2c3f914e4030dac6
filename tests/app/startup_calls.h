// The calls of a normal start-up and shutdown, as the recording platform
// writes them, for building the expected sequences of the shell's tests.
#pragma once

#include <string>
#include <vector>

#include "platform/api/win32_api.h"

namespace calls {

inline const std::string kGetModule = "GetModuleHandleA(NULL)";
inline const std::string kLoadCursor = "LoadCursorA(NULL, IDC_ARROW)";
// cbSize is the size of the record on this platform, whatever the record's layout.
inline const std::string kRegisterClass = "RegisterClassExA(cbSize=" + std::to_string(sizeof(WNDCLASSEXA)) +
                                          ", style=0x40, lpfnWndProc=proc, cbClsExtra=0, cbWndExtra=0, "
                                          "hInstance=module#1, hIcon=NULL, hCursor=cursor#1, hbrBackground=6, "
                                          "lpszMenuName=NULL, lpszClassName=\"sampleClass\", hIconSm=NULL)";
inline const std::string kAdjustRect = "AdjustWindowRect({0, 0, 640, 480}, 0xCF0000, 0)";
inline const std::string kScreenWidth = "GetSystemMetrics(SM_CXSCREEN)";
inline const std::string kScreenHeight = "GetSystemMetrics(SM_CYSCREEN)";
// Hidden (no WS_VISIBLE), centred on the default 1920 x 1080 display with the default frame.
inline const std::string kCreateWindow =
    "CreateWindowExA(0x0, \"sampleClass\", \"Vandreth\", 0xCF0000, 632, 280, 656, 519, NULL, NULL, module#1, NULL)";
inline const std::string kCreateD3D = "Direct3DCreate9(32)";
inline const std::string kCreateDevice =
    "d3d#1.CreateDevice(0, D3DDEVTYPE_HAL, window#1, 0x40, {BackBufferWidth=640, BackBufferHeight=480, "
    "BackBufferFormat=D3DFMT_A8R8G8B8, BackBufferCount=2, MultiSampleType=0, MultiSampleQuality=0, SwapEffect=1, "
    "hDeviceWindow=NULL, Windowed=1, EnableAutoDepthStencil=1, AutoDepthStencilFormat=D3DFMT_D16, Flags=0x0, "
    "FullScreen_RefreshRateInHz=0, PresentationInterval=1}, out)";
inline const std::string kCullNone = "device#1.SetRenderState(D3DRS_CULLMODE, 1)";
inline const std::string kLightingOff = "device#1.SetRenderState(D3DRS_LIGHTING, 0)";
inline const std::string kDepthOn = "device#1.SetRenderState(D3DRS_ZENABLE, 1)";
inline const std::string kLoadEffect =
    "D3DXCreateEffectFromFileA(device#1, \"shader.bin\", NULL, NULL, D3DXSHADER_SKIPVALIDATION, NULL, out, out)";
inline const std::string kCreateDeclaration =
    "device#1.CreateVertexDeclaration({{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, "
    "0}, {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0}, D3DDECL_END}, out)";
inline const std::string kCreateFloatBuffer =
    "device#1.CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, out, NULL)";
inline const std::string kShow = "ShowWindow(window#1, SW_SHOWDEFAULT)";
inline const std::string kUpdate = "UpdateWindow(window#1)";
inline const std::string kPeek = "PeekMessageA(out, NULL, 0, 0, PM_NOREMOVE)";
inline const std::string kGet = "GetMessageA(out, NULL, 0, 0)";
inline const std::string kPresent = "device#1.Present(NULL, NULL, NULL, NULL)";
inline const std::string kPostQuit = "PostQuitMessage(0)";
inline const std::string kUnregister = "UnregisterClassA(\"sampleClass\", module#1)";

// Class and window, up to and including the window's creation.
inline std::vector<std::string> windowCreated() {
    return {kGetModule, kLoadCursor, kRegisterClass, kAdjustRect, kScreenWidth, kScreenHeight, kCreateWindow};
}

// The device object's whole start-up: Direct3D object, device, render states, effect.
inline std::vector<std::string> renderStarted() {
    return {kCreateD3D, kCreateDevice, kCullNone, kLightingOff, kDepthOn, kLoadEffect};
}

inline std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One message taken from the queue and handed to the window procedure,
// which passes it to the default processing. `text` is "{window#1, WM_..., w, l}".
inline std::vector<std::string> messageHandled(const std::string& text, const std::string& defaultArgs) {
    return {kPeek, kGet, "TranslateMessage(" + text + ")", "DispatchMessageA(" + text + ")",
            "DefWindowProcA(" + defaultArgs + ")"};
}

// One loop iteration that finds the queue empty: a frame, then the presentation.
inline std::vector<std::string> frameDrawn() { return {kPeek, "FRAME", kPresent}; }

// The scene's resources, then the device object's, newest first.
inline std::vector<std::string> everythingReleased() {
    return {"declaration#1.Release()", "texture#1.Release()", "effect#1.Release()", "device#1.Release()",
            "d3d#1.Release()"};
}

}  // namespace calls
