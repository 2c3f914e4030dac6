// The GL device on WebGL 2, where it differs from the desktop's by the GL it
// stands on (platform/gl/gl_flavour.h): colours swapped on upload, blending
// kept off the float target by drawing it apart, aliased lines, no geometry
// stage, a back buffer sized by the canvas. Runs in headless Chromium
// (tests/web/run_test_in_browser.js), whose page holds a 640 x 480 canvas.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/api/d3dx9_api.h"
#include "platform/api/win32_api.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_readback.h"
#include "tests/platform/gl/device_test_passes.h"
#include "tests/platform/web/test_page.h"
#include "tests/support/argb_pixels.h"
#include "tests/support/present_parameters.h"

namespace {

constexpr const char* kClassName = "WebGlDeviceTest";
constexpr const char* kEffectFile = "webgl_device_test.fx";

struct Vertex {
    float x, y, z, w;
    D3DCOLOR color;
};

const D3DVERTEXELEMENT9 kSceneElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// The shared passes alone: WebGL has no geometry stage for the desktop's pass 3.
const std::string kTestEffect = gltest::kDeviceTestPasses + "@end\n";

const char* const kGeometryEffect = R"(@effect 1
@technique T
@pass 0
@vertex
layout(location = 0) in vec4 inPosition;
void main() {
    gl_Position = inPosition;
}
@geometry
layout(points) in;
layout(points, max_vertices = 1) out;
void main() {
    gl_Position = gl_in[0].gl_Position;
    EmitVertex();
}
@fragment
layout(location = 0) out vec4 outColor;
void main() {
    outColor = vec4(1.0);
}
@end
)";

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::vector<Vertex> halfQuad(float left, float right, float w, D3DCOLOR color) {
    return {
        {left, 1, 0.5f, w, color}, {right, 1, 0.5f, w, color}, {left, -1, 0.5f, w, color}, {right, -1, 0.5f, w, color}};
}

// A window of a class of its own, for a device to draw in; null if either
// could not be made.
HWND deviceWindow(const char* className) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    if (RegisterClassExA(&windowClass) == 0) {
        return nullptr;
    }
    return CreateWindowExA(0, className, "device test", WS_OVERLAPPEDWINDOW, 0, 0, 642, 511, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

D3DPRESENT_PARAMETERS presentParameters(UINT width, UINT height) {
    return testsupport::systemLikePresentation(width, height, D3DPRESENT_INTERVAL_ONE);
}

class WebGlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        glplatform::setGlErrorChecks(true);
        glErrorsAtStart_ = glplatform::glErrorCount();
        testpage_reset(1280, 720);
        window_ = deviceWindow(kClassName);
        ASSERT_NE(window_, nullptr);
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS parameters = presentParameters(64, 64);
        ASSERT_EQ(createDevice(parameters, &device_), D3D_OK);
        ASSERT_EQ(device_->CreateVertexDeclaration(kSceneElements, &declaration_), D3D_OK);
        device_->SetVertexDeclaration(declaration_);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        std::string message;
        ASSERT_EQ(loadEffect(kTestEffect.c_str(), &effect_, message), D3D_OK) << message;
        ASSERT_EQ(effect_->Begin(nullptr, 0), D3D_OK);
    }

    void TearDown() override {
        if (effect_ != nullptr) {
            effect_->End();
            EXPECT_EQ(effect_->Release(), 0u);
        }
        if (declaration_ != nullptr) {
            device_->SetVertexDeclaration(nullptr);
            declaration_->Release();
        }
        if (device_ != nullptr) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        if (d3d_ != nullptr) {
            EXPECT_EQ(d3d_->Release(), 0u);
        }
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
        UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
        std::remove(kEffectFile);
        EXPECT_EQ(glplatform::glErrorCount(), glErrorsAtStart_) << "GL errors were raised (see the output)";
    }

    HRESULT createDevice(D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice9** device) {
        return d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &parameters, device);
    }

    HRESULT loadEffect(const char* text, ID3DXEffect** effect, std::string& message) {
        std::ofstream(kEffectFile, std::ios::binary) << text;
        ID3DXBuffer* errors = nullptr;
        const HRESULT result =
            D3DXCreateEffectFromFileA(device_, kEffectFile, nullptr, nullptr, 0, nullptr, effect, &errors);
        if (errors != nullptr) {
            message = static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        return result;
    }

    void draw(UINT pass, D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices) {
        const UINT count = type == D3DPT_POINTLIST  ? static_cast<UINT>(vertices.size())
                           : type == D3DPT_LINELIST ? static_cast<UINT>(vertices.size() / 2)
                                                    : static_cast<UINT>(vertices.size() - 2);
        ASSERT_EQ(effect_->BeginPass(pass), D3D_OK);
        EXPECT_EQ(device_->DrawPrimitiveUP(type, count, vertices.data(), sizeof(Vertex)), D3D_OK);
        EXPECT_EQ(effect_->EndPass(), D3D_OK);
    }

    // The back buffer as 0xAARRGGBB values, top row first.
    std::vector<std::uint32_t> backBuffer() {
        std::vector<std::uint8_t> rgba;
        UINT width = 0;
        UINT height = 0;
        EXPECT_TRUE(glplatform::readBackBuffer(device_, rgba, width, height));
        return testsupport::argbFromRgba(rgba);
    }
    std::uint32_t pixel(int x, int y) { return backBuffer()[static_cast<std::size_t>(y) * 64 + x]; }

    // A 64 x 64 float texture bound as render target 1; the caller releases it.
    IDirect3DTexture9* bindFloatTarget() {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(
            device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr),
            D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        if (texture != nullptr && texture->GetSurfaceLevel(0, &surface) == D3D_OK) {
            device_->SetRenderTarget(1, surface);
            surface->Release();
        }
        return texture;
    }

    std::vector<float> floats(IDirect3DTexture9* texture) {
        std::vector<float> values;
        UINT width = 0;
        UINT height = 0;
        EXPECT_TRUE(glplatform::readFloatTexture(texture, values, width, height));
        return values;
    }

    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    ID3DXEffect* effect_ = nullptr;
    unsigned long glErrorsAtStart_ = 0;
};

// WebGL has no BGRA vertex format: the device swaps the bytes of each
// D3DCOLOR as it uploads, on both of its upload paths (vertices as given,
// and sprites' copies of them).
TEST_F(WebGlDeviceTest, VertexColoursReachTheShaderAsRedGreenBlueAlphaOnEveryUploadPath) {
    const D3DCOLOR colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80123456};
    for (D3DCOLOR colour : colours) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        draw(2, D3DPT_TRIANGLESTRIP, halfQuad(-1, 1, 1, colour));
        EXPECT_EQ(hex(pixel(10, 10)), hex(colour)) << "triangle strip";

        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        const Vertex sprite[] = {{0, 0, 0.5f, 16, colour}};
        draw(1, D3DPT_POINTLIST, {sprite[0]});
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
        EXPECT_EQ(hex(pixel(32, 32)), hex(colour)) << "point sprite";
    }
}

// ES 3.0 blends every draw buffer or none (and cannot blend a 32-bit float
// target at all): a blended draw with the float target bound writes it in
// a draw of its own, unblended, and leaves the draw buffers as they were.
TEST_F(WebGlDeviceTest, OnePassWritesBothTargetsAndOnlyTargetZeroBlends) {
    IDirect3DTexture9* texture = bindFloatTarget();
    ASSERT_NE(texture, nullptr);
    for (DWORD depthWrites : {TRUE, FALSE}) {
        device_->SetRenderState(D3DRS_ZWRITEENABLE, depthWrites);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0);
        draw(0, D3DPT_TRIANGLESTRIP, halfQuad(-1, 0, 37.5f, 0xFFFF0000));
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        draw(0, D3DPT_TRIANGLESTRIP, halfQuad(0, 1, 123.25f, 0x80FFFFFF));
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        // Unblended again, both targets take the next draw.
        draw(0, D3DPT_TRIANGLESTRIP, halfQuad(-1, -0.5f, 7.0f, 0xFF00FF00));

        device_->SetRenderTarget(1, nullptr);
        const std::vector<float> values = floats(texture);
        EXPECT_FLOAT_EQ(values[10 * 64 + 20], 37.5f) << "depth writes " << depthWrites;
        EXPECT_FLOAT_EQ(values[10 * 64 + 50], 123.25f) << "target 1 takes the value unblended";
        EXPECT_FLOAT_EQ(values[10 * 64 + 5], 7.0f) << "depth writes " << depthWrites;
        EXPECT_EQ(hex(pixel(20, 10)), hex(0xFFFF0000));
        EXPECT_NEAR(static_cast<int>(pixel(50, 10) & 0xFF), 0x40 + (0xFF - 0x40) / 2, 1) << "target 0 blends";
        EXPECT_EQ(hex(pixel(5, 10)), hex(0xFF00FF00));
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
        device_->SetRenderTarget(1, surface);
        surface->Release();
    }
    device_->SetRenderTarget(1, nullptr);
    texture->Release();
}

// WebGL draws no smoothed lines: asked for them, it draws the aliased line
// of whole pixels, and raises no error.
TEST_F(WebGlDeviceTest, AntialiasedLinesAreDrawnAliasedAndWhole) {
    const std::vector<Vertex> line = {{-0.9f, -0.3f, 0.5f, 1, 0xFFFFFFFF}, {0.9f, 0.4f, 0.5f, 1, 0xFFFFFFFF}};
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
    draw(2, D3DPT_LINELIST, line);
    device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
    int full = 0;
    int partial = 0;
    for (std::uint32_t p : backBuffer()) {
        const int red = static_cast<int>((p >> 16) & 0xFF);
        full += red == 255;
        partial += red > 0 && red < 255;
    }
    EXPECT_EQ(partial, 0);
    EXPECT_GE(full, 56);
}

// An effect with a geometry stage cannot run on WebGL: it is refused as one
// that does not compile, with a message that names the stage.
TEST_F(WebGlDeviceTest, AnEffectWithAGeometryStageIsRefusedNamingTheStage) {
    ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(1);
    std::string message;
    EXPECT_EQ(loadEffect(kGeometryEffect, &effect, message), E_FAIL);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(message.find("webgl_device_test.fx: technique T, pass 0, geometry stage"), std::string::npos) << message;
    EXPECT_NE(message.find("no geometry stage"), std::string::npos) << message;
}

// The canvas is the window: a windowed back buffer of zero size takes its
// size, and there is no full screen to enter.
TEST_F(WebGlDeviceTest, TheCanvasSizesAZeroBackBufferAndFullScreenIsRefused) {
    struct Case {
        const char* name;
        UINT width, height;
        BOOL windowed;
        HRESULT result;
        UINT expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"zero size", 0, 0, TRUE, D3D_OK, 640, 480},
        {"zero width", 0, 32, TRUE, D3D_OK, 640, 32},
        {"given size", 100, 50, TRUE, D3D_OK, 100, 50},
        {"full screen", 640, 480, FALSE, D3DERR_NOTAVAILABLE, 0, 0},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS parameters = presentParameters(c.width, c.height);
        parameters.Windowed = c.windowed;
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(createDevice(parameters, &device), c.result) << c.name;
        if (device != nullptr) {
            EXPECT_EQ(static_cast<glplatform::GlDevice*>(device)->width(), c.expectedWidth) << c.name;
            EXPECT_EQ(static_cast<glplatform::GlDevice*>(device)->height(), c.expectedHeight) << c.name;
            EXPECT_EQ(device->Release(), 0u) << c.name;
        }
    }
}

// A browser whose WebGL 2 cannot draw into float textures (no
// EXT_color_buffer_float): the device comes up all the same, and a float
// render target is refused as a format the device lacks, while an 8-bit one
// is still made. A canvas keeps the first context made on it, so the test
// draws on a fresh canvas, and leaves a fresh one behind.
TEST(WebGlDeviceWithoutFloatTargetsTest, TheDeviceComesUpAndRefusesFloatRenderTargets) {
    emscripten_run_script(R"js(
        var prototype = WebGL2RenderingContext.prototype;
        globalThis.vdFullGetExtension = prototype.getExtension;
        prototype.getExtension = function(name) {
            return name === 'EXT_color_buffer_float' ? null : globalThis.vdFullGetExtension.call(this, name);
        };
        var canvas = document.querySelector('#canvas');
        canvas.replaceWith(canvas.cloneNode(false));
    )js");
    testpage_reset(1280, 720);
    constexpr const char* kClass = "WebGlDeviceWithoutFloatTargets";
    HWND window = deviceWindow(kClass);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = presentParameters(64, 64);
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                &parameters, &device),
              D3D_OK);
    if (device != nullptr) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(
            device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr),
            D3DERR_NOTAVAILABLE);
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                        nullptr),
                  D3D_OK);
        if (texture != nullptr) {
            EXPECT_EQ(texture->Release(), 0u);
        }
        EXPECT_EQ(device->Release(), 0u);
    }
    EXPECT_EQ(d3d->Release(), 0u);
    DestroyWindow(window);
    UnregisterClassA(kClass, GetModuleHandleA(nullptr));
    emscripten_run_script(R"js(
        WebGL2RenderingContext.prototype.getExtension = globalThis.vdFullGetExtension;
        var canvas = document.querySelector('#canvas');
        canvas.replaceWith(canvas.cloneNode(false));
    )js");
}

}  // namespace
