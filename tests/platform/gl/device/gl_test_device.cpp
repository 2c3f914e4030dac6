/*
 * Sets up the shared fixture for the GL device tests: a hidden SDL window with an OpenGL 3.3 core
 * context, an IDirect3D9 object, and a device bound to that window with the scene vertex
 * declaration already set. SetUp builds these in that order, recreateDevice swaps in a new device
 * and back-buffer size, and TearDown releases them in reverse. The read-back helpers turn the
 * device's back buffer or a float texture into plain vectors that tests can compare. TearDown
 * fails the test if the GL error count has changed since SetUp.
 */
#include "gl_test_device.h"

#include <cstdio>
#include <fstream>

#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_readback.h"
#include "platform/sdl_gl/gl_window_context_sdl_gl.h"
#include "tests/support/argb_pixels.h"
#include "tests/support/present_parameters.h"
#include "tests/support/sdl_video.h"

namespace gltest {

// The colour sits at byte 16, right after the four position floats, so each vertex is 20 bytes.
// This matches sizeof(Vertex) and the stride that draw passes.
const D3DVERTEXELEMENT9 kSceneElements[3] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// The file is written in binary mode so the contents land byte for byte. The stream closes when
// the constructor returns, so the file is complete before anyone reads it by name.
TemporaryFile::TemporaryFile(const std::string& name, const std::string& contents) : name_(name) {
    std::ofstream out(name_, std::ios::binary);
    out << contents;
}

TemporaryFile::~TemporaryFile() { std::remove(name_.c_str()); }

D3DPRESENT_PARAMETERS presentParameters(UINT width, UINT height) {
    return testsupport::systemLikePresentation(width, height, D3DPRESENT_INTERVAL_IMMEDIATE);
}

// The error count is taken first, so TearDown only counts GL errors raised during this test. The
// context attributes must be set before the window is created, because SDL applies them to
// contexts made later on.
void GlDeviceTest::SetUp() {
    glplatform::setGlErrorChecks(true);
    glErrorsAtStart_ = glplatform::glErrorCount();
    ASSERT_TRUE(testsupport::startVideoForTheProcess());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("device test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 160, 120,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    // The 160x120 window size has no effect on the device: the back buffer is sized from the
    // present parameters, here 64x64.
    recreateDevice(64, 64);
}

// The device goes first because it was made on both d3d_ and the window. A Release result of 0
// means the fixture held the last reference.
void GlDeviceTest::TearDown() {
    releaseDevice();
    if (d3d_ != nullptr) {
        EXPECT_EQ(d3d_->Release(), 0u);
        d3d_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    EXPECT_EQ(glplatform::glErrorCount(), glErrorsAtStart_) << "GL errors were raised (see stderr)";
}

// The declaration is released and the device's slot cleared before the device is released, so the
// device's count can reach 0.
void GlDeviceTest::releaseDevice() {
    if (declaration_ != nullptr) {
        declaration_->Release();
        declaration_ = nullptr;
    }
    if (device_ != nullptr) {
        device_->SetVertexDeclaration(nullptr);
        EXPECT_EQ(device_->Release(), 0u) << "something still holds the device";
        device_ = nullptr;
    }
}

HRESULT GlDeviceTest::createDevice(D3DPRESENT_PARAMETERS parameters, IDirect3DDevice9** device) {
    return sdlgl::createDeviceOnWindow(*static_cast<glplatform::GlDirect3D*>(d3d_), window_, &parameters, device);
}

void GlDeviceTest::recreateDevice(UINT width, UINT height) {
    releaseDevice();
    ASSERT_EQ(createDevice(presentParameters(width, height), &device_), D3D_OK);
    // The size is stored only after creation succeeds, so pixel() and the tests always index with
    // the live back buffer's width.
    width_ = width;
    height_ = height;
    ASSERT_EQ(device_->CreateVertexDeclaration(kSceneElements, &declaration_), D3D_OK);
    device_->SetVertexDeclaration(declaration_);
    resetStates();
}

ID3DXEffect* GlDeviceTest::loadEffect(const std::string& text) {
    TemporaryFile file("device_test_effect.txt", text);
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT result = D3DXCreateEffectFromFileA(device_, file.name(), nullptr, nullptr, D3DXSHADER_SKIPVALIDATION,
                                               nullptr, &effect, &errors);
    std::string message = errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    if (errors != nullptr) {
        errors->Release();
    }
    EXPECT_EQ(result, D3D_OK) << message;
    return effect;
}

std::vector<std::uint32_t> GlDeviceTest::backBuffer() {
    std::vector<std::uint8_t> rgba;
    UINT width = 0;
    UINT height = 0;
    EXPECT_TRUE(glplatform::readBackBuffer(device_, rgba, width, height));
    return testsupport::argbFromRgba(rgba);
}

// This indexes rows with width_, on the assumption that the read-back width matches it. For
// example, on a 64-wide buffer, (5, 5) maps to 5*64+5 = 325.
std::uint32_t GlDeviceTest::pixel(int x, int y) { return backBuffer()[static_cast<std::size_t>(y) * width_ + x]; }

std::vector<float> GlDeviceTest::floats(IDirect3DTexture9* texture) {
    std::vector<float> values;
    UINT width = 0;
    UINT height = 0;
    EXPECT_TRUE(glplatform::readFloatTexture(texture, values, width, height));
    return values;
}

void GlDeviceTest::resetStates() {
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
}

void GlDeviceTest::draw(ID3DXEffect* effect, UINT pass, D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices) {
    // A point list draws one primitive per vertex and a line list one per pair. Every other type
    // is counted as a strip, so 4 vertices give 2 triangles.
    UINT count = type == D3DPT_POINTLIST  ? static_cast<UINT>(vertices.size())
                 : type == D3DPT_LINELIST ? static_cast<UINT>(vertices.size() / 2)
                                          : static_cast<UINT>(vertices.size() - 2);
    // If BeginPass fails, the ASSERT returns from draw at once, so nothing is drawn and EndPass is
    // not called.
    ASSERT_EQ(effect->BeginPass(pass), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(type, count, vertices.data(), sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(effect->EndPass(), D3D_OK);
}

std::string hex(std::uint32_t value) {
    char text[16];
    // "0x%08X" produces 10 characters plus the NUL, which fits in 16 (e.g. "0xFF000000"). Tests
    // compare these strings so that failures print in hex.
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace gltest
