// The OpenGL device drawn through small known effects, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <SDL_syswm.h>

#include "gl_test_device.h"
#include "platform/gl/gl_device.h"
#include "tests/e2e/x11_probe.h"
#include "tests/platform/gl/device_test_passes.h"

namespace gltest {
namespace {

// The shared passes 0 to 2 (tests/platform/gl/device_test_passes.h), then
// pass 3, pass 1 done by a geometry stage, and pass 4, pass 1 with an
// octagon round the square's inscribed circle.
const std::string kTestEffect = kDeviceTestPasses + R"(@pass 3
@vertex
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
out vec4 pointColor;
out float pointSize;
void main() {
    gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0));
    pointColor = inColor;
    pointSize = inPosition.w;
}
@geometry
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
in vec4 pointColor[];
in float pointSize[];
out vec4 color;
void main() {
    vec4 centre = gl_in[0].gl_Position;
    vec2 extent = (vd_PointSprite ? pointSize[0] : 1.0) / vd_TargetSize * centre.w;
    for (int i = 0; i < 4; ++i) {
        color = pointColor[0];
        gl_Position = centre + vec4((vec2(i & 1, i >> 1) * 2.0 - 1.0) * extent, 0.0, 0.0);
        EmitVertex();
    }
    EndPrimitive();
}
@fragment
in vec4 color;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = color;
}
@pass 4
@vertex
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
out vec4 color;
void main() {
    vec4 centre = vd_toGlClip(vec4(inPosition.xyz, 1.0));
    color = inColor;
    gl_PointSize = 1.0;
    vec2 extent = inPosition.w / vd_TargetSize * centre.w;
    gl_Position = centre + vec4(vd_octagonCorner(vd_spriteCorner()) * extent, 0.0, 0.0);
}
@fragment
in vec4 color;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = color;
}
@pass 5
@vertex
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
out vec4 color;
// Pass 4 decided once per sprite: the deciding run keeps a sprite unless its
// colour's number is a multiple of three, and hands on its centre; the
// corners go round the centre they are handed, or nowhere. The deciding run
// itself places a point on the centre, which must never be drawn.
void main() {
    vec4 centre = vd_toGlClip(vec4(inPosition.xyz, 1.0));
    color = inColor;
    gl_PointSize = 1.0;
    gl_Position = centre;
    if (vd_Deciding) {
        int number = int(inColor.b * 255.0 + 0.5) + 256 * int(inColor.g * 255.0 + 0.5);
        vd_Decision0 = vec4(centre.xyz, number % 3 == 0 ? 0.0 : 1.0);
        vd_Decision1 = vec4(0.0);
        vd_Decision2 = vec4(0.0);
        vd_Decision3 = vec4(0.0);
        return;
    }
    vec2 extent = inPosition.w / vd_TargetSize;
    gl_Position = vd_Decided0.w == 0.0 ? vec4(2.0, 2.0, 2.0, 1.0)
                                       : vec4(vd_Decided0.xyz, 1.0) + vec4(vd_octagonCorner(vd_spriteCorner()) * extent, 0.0, 0.0);
}
@fragment
in vec4 color;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = color;
}
@end
)";

// This fixture loads the six-pass test effect on the device from GlDeviceTest and keeps it begun
// for the whole test. Each test then draws with whichever pass it needs. TearDown ends and
// releases the effect before the base fixture releases the device.
class DeviceTest : public GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        // If the base SetUp failed there is no usable device, so the effect is not loaded and
        // effect_ stays null for TearDown.
        if (HasFatalFailure()) {
            return;
        }
        effect_ = loadEffect(kTestEffect);
        ASSERT_NE(effect_, nullptr);
        UINT passes = 0;
        // With D3DXFX_DONOTSAVESTATE the effect neither saves nor restores device state. Render
        // states a test sets therefore stay in force across passes and draws.
        ASSERT_EQ(effect_->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
        // Six passes means the shared passes 0 to 2 plus passes 3, 4 and 5 defined above.
        ASSERT_EQ(passes, 6u);
    }
    void TearDown() override {
        // effect_ is null when SetUp stopped early, and then there is nothing to end.
        if (effect_ != nullptr) {
            effect_->End();
            // The effect must reach zero references here, before the base TearDown releases the
            // device it was made on.
            EXPECT_EQ(effect_->Release(), 0u);
        }
        GlDeviceTest::TearDown();
    }

    // A fresh device with this back buffer size, the test effect begun on it.
    void restart(UINT width, UINT height) {
        // The old effect was made on the device about to be replaced, so it is ended and released
        // before recreateDevice.
        if (effect_ != nullptr) {
            effect_->End();
            effect_->Release();
            effect_ = nullptr;
        }
        recreateDevice(width, height);
        effect_ = loadEffect(kTestEffect);
        ASSERT_NE(effect_, nullptr);
        // The pass count is not checked again; SetUp has already proved it is six.
        ASSERT_EQ(effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);
    }

    // A quad over the whole target at depth z.
    static std::vector<Vertex> quad(D3DCOLOR color, float z = 0.5f, float w = 1.0f) {
        // The corners are in triangle strip order: top left, top right, bottom left, bottom right.
        // Clip coordinates of -1 to 1 cover the whole target, and w rides in the fourth position
        // component.
        return {{-1, 1, z, w, color}, {1, 1, z, w, color}, {-1, -1, z, w, color}, {1, -1, z, w, color}};
    }

    // The width in pixels of what is drawn along row y, and its first column.
    std::pair<int, int> coveredSpan(int y, std::uint32_t background) {
        // This counts every pixel in row y that differs from the background, and records the
        // leftmost one; if none differs, first stays -1. Gaps are not detected: two separate runs
        // simply add up. For example, a 10-pixel square centred on column 320 gives {315, 10}.
        std::vector<std::uint32_t> pixels = backBuffer();
        int first = -1;
        int count = 0;
        for (int x = 0; x < static_cast<int>(width_); ++x) {
            // The back buffer is read row-major with width_ pixels per row, and row 0 is the top
            // row.
            if (pixels[static_cast<std::size_t>(y) * width_ + x] != background) {
                first = first < 0 ? x : first;
                ++count;
            }
        }
        return {first, count};
    }

    ID3DXEffect* effect_ = nullptr;
};

// Each case clears to black and covers the target with one colour through pass 0. The pixel must
// equal the D3DCOLOR exactly, including the 0x80 alpha in the last case. That holds only with
// blending off, as it is on a fresh device here.
TEST_F(DeviceTest, VertexColourReachesTheShaderAsRedGreenBlueAlpha) {
    struct Case {
        D3DCOLOR color;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0xFFFF0000, 0xFFFF0000}, {0xFF00FF00, 0xFF00FF00}, {0xFF0000FF, 0xFF0000FF}, {0x80123456, 0x80123456}};
    for (const Case& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(c.color));
        EXPECT_EQ(hex(pixel(10, 10)), hex(c.expected)) << "vertex colour " << hex(c.color);
    }
}

// Each case blends one quad over a cleared colour and checks red, green and blue to within one.
// For "alpha over", alpha 128/255 ≈ 0.502 gives red 255 × 0.502 ≈ 0x80 and green 128 × 0.502 ≈
// 0x40. The operations 2, 3 and 5 are Direct3D's SUBTRACT, REVSUBTRACT and MAX. For "reverse
// subtract", 0x804040 − 0x402080 gives 40, 20, and −40 clamped to 0, which is 0x402000.
TEST_F(DeviceTest, BlendFactorsAndOperationsFollowTheRenderStates) {
    struct Case {
        const char* name;
        DWORD enable, op, source, destination;
        D3DCOLOR destinationColor, sourceColor;
        std::uint32_t expected;  // alpha ignored
    };
    // Source 0x80 alpha is 128/255; results are rounded by the hardware, so
    // each channel may be one off.
    const Case cases[] = {
        {"off", FALSE, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF204060, 0x80C08040, 0xC08040},
        {"alpha over", TRUE, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF000000, 0x80FF8000, 0x804000},
        {"additive", TRUE, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF204060, 0x80404040, 0x406080},
        {"source colour", TRUE, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_SRCCOLOR, 0xFF808080, 0xFFFF8000, 0xFFC000},
        {"one zero", TRUE, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ZERO, 0xFF808080, 0x10203040, 0x203040},
        {"zero one", TRUE, D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_ONE, 0xFF808080, 0x10203040, 0x808080},
        {"inverse source colour", TRUE, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR, 0xFF808080, 0xFF00FF80,
         0x80FFC0},
        {"subtract", TRUE, 2, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404040, 0xFF808080, 0x404040},
        {"reverse subtract", TRUE, 3, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF804040, 0xFF402080, 0x402000},
        {"max", TRUE, 5, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF804020, 0xFF20C010, 0x80C020},
    };
    for (const Case& c : cases) {
        // Each case starts from resetStates() and then sets every blend state it tests itself.
        resetStates();
        // The clear below leaves depth alone, so depth written by an earlier case could hide this
        // quad. Turning the depth test off rules that out.
        device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, c.destinationColor, 1.0f, 0);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_BLENDOP, c.op), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, c.source), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, c.destination), D3D_OK);
        draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(c.sourceColor));
        std::uint32_t got = pixel(5, 5);
        // Only red, green and blue are compared, at bit shifts 16, 8 and 0; alpha is ignored.
        for (int shift : {16, 8, 0}) {
            int gotChannel = static_cast<int>((got >> shift) & 0xFF);
            int expectedChannel = static_cast<int>((c.expected >> shift) & 0xFF);
            EXPECT_NEAR(gotChannel, expectedChannel, 1)
                << c.name << ": got " << hex(got) << ", expected " << hex(c.expected);
        }
    }
}

// The refused values are SRCBLEND 0 and BLENDOP 0, both below the first valid value, DESTBLEND 99,
// CULLMODE 4, past the three cull modes, and a state number no device has.
TEST_F(DeviceTest, InvalidRenderStateValuesAreRefusedAndChangeNothing) {
    EXPECT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, 99), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_BLENDOP, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(9999), 1), D3DERR_INVALIDCALL);
    // The previous, valid states still hold: SRCALPHA, INVSRCALPHA with blending on.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(0x80FF0000));
    // Red 0xFF at alpha 128/255 over black comes out near 128 only if the refused values left the
    // blend factors as they were.
    EXPECT_NEAR(static_cast<int>((pixel(3, 3) >> 16) & 0xFF), 128, 1);
}

// Each case draws a red quad, then a green one, and checks which one shows. "equal depth passes"
// shows that the comparison accepts equal depths, not only smaller ones. In "first wrote no depth"
// the buffer still holds 1.0, so the farther green quad still passes.
TEST_F(DeviceTest, DepthTestAndWritesFollowTheRenderStates) {
    struct Case {
        const char* name;
        DWORD zEnable, firstWrites;
        float firstZ, secondZ;
        bool secondVisible;
    };
    const Case cases[] = {
        {"nearer second", D3DZB_TRUE, TRUE, 0.6f, 0.4f, true},
        {"farther second", D3DZB_TRUE, TRUE, 0.4f, 0.6f, false},
        {"equal depth passes", D3DZB_TRUE, TRUE, 0.5f, 0.5f, true},
        {"first wrote no depth", D3DZB_TRUE, FALSE, 0.4f, 0.6f, true},
        {"no depth test", D3DZB_FALSE, TRUE, 0.4f, 0.6f, true},
    };
    for (const Case& c : cases) {
        resetStates();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device_->SetRenderState(D3DRS_ZENABLE, c.zEnable);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, c.firstWrites);
        draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(0xFFFF0000, c.firstZ));
        // The second quad's own depth write does not matter to the result; only whether the first
        // quad wrote depth does.
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(0xFF00FF00, c.secondZ));
        EXPECT_EQ(hex(pixel(8, 8)), hex(c.secondVisible ? 0xFF00FF00 : 0xFFFF0000)) << c.name;
    }
}

TEST_F(DeviceTest, ClearWritesDepthEvenWhileDepthWritesAreOff) {
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.0f, 0);
    draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(0xFFFF0000, 0.5f));
    EXPECT_EQ(hex(pixel(8, 8)), hex(0xFF000000)) << "depth 0 hides everything";
    // This second clear touches only depth, putting it back to 1.0 while the colour stays black.
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(0xFFFF0000, 0.5f));
    EXPECT_EQ(hex(pixel(8, 8)), hex(0xFFFF0000));
}

// Each cull mode is tried on the same triangle in both windings. CW removes clockwise triangles
// and CCW removes counter-clockwise ones. Pixel (32, 40) of the 64 x 64 target lies inside the
// triangle, below its top corner at column 32.
TEST_F(DeviceTest, CullModesCullTrianglesByTheirWindingOnScreen) {
    // Corners on screen (y up in clip space): bottom left, top, bottom right
    // turn clockwise as seen, Direct3D's front side.
    const std::vector<Vertex> clockwise = {
        {-1, -1, 0.5f, 1, 0xFFFFFFFF}, {0, 1, 0.5f, 1, 0xFFFFFFFF}, {1, -1, 0.5f, 1, 0xFFFFFFFF}};
    // Swapping the last two corners reverses the triangle's winding on screen.
    const std::vector<Vertex> counterClockwise = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        DWORD mode;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    const Case cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const Case& c : cases) {
        device_->SetRenderState(D3DRS_CULLMODE, c.mode);
        for (bool isClockwise : {true, false}) {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            draw(effect_, 0, D3DPT_TRIANGLESTRIP, isClockwise ? clockwise : counterClockwise);
            bool drawn = pixel(32, 40) == 0xFFFFFFFF;
            EXPECT_EQ(drawn, isClockwise ? c.clockwiseDrawn : c.counterClockwiseDrawn)
                << "cull mode " << c.mode << (isClockwise ? ", clockwise" : ", counter-clockwise");
        }
    }
}

// For pass 1 and pass 3, an 8-pixel green sprite centred on (32, 32) must show under every cull
// mode. A counter-clockwise red triangle drawn right after it must then be culled only under CCW.
// Row 40 lies below the sprite, which spans rows 28 to 35, so the red test there is not disturbed
// by it.
TEST_F(DeviceTest, SpritesAreNeverCulled) {
    // Corners placed by the vertex stage (pass 1) or by a geometry stage (pass 3).
    for (UINT pass : {1u, 3u}) {
        // A fresh device culls counter-clockwise triangles: its first draw, of
        // sprites, must not be culled by that while a new mode is pending.
        restart(64, 64);
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        for (DWORD mode : {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW}) {
            device_->SetRenderState(D3DRS_CULLMODE, mode);
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            draw(effect_, pass, D3DPT_POINTLIST, {{0, 0, 0.5f, 8, 0xFF00FF00}});
            EXPECT_EQ(hex(pixel(32, 32)), hex(0xFF00FF00)) << "pass " << pass << ", cull mode " << mode;
            // And triangles drawn after them are culled again.
            std::vector<Vertex> counterClockwise = {
                {-1, -1, 0.5f, 1, 0xFFFF0000}, {1, -1, 0.5f, 1, 0xFFFF0000}, {0, 1, 0.5f, 1, 0xFFFF0000}};
            draw(effect_, 0, D3DPT_TRIANGLESTRIP, counterClockwise);
            // With NONE and CW, the counter-clockwise triangle is kept, so pixel (32, 40) turns
            // red.
            EXPECT_EQ(pixel(32, 40) == 0xFFFF0000, mode != D3DCULL_CCW) << "pass " << pass << ", cull mode " << mode;
        }
    }
}

// On a 640 x 480 target, sprites must be exactly w pixels wide, even past GL's usual point size
// limit. Without sprites a point is one pixel. The centre at clip (0, 0) is the pixel corner (320,
// 240), so a 300-pixel square spans columns 170 to 469 on row 240.
TEST_F(DeviceTest, PointSpritesTakeTheirSizeFromWWithoutAnyLimit) {
    restart(640, 480);
    struct Case {
        DWORD sprites;
        float size;
        int expectedWidth;
    };
    // The largest point GL draws is often 255 pixels or less; sprites are not points.
    const Case cases[] = {{TRUE, 10, 10}, {TRUE, 300, 300}, {TRUE, 400, 400}, {FALSE, 300, 1}};
    for (UINT pass : {1u, 3u}) {
        for (const Case& c : cases) {
            device_->SetRenderState(D3DRS_POINTSPRITEENABLE, c.sprites);
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            // The centre on a pixel corner, so that the square covers whole pixels.
            draw(effect_, pass, D3DPT_POINTLIST, {{0, 0, 0.5f, c.size, 0xFFFFFFFF}});
            std::pair<int, int> span = coveredSpan(240, 0xFF000000);
            EXPECT_EQ(span.second, c.expectedWidth)
                << "pass " << pass << ", size " << c.size << (c.sprites ? "" : " without sprites");
            if (c.expectedWidth > 1) {
                EXPECT_EQ(span.first, 320 - c.expectedWidth / 2) << "pass " << pass;
            }
        }
        // A sprite whose centre is off the left edge still shows its right half.
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // Clip x −1.25 is pixel (−1.25 + 1) / 2 × 640 = −80. The 300-pixel sprite's right edge is
        // then at −80 + 150 = 70, so columns 0 to 69 are covered.
        draw(effect_, pass, D3DPT_POINTLIST, {{-1.25f, 0, 0.5f, 300, 0xFFFFFFFF}});
        std::pair<int, int> span = coveredSpan(240, 0xFF000000);
        EXPECT_EQ(span.first, 0) << "pass " << pass;
        EXPECT_EQ(span.second, 150 - 80) << "pass " << pass;
    }
}

// Pass 4 turns a 200-pixel sprite into an octagon whose edges touch the circle of radius 100
// around (320, 240). Along the axes it reaches ±100, so 97 is inside and 103 outside. Along a
// diagonal, (66, 66) lies 66√2 ≈ 93 from the centre and is covered, while (76, 76) at ≈ 107 is
// not. A negative dy is a row above the centre.
TEST_F(DeviceTest, ASpritesEightCornersGoWhereTheVertexStagePutsThem) {
    restart(640, 480);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // An octagon whose edges touch the circle of radius 100 round (320, 240).
    draw(effect_, 4, D3DPT_POINTLIST, {{0, 0, 0.5f, 200, 0xFFFFFFFF}});
    struct Case {
        int dx, dy;
        bool covered;
    };
    // Across the middle the octagon is as wide as its square; at 45 degrees
    // its edge is 100 away from the centre, the square's corner 141.
    const Case cases[] = {{0, 0, true},    {97, 0, true},    {0, -97, true},  {-97, 0, true},   {0, 97, true},
                          {66, 66, true},  {-66, -66, true}, {76, 76, false}, {-76, 76, false}, {95, 95, false},
                          {103, 0, false}, {0, 103, false},  {-66, 66, true}, {66, -66, true}};
    std::vector<std::uint32_t> pixels = backBuffer();
    for (const Case& c : cases) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(240 + c.dy) * 640 + 320 + c.dx] == 0xFFFFFFFF, c.covered)
            << "(" << c.dx << ", " << c.dy << ") from the centre";
    }
}

// The line runs 0.9 × 64 ≈ 57.6 pixels across and only 0.35 × 64 ≈ 22 pixels down. Drawn aliased,
// it fills about one whole pixel per column, hence at least 56 full ones. Antialiased, it must
// leave more than 40 pixels partly red.
TEST_F(DeviceTest, AntialiasedLinesBlendTheirEdges) {
    // A shallow diagonal: aliased it has only full pixels, antialiased it has
    // partly covered ones.
    const std::vector<Vertex> line = {{-0.9f, -0.3f, 0.5f, 1, 0xFFFFFFFF}, {0.9f, 0.4f, 0.5f, 1, 0xFFFFFFFF}};
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Blending stays on so that the partial coverage of a smoothed line shows up as partial red
    // over the black background.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    struct Case {
        UINT pass;
        DWORD antialiased;
        bool smoothed;
    };
    // Pass 0 has two outputs, which the software renderer cannot smooth
    // lines for: its lines stay sharp rather than crash the driver.
    const Case cases[] = {{2, FALSE, false}, {2, TRUE, true}, {0, TRUE, false}};
    for (const Case& c : cases) {
        DWORD antialiased = c.antialiased;
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(effect_->BeginPass(c.pass), D3D_OK);
        // The line state is set only around this one draw and turned off again, so later cases and
        // tests start with aliased lines.
        device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, antialiased);
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, line.data(), sizeof(Vertex)), D3D_OK);
        device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
        effect_->EndPass();
        int full = 0;
        int partial = 0;
        // Only red is counted: 255 marks a fully covered pixel, and any value between 0 and 255 a
        // partly covered one.
        for (std::uint32_t p : backBuffer()) {
            int red = static_cast<int>((p >> 16) & 0xFF);
            full += red == 255;
            partial += red > 0 && red < 255;
        }
        if (c.smoothed) {
            EXPECT_GT(partial, 40) << "antialiased line, pass " << c.pass;
        } else {
            EXPECT_EQ(partial, 0) << "aliased line, pass " << c.pass;
            EXPECT_GE(full, 56) << "aliased line, pass " << c.pass;
        }
    }
}

// With an R32F texture bound as target 1, a full clear must write the clear colour's red, as a
// fraction, into it. Red 0x40 is 64, so 64/255 is stored. The back buffer gets the whole colour as
// usual.
TEST_F(DeviceTest, ClearFillsTheFloatTargetWithTheClearColoursRed) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(1, surface), D3D_OK);
    surface->Release();
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0), D3D_OK);
    // The texture is unbound before floats() reads it back, and again before the second read.
    device_->SetRenderTarget(1, nullptr);
    std::vector<float> values = floats(texture);
    ASSERT_EQ(values.size(), 64u * 64u);
    EXPECT_FLOAT_EQ(values.front(), 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(values.back(), 64.0f / 255.0f);
    EXPECT_EQ(hex(pixel(0, 0)), hex(0xFF404040));
    // Unbound, the float target is no longer cleared.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // Index 100 holds the value from the earlier clear, not red's 255/255, because this clear ran
    // with the texture unbound.
    EXPECT_FLOAT_EQ(floats(texture)[100], 64.0f / 255.0f);
    texture->Release();
}

TEST_F(DeviceTest, ClearRectanglesCountFromTheTopLeft) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The rectangle is x1, y1, x2, y2 measured from the top left, with the right and bottom edges
    // excluded. Columns 4 to 9 and rows 2 to 5 turn green, which the pixels on each side of those
    // edges confirm. GL counts rows from the bottom, so the device must flip them.
    const D3DRECT rect = {4, 2, 10, 6};
    EXPECT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(hex(pixel(4, 2)), hex(0xFF00FF00));
    EXPECT_EQ(hex(pixel(9, 5)), hex(0xFF00FF00));
    EXPECT_EQ(hex(pixel(10, 5)), hex(0xFF000000));
    EXPECT_EQ(hex(pixel(4, 6)), hex(0xFF000000));
    EXPECT_EQ(hex(pixel(3, 1)), hex(0xFF000000));
    // After a rectangle clear, a full clear is full again.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    EXPECT_EQ(hex(pixel(63, 63)), hex(0xFF0000FF));
    // A count of 2 with no rectangle array is refused. So is flag 0x4, the stencil clear, because
    // the device has no stencil.
    EXPECT_EQ(device_->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, 0x4, 0, 1.0f, 0), D3DERR_INVALIDCALL) << "there is no stencil";
}

// Pass 0 writes the vertex colour to target 0 and the vertex w to the float target 1. With
// blending on, only target 0 blends. Half-alpha white over 0x40 grey gives blue 0x40 + 0xBF ×
// 128/255 ≈ 0x9F, while target 1 takes 123.25 as is. Index 10 × 64 + 50 is row 10, column 50, in
// the right half.
TEST_F(DeviceTest, OnePassWritesBothTargetsAndOnlyTargetZeroBlends) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    device_->SetRenderTarget(1, surface);
    surface->Release();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040, 1.0f, 0);
    // Left half: w = 37.5 opaque red; right half: w = 123.25 blended at half alpha.
    draw(effect_, 0, D3DPT_TRIANGLESTRIP,
         {{-1, 1, 0.5f, 37.5f, 0xFFFF0000},
          {0, 1, 0.5f, 37.5f, 0xFFFF0000},
          {-1, -1, 0.5f, 37.5f, 0xFFFF0000},
          {0, -1, 0.5f, 37.5f, 0xFFFF0000}});
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    draw(effect_, 0, D3DPT_TRIANGLESTRIP,
         {{0, 1, 0.5f, 123.25f, 0x80FFFFFF},
          {1, 1, 0.5f, 123.25f, 0x80FFFFFF},
          {0, -1, 0.5f, 123.25f, 0x80FFFFFF},
          {1, -1, 0.5f, 123.25f, 0x80FFFFFF}});
    device_->SetRenderTarget(1, nullptr);
    std::vector<float> values = floats(texture);
    EXPECT_FLOAT_EQ(values[10 * 64 + 5], 37.5f);
    EXPECT_FLOAT_EQ(values[10 * 64 + 50], 123.25f) << "target 1 takes the shader's value unblended";
    EXPECT_EQ(hex(pixel(5, 10)), hex(0xFFFF0000));
    EXPECT_NEAR(static_cast<int>(pixel(50, 10) & 0xFF), 0x40 + (0xFF - 0x40) / 2, 1);
    texture->Release();
}

// After binding, the test's two references drop to 0 as both reported counts show. The device must
// still draw into the texture, so the binding keeps it alive outside the count that Release
// reports.
TEST_F(DeviceTest, TexturesStayAliveWhileBoundAsTargets) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    device_->SetRenderTarget(1, surface);
    EXPECT_EQ(surface->Release(), 1u) << "the surface shares the texture's count";
    EXPECT_EQ(texture->Release(), 0u);
    // The device still draws into it, and lets it go when unbound.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    draw(effect_, 0, D3DPT_TRIANGLESTRIP, quad(0xFFFFFFFF));
    EXPECT_EQ(device_->SetRenderTarget(1, nullptr), D3D_OK);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
}

// The texture's last reported reference is gone while it is still bound as target 1. Freeing it is
// then left to the device's release in TearDown.
TEST_F(DeviceTest, ABoundTargetIsReleasedWithTheDevice) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    device_->SetRenderTarget(1, surface);
    surface->Release();
    texture->Release();
    // TearDown releases the device with the texture still bound: it must
    // reach zero references and free the texture without a crash.
}

TEST_F(DeviceTest, RenderTargetsAreValidated) {
    IDirect3DTexture9* small = nullptr;
    ASSERT_EQ(device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &small, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(small->GetSurfaceLevel(0, &surface), D3D_OK);
    // The texture is 32 x 32 against a 64 x 64 back buffer. Extra targets must match the back
    // buffer's size.
    EXPECT_EQ(device_->SetRenderTarget(1, surface), D3DERR_INVALIDCALL) << "size differs from the back buffer";
    EXPECT_EQ(device_->SetRenderTarget(0, surface), D3DERR_INVALIDCALL) << "target 0 is the back buffer";
    // Index 4 is refused, while 1 with null unbinds and is accepted.
    EXPECT_EQ(device_->SetRenderTarget(4, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetRenderTarget(1, nullptr), D3D_OK);
    IDirect3DSurface9* level1 = reinterpret_cast<IDirect3DSurface9*>(1);
    // The texture has a single level, so level 1 is refused and the out pointer is set to null.
    EXPECT_EQ(small->GetSurfaceLevel(1, &level1), D3DERR_INVALIDCALL);
    EXPECT_EQ(level1, nullptr);
    surface->Release();
    small->Release();
}

// Only single-level render targets of the formats shown are offered. A depth format or an
// oversized width counts as not available. Usage 0, zero levels (which in Direct3D asks for a full
// mipmap chain) and a zero width are invalid calls. The out pointer starts at 1 so that every
// failure must be seen to write null.
TEST_F(DeviceTest, CreateTextureOffersRenderTargetsOfKnownFormatsOnly) {
    struct Case {
        const char* name;
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
        HRESULT expected;
    };
    const Case cases[] = {
        {"float target", 640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3D_OK},
        {"colour target", 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3D_OK},
        {"depth format", 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_D16, D3DERR_NOTAVAILABLE},
        {"not a render target", 16, 16, 1, 0, D3DFMT_R32F, D3DERR_INVALIDCALL},
        {"mipmap chain", 16, 16, 0, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DERR_INVALIDCALL},
        {"zero width", 0, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DERR_INVALIDCALL},
        {"too large", 1u << 20, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(
            device_->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, D3DPOOL_DEFAULT, &texture, nullptr),
            c.expected)
            << c.name;
        if (c.expected == D3D_OK) {
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->Release(), 0u);
        } else {
            EXPECT_EQ(texture, nullptr) << c.name;
        }
    }
}

TEST_F(DeviceTest, VertexDeclarationsAreValidated) {
    struct Case {
        const char* name;
        D3DVERTEXELEMENT9 elements[3];
        bool valid;
    };
    // The position and colour elements are taken from kSceneElements. Each bad case below alters a
    // single field of one of them.
    const D3DVERTEXELEMENT9 position = kSceneElements[0];
    const D3DVERTEXELEMENT9 color = kSceneElements[1];
    const D3DVERTEXELEMENT9 end = D3DDECL_END();
    D3DVERTEXELEMENT9 stream1 = position;
    stream1.Stream = 1;
    D3DVERTEXELEMENT9 secondPosition = position;
    secondPosition.UsageIndex = 1;
    D3DVERTEXELEMENT9 oddOffset = color;
    // An offset of 17 is not a multiple of 4.
    oddOffset.Offset = 17;
    D3DVERTEXELEMENT9 unknownType = color;
    unknownType.Type = 9;
    const Case cases[] = {
        {"scene vertex", {position, color, end}, true},
        {"position only", {position, end, end}, true},
        {"empty", {end, end, end}, false},
        {"two positions", {position, position, end}, false},
        {"second stream", {stream1, end, end}, false},
        {"usage index 1", {secondPosition, end, end}, false},
        {"unaligned offset", {position, oddOffset, end}, false},
        {"unknown type", {position, unknownType, end}, false},
    };
    for (const Case& c : cases) {
        IDirect3DVertexDeclaration9* declaration = nullptr;
        HRESULT result = device_->CreateVertexDeclaration(c.elements, &declaration);
        // A declaration must come back exactly when the call succeeds, and never alongside a
        // failure.
        EXPECT_EQ(result == D3D_OK, c.valid) << c.name;
        EXPECT_EQ(declaration != nullptr, c.valid) << c.name;
        if (declaration != nullptr) {
            declaration->Release();
        }
    }
}

// Each draw here must be refused, or must draw nothing, and the final pixel check proves no pixels
// changed. A Vertex is 20 bytes, so a stride of 16 is too short. Two million lines at a 2000-byte
// stride would be 4,000,000 vertices × 2000 bytes = 8 GB. A draw of zero primitives succeeds and
// draws nothing.
TEST_F(DeviceTest, DrawsThatCannotBeMadeAreRefusedWithoutDrawing) {
    const std::vector<Vertex> strip = quad(0xFFFFFFFF);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, 20), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip.data(), 16), D3DERR_INVALIDCALL)
        << "stride shorter than the declaration";
    EXPECT_EQ(device_->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(4), 1, strip.data(), 20), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, strip.data(), 20), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 1u << 30, strip.data(), 20), D3DERR_INVALIDCALL)
        << "more vertices than any draw may have";
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 2000000, strip.data(), 2000), D3DERR_INVALIDCALL)
        << "more bytes than any draw may have";
    device_->SetVertexDeclaration(nullptr);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip.data(), 20), D3DERR_INVALIDCALL);
    // The fixture's declaration is restored so that later draws in this test and the effect's next
    // pass have one.
    device_->SetVertexDeclaration(declaration_);
    effect_->EndPass();
    // Pass 3's geometry stage takes points only.
    ASSERT_EQ(effect_->BeginPass(3), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip.data(), 20), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, strip.data(), 20), D3DERR_INVALIDCALL);
    effect_->EndPass();
    EXPECT_EQ(hex(pixel(32, 32)), hex(0xFF000000));
}

// Each of 40 rounds draws 4096 one-pixel points, all on pixel (20, 30). Each round uses a blue
// value of its own, round × 6 + 10, from 10 to 244. A draw that read an earlier round's vertices
// would therefore show the wrong colour.
TEST_F(DeviceTest, StreamsManyDrawsThroughOneBuffer) {
    // Far more data than the streaming buffer holds at once: it is orphaned
    // and reused, and every draw still shows its own vertices.
    std::vector<Vertex> points(4096);
    // Sprites are off so that each point covers exactly one pixel.
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    for (int round = 0; round < 40; ++round) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        D3DCOLOR color = 0xFF000000 | static_cast<D3DCOLOR>(round * 6 + 10);
        for (Vertex& v : points) {
            // The position (2 × 20.5 / 64) − 1 puts the point on the centre of column 20, and 1 −
            // (2 × 30.5 / 64) on row 30, with y flipped because clip y points up.
            v = {(2.0f * 20.5f / 64.0f) - 1.0f, 1.0f - (2.0f * 30.5f / 64.0f), 0.5f, 1.0f, color};
        }
        draw(effect_, 1, D3DPT_POINTLIST, points);
        ASSERT_EQ(hex(pixel(20, 30)), hex(color)) << "round " << round;
    }
    // A draw larger than the buffer grows it.
    std::vector<Vertex> many(200000, {0, 0, 0.5f, 1.0f, 0xFF00FF00});
    // No pixel is checked here: the 200,000-point draw need only go through.
    draw(effect_, 1, D3DPT_POINTLIST, many);
}

// Sprite i sits on pixel x = i % 128, y = i / 128, whose row-major index is i itself. Its colour
// holds i + 1 in blue and green, at most 10000, so it fits in the 16 bits that pass 5 decodes as
// blue + 256 × green. Pass 5 removes a sprite when that number is a multiple of 3. So (i + 1) % 3
// == 0 marks the sprites expected to stay black.
TEST_F(DeviceTest, ManySpritesGoInBatchesEachInItsPlace) {
    // 10000 one-pixel sprites on a 128 x 128 target, each at a pixel of its
    // own in a colour of its own: more than two batches of sprites, and the
    // corners of every one must find their own sprite. Squares (pass 1),
    // octagons (pass 4), and octagons decided once per sprite (pass 5), where
    // every third sprite is decided away and the deciding run draws nothing.
    restart(128, 128);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    constexpr int kSprites = 10000;
    std::vector<Vertex> sprites;
    for (int i = 0; i < kSprites; ++i) {
        const int x = i % 128;
        const int y = i / 128;
        sprites.push_back({2.0f * (x + 0.5f) / 128.0f - 1.0f, 1.0f - 2.0f * (y + 0.5f) / 128.0f, 0.5f, 1.0f,
                           0xFF000000u | static_cast<D3DCOLOR>(i + 1)});
    }
    for (UINT pass : {1u, 4u, 5u}) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        draw(effect_, pass, D3DPT_POINTLIST, sprites);
        std::vector<std::uint32_t> pixels = backBuffer();
        int wrong = 0;
        // Checking stops after five wrong sprites to keep the failure output short.
        for (int i = 0; i < kSprites && wrong < 5; ++i) {
            const bool decidedAway = pass == 5 && (i + 1) % 3 == 0;
            const std::uint32_t expected = decidedAway ? 0xFF000000u : 0xFF000000u | static_cast<std::uint32_t>(i + 1);
            if (pixels[static_cast<std::size_t>(i)] != expected) {
                ADD_FAILURE() << "pass " << pass << ", sprite " << i << ": " << hex(pixels[static_cast<std::size_t>(i)])
                              << ", expected " << hex(expected);
                ++wrong;
            }
        }
        // Index 10000 is row 78, column 16, the first pixel after the last sprite. It must stay
        // black, which in pass 5 also shows the deciding run drew nothing.
        EXPECT_EQ(hex(pixels[kSprites]), hex(0xFF000000)) << "pass " << pass << ": nothing beyond the last sprite";
    }
}

// The window's pixels as the X server shows them, 0xFFRRGGBB.
// Waits until the X server has carried out every request made so far on the
// window's connection (a resize, a presented picture): another connection
// then sees the result, on a busy machine as on an idle one.
void syncWithTheServer(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11);
    // False keeps queued events, so XSync only waits and discards nothing.
    XSync(info.info.x11.display, False);
}

// The pixels are captured through a separate X connection made by xprobe::Probe. This is why
// callers sync the window's own connection first. On a window that is not on X11 the result is
// empty and width and height are left as they were. The caller's zeros then fail its ASSERT_GT.
std::vector<std::uint32_t> windowPixels(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    std::vector<std::uint32_t> pixels;
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        ADD_FAILURE() << "not an X11 window";
        return pixels;
    }
    xprobe::Probe probe;
    xprobe::Image image = probe.capture(static_cast<xprobe::XWindow>(info.info.x11.window));
    width = image.width;
    height = image.height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            xprobe::Image::Pixel p = image.at(x, y);
            // Each pixel is packed as 0xFFRRGGBB, the layout backBuffer() results are compared in.
            pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(p.r) << 16) |
                             (static_cast<std::uint32_t>(p.g) << 8) | static_cast<std::uint32_t>(p.b));
        }
    }
    return pixels;
}

TEST_F(DeviceTest, ScenesPairAndPresentShowsTheWholeBackBufferStretched) {
    // Scenes must pair: EndScene without BeginScene is refused, and so is a second BeginScene.
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    // Left half red, right half blue: the back buffer is 64 x 64.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    const D3DRECT left = {0, 0, 32, 64};
    device_->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    const RECT rect = {0, 0, 4, 4};
    // A source rectangle is refused; Present takes only the whole back buffer.
    EXPECT_EQ(device_->Present(&rect, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);

    // The window is shown so that the X server has pixels to capture; it is hidden again at the
    // end.
    SDL_ShowWindow(window_);
    for (int size : {160, 300}) {
        // The 160 x 80 and 300 x 150 windows both differ from the 64 x 64 back buffer in width and
        // in shape. Only a stretch of the whole buffer puts red in both left corners and blue in
        // both right ones.
        SDL_SetWindowSize(window_, size, size / 2);
        syncWithTheServer(window_);
        // The driver may take the new size a frame late, as a running demo
        // does not notice.
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        syncWithTheServer(window_);
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels = windowPixels(window_, width, height);
        ASSERT_GT(width, 0);
        // Corners and both halves: the whole client area shows the whole back buffer.
        EXPECT_EQ(hex(pixels[0]), hex(0xFFFF0000)) << width << " x " << height;
        EXPECT_EQ(hex(pixels[static_cast<std::size_t>(height - 1) * width]), hex(0xFFFF0000));
        EXPECT_EQ(hex(pixels[static_cast<std::size_t>(width) - 1]), hex(0xFF0000FF));
        EXPECT_EQ(hex(pixels[static_cast<std::size_t>(height) * width - 1]), hex(0xFF0000FF));
        // Three pixels either side of the middle column fall in the red and blue halves, which
        // shows the split stays at the middle when stretched.
        EXPECT_EQ(hex(pixels[static_cast<std::size_t>(height / 2) * width + width / 2 - 3]), hex(0xFFFF0000));
        EXPECT_EQ(hex(pixels[static_cast<std::size_t>(height / 2) * width + width / 2 + 3]), hex(0xFF0000FF));
    }
    SDL_HideWindow(window_);
}

}  // namespace
}  // namespace gltest
