// The demo's own effect file, drawn with the system's camera on a 640 × 480
// device: what each pass puts into the back buffer and the float buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../device/gl_test_device.h"
#include "platform/api/effect_names.h"

namespace gltest {
namespace {

constexpr float kPi = 3.14159265f;

std::string effectPath() {
    const char* source = std::getenv("VANDRETH_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/effect/shader.bin";
}

int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }

class ShaderBinTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        recreateDevice(640, 480);
        ID3DXBuffer* errors = nullptr;
        HRESULT result = D3DXCreateEffectFromFileA(device_, effectPath().c_str(), nullptr, nullptr,
                                                   D3DXSHADER_SKIPVALIDATION, nullptr, &effect_, &errors);
        std::string message = errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        if (errors != nullptr) {
            errors->Release();
        }
        ASSERT_EQ(result, D3D_OK) << message;
        ASSERT_EQ(device_->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT,
                                         &floatBuffer_, nullptr),
                  D3D_OK);
        setCamera();
    }
    void TearDown() override {
        if (effect_ != nullptr) {
            effect_->End();
            EXPECT_EQ(effect_->Release(), 0u);
        }
        if (floatBuffer_ != nullptr) {
            device_->SetRenderTarget(1, nullptr);
            EXPECT_EQ(floatBuffer_->Release(), 0u);
        }
        GlDeviceTest::TearDown();
    }

    // The system's camera with the scene unturned: the eye at (0, 0, 80)
    // looking at (0, 2, 0); here at (0, 0, 0) so the screen's centre is the
    // world's z axis.
    void setCamera() {
        D3DXMATRIX view;
        D3DXMATRIX projection;
        D3DXMATRIX inverse;
        D3DXVECTOR3 eye = {0, 0, 80};
        D3DXVECTOR3 at = {0, 0, 0};
        D3DXVECTOR3 up = {0, 1, 0};
        D3DXMatrixLookAtRH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovRH(&projection, kPi / 4, 4.0f / 3.0f, 10.0f, 512.0f);
        D3DXMATRIX viewProjection;
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        D3DXMatrixInverse(&inverse, nullptr, &projection);
        effect_->SetMatrix(effect_->GetParameterByName(nullptr, effect::kMatWorldViewProj), &viewProjection);
        effect_->SetMatrix(effect_->GetParameterByName(nullptr, effect::kMatWorldView), &view);
        effect_->SetMatrix(effect_->GetParameterByName(nullptr, effect::kMatProj), &projection);
        effect_->SetMatrix(effect_->GetParameterByName(nullptr, effect::kMatInvProj), &inverse);
        D3DXVECTOR4 eyePosition = {0, 0, 80, 1};
        effect_->SetVector(effect_->GetParameterByName(nullptr, effect::kEyePosition), &eyePosition);
        ASSERT_EQ(effect_->SetTechnique(effect::kTechnique), D3D_OK);
        ASSERT_EQ(effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);
    }

    // The frame's opening: float buffer bound, both targets and depth cleared.
    void openFrame() {
        IDirect3DSurface9* surface = nullptr;
        floatBuffer_->GetSurfaceLevel(0, &surface);
        device_->SetRenderTarget(1, surface);
        surface->Release();
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0);
    }

    // The wall z = zWall as the system's strip for its z = -32 wall, 64 wide.
    void drawWall(float zWall, D3DCOLOR color) {
        draw(effect_, effect::kPassGeometry, D3DPT_TRIANGLESTRIP,
             {{-32, 32, zWall, 1, color},
              {32, 32, zWall, 1, color},
              {-32, -32, zWall, 1, color},
              {32, -32, zWall, 1, color}});
    }

    void drawSprites(UINT pass, const std::vector<Vertex>& sprites) {
        ASSERT_EQ(effect_->BeginPass(pass), D3D_OK);
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<UINT>(sprites.size()), sprites.data(),
                                           sizeof(Vertex)),
                  D3D_OK);
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
        effect_->EndPass();
    }

    // The frame's change to the lighting phase.
    void startLighting() {
        device_->SetRenderTarget(1, nullptr);
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        effect_->SetTexture(effect_->GetParameterByName(nullptr, effect::kTexture), floatBuffer_);
    }

    float depthAt(int x, int y) { return floats(floatBuffer_)[static_cast<std::size_t>(y) * 640 + x]; }

    ID3DXEffect* effect_ = nullptr;
    IDirect3DTexture9* floatBuffer_ = nullptr;
};

TEST_F(ShaderBinTest, OffersTheTechniqueFourPassesAndEveryParameter) {
    effect_->End();
    UINT passes = 0;
    ASSERT_EQ(effect_->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    EXPECT_EQ(passes, 4u);
    for (const char* name : {effect::kMatWorldViewProj, effect::kMatWorldView, effect::kMatProj, effect::kMatInvProj,
                             effect::kEyePosition, effect::kTexture}) {
        EXPECT_NE(effect_->GetParameterByName(nullptr, name), nullptr) << name;
    }
}

TEST_F(ShaderBinTest, WallsWriteADimColourAndTheirDistance) {
    openFrame();
    drawWall(-32, 0xFF909090);
    std::uint32_t centre = pixel(320, 240);
    EXPECT_EQ(red(centre), green(centre));
    EXPECT_GT(red(centre), 0x30) << hex(centre);
    EXPECT_LT(red(centre), 0x90) << "the wall lies under a dim ambient light: " << hex(centre);
    EXPECT_NEAR(depthAt(320, 240), 112.0f, 0.01f) << "the eye is 80 + 32 away from the wall";
    // Outside the wall the buffers keep their clear values: "nothing here".
    EXPECT_EQ(hex(pixel(2, 2)), hex(0xFF404040));
    EXPECT_FLOAT_EQ(depthAt(2, 2), 64.0f / 255.0f);
}

TEST_F(ShaderBinTest, SpheresLargerThanAnyPointKeepTheirSizeAndTrueDepth) {
    openFrame();
    // Radius 15 at 40 from the eye: about 469 pixels across.
    drawSprites(effect::kPassSprites, {{0, 0, 40, 30, 0xFFC080C0}});
    int first = -1;
    int last = -1;
    std::vector<std::uint32_t> pixels = backBuffer();
    for (int x = 0; x < 640; ++x) {
        if (pixels[240 * 640 + x] != 0xFF404040) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    const float expected = 2.0f * 15.0f / std::sqrt(40.0f * 40.0f - 15.0f * 15.0f) / std::tan(kPi / 8) * 240.0f;
    EXPECT_NEAR(last - first + 1, expected, 3.0f);
    EXPECT_NEAR((first + last) / 2.0f, 319.5f, 1.5f);
    // Its nearest point is 40 - 15 from the eye; nearer the rim it recedes.
    EXPECT_NEAR(depthAt(320, 240), 25.0f, 0.05f);
    EXPECT_NEAR(depthAt(320 + 225, 240), 31.1f, 0.3f);

    // Depth is per pixel: a wall 30 from the eye hides the rim, not the middle.
    drawWall(50, 0xFF505050);
    std::uint32_t middle = pixel(320, 240);
    EXPECT_GT(red(middle), green(middle)) << "the sphere's magenta stays in front: " << hex(middle);
    std::uint32_t rim = pixel(320 + 225, 240);
    EXPECT_EQ(red(rim), green(rim)) << "the grey wall covers the rim: " << hex(rim);
}

TEST_F(ShaderBinTest, LightsBrightenSurfacesWithinTheirReachOnly) {
    openFrame();
    drawWall(-32, 0xFF909090);
    std::uint32_t before = pixel(320, 240);
    std::uint32_t beforeAside = pixel(400, 240);
    startLighting();
    // A red light of diameter 6 one unit in front of the wall's centre, and
    // one in the middle of the box with no surface within its reach.
    drawSprites(effect::kPassLighting, {{0, 0, -31, 6, 0xFFFF0000}, {5, 5, 0, 6, 0xFF00FF00}});
    std::uint32_t lit = pixel(320, 240);
    EXPECT_GT(red(lit), red(before) + 120) << hex(before) << " -> " << hex(lit);
    EXPECT_EQ(green(lit), green(before));
    // Two units aside (about ten pixels) the light is weaker but there.
    std::uint32_t aside = pixel(330, 240);
    EXPECT_GT(red(aside), red(before) + 20) << hex(aside);
    EXPECT_LT(red(aside), red(lit) - 40) << hex(aside);
    EXPECT_EQ(hex(pixel(400, 240)), hex(beforeAside)) << "beyond the light's reach";
    // Where nothing was drawn, light adds nothing.
    EXPECT_EQ(hex(pixel(2, 2)), hex(0xFF404040));
}

TEST_F(ShaderBinTest, ALightAroundTheEyeLightsWhatIsWithinItsReach) {
    openFrame();
    drawWall(68, 0xFF909090);  // 12 in front of the eye
    std::uint32_t before = pixel(320, 240);
    startLighting();
    // Radius 15 around a point 2 in front of the eye: the eye is inside.
    drawSprites(effect::kPassLighting, {{0, 0, 78, 30, 0xFFFF0000}});
    std::uint32_t lit = pixel(320, 240);
    // The wall's middle is 10 from the light: (1 - 100 / 225)^2 * 0.9 of full red.
    EXPECT_NEAR(red(lit) - red(before), 71, 3) << hex(before) << " -> " << hex(lit);
    // Near the screen's corner the wall is farther from the light and less lit.
    EXPECT_LT(red(pixel(2, 2)) - red(before), red(lit) - red(before));
}

TEST_F(ShaderBinTest, MarkersAreBrightDiscsAndLinesKeepTheirColour) {
    openFrame();
    drawWall(-32, 0xFF909090);
    startLighting();
    std::uint32_t wall = pixel(320, 240);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    drawSprites(effect::kPassSprites, {{0, 0, 0, 0.6f, 0xFFFFFF00}});
    std::uint32_t marker = pixel(320, 240);
    EXPECT_GT(red(marker), red(wall) + 80) << hex(marker);
    EXPECT_GT(green(marker), green(wall) + 80) << hex(marker);
    EXPECT_EQ(hex(pixel(330, 240)), hex(wall)) << "the disc is small";

    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(effect_->BeginPass(effect::kPassLines), D3D_OK);
    const std::vector<Vertex> line = {{-20, 10, 0, 1, 0xFF4040FF}, {20, 10, 0, 1, 0xFF4040FF}};
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, line.data(), sizeof(Vertex)), D3D_OK);
    effect_->EndPass();
    // y = 10 at 80 from the eye: 10 / 80 / tan(pi / 8) * 240 pixels above the centre.
    int row = 240 - static_cast<int>(std::lround(10.0f / 80.0f / std::tan(kPi / 8) * 240.0f));
    bool found = false;
    for (int y = row - 1; y <= row + 1; ++y) {
        found = found || pixel(320, y) == 0xFF4040FF;
    }
    EXPECT_TRUE(found) << "the line's own colour near row " << row;
}

}  // namespace
}  // namespace gltest
