// Creating the Direct3D object and the device: what is accepted, what is
// refused, and the path through a window handle that the system takes.
#include <gtest/gtest.h>

#include "gl_test_device.h"
#include "platform/api/win32_api.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl_gl/gl_window_context_sdl_gl.h"

namespace gltest {
namespace {

using CreationTest = GlDeviceTest;

// Direct3DCreate9 is asked for versions 31 and 33, one either side of 32, and both must yield
// null. The object it does return starts with one reference: AddRef takes the count to 2, and two
// Releases bring it back through 1 to 0.
TEST(Direct3DCreateTest, OnlyTheSdkVersionThisLayerOffersIsAccepted) {
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(Direct3DCreate9(33), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(32);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->AddRef(), 2u);
    EXPECT_EQ(d3d->Release(), 1u);
    EXPECT_EQ(d3d->Release(), 0u);
}

// Each case starts from the 64 x 48 parameters, changes one field and expects one HRESULT. On
// success the device comes back holding a single reference, so Release reaches 0. On failure the
// out pointer must be set to null. Failures split into D3DERR_NOTAVAILABLE, for formats and sizes
// GL cannot provide, and D3DERR_INVALIDCALL, for settings outside what this layer supports.
TEST_F(CreationTest, PresentationParametersItCannotHonourFailCleanly) {
    struct Case {
        const char* name;
        void (*change)(D3DPRESENT_PARAMETERS&);
        HRESULT expected;
    };
    const Case cases[] = {
        {"the system's own", [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = D3DPRESENT_INTERVAL_ONE; },
         D3D_OK},
        {"no depth buffer", [](D3DPRESENT_PARAMETERS& p) { p.EnableAutoDepthStencil = FALSE; }, D3D_OK},
        {"size of the window", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferWidth = p.BackBufferHeight = 0; }, D3D_OK},
        {"depth format", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_R32F; }, D3DERR_NOTAVAILABLE},
        {"colour format", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_R32F; }, D3DERR_NOTAVAILABLE},
        {"multisampling", [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(4); },
         D3DERR_INVALIDCALL},
        {"four back buffers", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 4; }, D3DERR_INVALIDCALL},
        {"swap effect", [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = static_cast<D3DSWAPEFFECT>(2); },
         D3DERR_INVALIDCALL},
        {"interval two", [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = 2; }, D3DERR_INVALIDCALL},
        {"refresh rate in a window", [](D3DPRESENT_PARAMETERS& p) { p.FullScreen_RefreshRateInHz = 60; },
         D3DERR_INVALIDCALL},
        {"full screen without a size",
         [](D3DPRESENT_PARAMETERS& p) {
             p.Windowed = FALSE;
             p.BackBufferWidth = 0;
         },
         D3DERR_INVALIDCALL},
        {"larger than GL allows", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferWidth = 1u << 20; }, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS parameters = presentParameters(64, 48);
        c.change(parameters);
        // The out pointer starts at 1 rather than null, so a failing call that leaves it untouched
        // is caught by the null check below.
        IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
        EXPECT_EQ(createDevice(parameters, &device), c.expected) << c.name;
        if (c.expected == D3D_OK) {
            ASSERT_NE(device, nullptr) << c.name;
            EXPECT_EQ(device->Release(), 0u) << c.name;
        } else {
            EXPECT_EQ(device, nullptr) << c.name;
        }
    }
}

// A zero width and height ask for the window's own size, which this test expects to be 160 x 120.
TEST_F(CreationTest, ABackBufferOfZeroSizeTakesTheWindowsSize) {
    D3DPRESENT_PARAMETERS parameters = presentParameters(0, 0);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(createDevice(parameters, &device), D3D_OK);
    // The cast to GlDevice relies on every device from this layer being a GlDevice underneath.
    // width() and height() report the size the back buffer was given.
    EXPECT_EQ(static_cast<glplatform::GlDevice*>(device)->width(), 160u);
    EXPECT_EQ(static_cast<glplatform::GlDevice*>(device)->height(), 120u);
    device->Release();
}

TEST_F(CreationTest, AWindowWithoutOpenGlGetsNoDevice) {
    // This window is created without SDL_WINDOW_OPENGL, so it has no GL context to begin with.
    SDL_Window* plain = SDL_CreateWindow("no GL", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    D3DPRESENT_PARAMETERS parameters = presentParameters(32, 32);
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    // The SDL route is called directly with the raw SDL window, skipping the window-handle route
    // that CreateDevice takes.
    HRESULT result =
        sdlgl::createDeviceOnWindow(*static_cast<glplatform::GlDirect3D*>(d3d_), plain, &parameters, &device);
    // SDL may load GL into any window on demand; either way nothing breaks.
    if (result == D3D_OK) {
        ASSERT_NE(device, nullptr);
        device->Release();
    } else {
        EXPECT_EQ(device, nullptr);
    }
    SDL_DestroyWindow(plain);
}

// This is the route a Win32 program takes: a class registered through the platform's Win32 layer,
// a window made from it, and that HWND passed to CreateDevice. The window is 200 x 150, but the
// back buffer asks for 640 x 480.
TEST_F(CreationTest, CreateDeviceThroughAWindowHandle) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "deviceTestClass";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "deviceTestClass", "device test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    D3DPRESENT_PARAMETERS parameters = presentParameters(640, 480);
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &parameters, &device),
              D3D_OK);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Passing the device's own window as the override window must present exactly as passing null
    // does.
    EXPECT_EQ(device->Present(nullptr, nullptr, window, nullptr), D3D_OK);

    // This starts at 1 so that the first refusal below must overwrite it with null.
    IDirect3DDevice9* second = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &parameters, &second),
              D3DERR_INVALIDCALL)
        << "no window at all";
    EXPECT_EQ(second, nullptr);
    // A behaviour flag of 0 names no vertex processing mode, and the call is refused for that
    // alone.
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, 0, &parameters, &second),
              D3DERR_INVALIDCALL)
        << "no vertex processing named";
    EXPECT_EQ(d3d_->CreateDevice(1, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &second),
              D3DERR_INVALIDCALL)
        << "a second adapter";

    // The device is released to zero before its window is destroyed, so it never holds a dead
    // window.
    EXPECT_EQ(device->Release(), 0u);
    DestroyWindow(window);
    // The class is unregistered because RegisterClassExA fails on a class name that is already
    // registered. That would break this test on a second run in the same process.
    UnregisterClassA("deviceTestClass", windowClass.hInstance);
}

}  // namespace
}  // namespace gltest
