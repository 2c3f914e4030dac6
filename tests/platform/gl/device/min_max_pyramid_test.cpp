// The min/max pyramid the device builds of a texture for effects: every
// level against a reduction on the CPU, rebuilt exactly when the texture
// has been a render target since, and handed to an effect's stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "gl_test_device.h"
#include "platform/gl/gl_device.h"

namespace gltest {
namespace {

// Pass 0 writes each vertex's w into target 1 (points of one pixel). Pass 1
// paints the top level's (min, max) of the pyramid of "Texture" into the
// back buffer's red and green.
const char* const kPyramidEffect = R"(@effect 1
@parameter sampler2D Texture
@technique T
@pass 0
@vertex
layout(location = 0) in vec4 inPosition;
out float value;
void main() {
    gl_Position = vec4(inPosition.xyz, 1.0);
    gl_PointSize = 1.0;
    value = inPosition.w;
}
@fragment
in float value;
layout(location = 0) out vec4 outColor;
layout(location = 1) out float outValue;
void main() {
    outColor = vec4(0.0, 0.0, 0.0, 1.0);
    outValue = value;
}
@pass 1
@vertex
layout(location = 0) in vec4 inPosition;
void main() {
    gl_Position = vec4(inPosition.xyz, 1.0);
}
@fragment
layout(location = 0) out vec4 outColor;
void main() {
    int top = 0;
    while (textureSize(vd_MinMax_Texture, top) != ivec2(1, 1)) {
        ++top;
    }
    outColor = vec4(texelFetch(vd_MinMax_Texture, ivec2(0), top).rg, 0.0, 1.0);
}
@end
)";

// Values in [0, 1), different for every texel and every seed.
float valueAt(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h % 1000u) / 1000.0f;
}

struct Range {
    float low;
    float high;
};

class MinMaxPyramidTest : public GlDeviceTest {
protected:
    void start(UINT width, UINT height) {
        recreateDevice(width, height);
        effect_ = loadEffect(kPyramidEffect);
        ASSERT_NE(effect_, nullptr);
        ASSERT_EQ(effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);
        ASSERT_EQ(device_->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT,
                                         &texture_, nullptr),
                  D3D_OK);
        effect_->SetTexture(effect_->GetParameterByName(nullptr, "Texture"), texture_);
    }
    void TearDown() override {
        if (effect_ != nullptr) {
            effect_->End();
            effect_->Release();
        }
        if (texture_ != nullptr) {
            device_->SetRenderTarget(1, nullptr);
            texture_->Release();
        }
        GlDeviceTest::TearDown();
    }

    // Fills the texture, as render target 1, with valueAt(x, y, seed) in
    // window coordinates (row 0 at the bottom).
    void fill(int seed) {
        IDirect3DSurface9* surface = nullptr;
        texture_->GetSurfaceLevel(0, &surface);
        device_->SetRenderTarget(1, surface);
        surface->Release();
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        std::vector<Vertex> points;
        for (UINT y = 0; y < height_; ++y) {
            for (UINT x = 0; x < width_; ++x) {
                points.push_back({2.0f * (x + 0.5f) / width_ - 1.0f, 2.0f * (y + 0.5f) / height_ - 1.0f, 0.5f,
                                  valueAt(static_cast<int>(x), static_cast<int>(y), seed), 0xFFFFFFFF});
            }
        }
        draw(effect_, 0, D3DPT_POINTLIST, points);
        device_->SetRenderTarget(1, nullptr);
    }

    glplatform::GlDevice& gl() { return *static_cast<glplatform::GlDevice*>(device_); }
    glplatform::GlTexture& glTexture() { return *static_cast<glplatform::GlTexture*>(texture_); }

    // Level `level` of the pyramid as read back, and as the CPU reduces it.
    void compareLevels(GLuint pyramid, int seed) {
        int size = 2;
        for (int level = 0;; ++level, size *= 2) {
            const int width = (static_cast<int>(width_) + size - 1) / size;
            const int height = (static_cast<int>(height_) + size - 1) / size;
            // The texture's level may be larger than the part that covers the source.
            glBindTexture(GL_TEXTURE_2D, pyramid);
            GLint levelWidth = 0;
            GLint levelHeight = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &levelWidth);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &levelHeight);
            ASSERT_GE(levelWidth, width) << "level " << level;
            ASSERT_GE(levelHeight, height) << "level " << level;
            std::vector<float> texels(static_cast<std::size_t>(levelWidth) * levelHeight * 2);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RG, GL_FLOAT, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            int wrong = 0;
            for (int j = 0; j < height; ++j) {
                for (int i = 0; i < width; ++i) {
                    const Range expected = reduce(i * size, j * size, size, seed);
                    const float* texel = &texels[(static_cast<std::size_t>(j) * levelWidth + i) * 2];
                    if (texel[0] != expected.low || texel[1] != expected.high) {
                        ADD_FAILURE() << "level " << level << " texel (" << i << ", " << j << "): (" << texel[0] << ", "
                                      << texel[1] << ") instead of (" << expected.low << ", " << expected.high << ")";
                        if (++wrong == 5) {
                            return;
                        }
                    }
                }
            }
            if (width == 1 && height == 1) {
                EXPECT_EQ(level + 1, expectedLevels()) << "levels";
                EXPECT_EQ(levelWidth * levelHeight, 1) << "the texture's last level is the pyramid's";
                return;
            }
        }
    }

    Range reduce(int x0, int y0, int size, int seed) const {
        Range range{1e30f, -1e30f};
        for (int y = y0; y < std::min(y0 + size, static_cast<int>(height_)); ++y) {
            for (int x = x0; x < std::min(x0 + size, static_cast<int>(width_)); ++x) {
                range.low = std::min(range.low, valueAt(x, y, seed));
                range.high = std::max(range.high, valueAt(x, y, seed));
            }
        }
        return range;
    }

    int expectedLevels() const {
        int levels = 1;
        for (UINT size = 2; size < std::max(width_, height_); size *= 2) {
            ++levels;
        }
        return levels;
    }

    ID3DXEffect* effect_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(MinMaxPyramidTest, EveryLevelHoldsTheRangeOfTheTexelsUnderIt) {
    // Odd and even sizes: a last column or row that has no partner.
    const std::pair<UINT, UINT> sizes[] = {{37, 23}, {64, 48}, {2, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        if (effect_ != nullptr) {
            effect_->End();
            effect_->Release();
            effect_ = nullptr;
            texture_->Release();
            texture_ = nullptr;
        }
        start(size.first, size.second);
        fill(1);
        const GLuint pyramid = gl().minMaxPyramid(glTexture());
        ASSERT_NE(pyramid, 0u);
        compareLevels(pyramid, 1);
    }
}

TEST_F(MinMaxPyramidTest, RebuiltOnlyAfterTheTextureWasATargetAgain) {
    start(40, 30);
    fill(1);
    const GLuint pyramid = gl().minMaxPyramid(glTexture());
    ASSERT_NE(pyramid, 0u);
    EXPECT_TRUE(glTexture().pyramid().current(glTexture().contentVersion()));

    // While it is a render target there is no pyramid to read.
    IDirect3DSurface9* surface = nullptr;
    texture_->GetSurfaceLevel(0, &surface);
    device_->SetRenderTarget(1, surface);
    surface->Release();
    EXPECT_EQ(gl().minMaxPyramid(glTexture()), 0u);
    device_->SetRenderTarget(1, nullptr);

    fill(2);
    EXPECT_FALSE(glTexture().pyramid().current(glTexture().contentVersion())) << "new contents, old pyramid";
    EXPECT_EQ(gl().minMaxPyramid(glTexture()), pyramid) << "the same texture, built again";
    compareLevels(pyramid, 2);
}

TEST_F(MinMaxPyramidTest, AnEffectReadsItAndDrawsOnAfterwards) {
    start(40, 30);
    fill(3);
    // The pass builds the pyramid when it begins, and the device then draws
    // into its own back buffer with its own states again.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    draw(effect_, 1, D3DPT_TRIANGLESTRIP,
         {{-1, -1, 0.5f, 1, 0}, {-1, 1, 0.5f, 1, 0}, {1, -1, 0.5f, 1, 0}, {1, 1, 0.5f, 1, 0}});
    const Range all = reduce(0, 0, 64, 3);
    const std::uint32_t p = pixel(20, 15);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), all.low * 255.0f, 1.0f) << hex(p);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), all.high * 255.0f, 1.0f) << hex(p);
    EXPECT_EQ(gl().width(), 40u);
}

}  // namespace
}  // namespace gltest
