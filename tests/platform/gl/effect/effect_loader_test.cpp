// Loading effects on a real device: every bad file fails with a message that
// names the fault, and a good one offers its parameters, technique and passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "../device/gl_test_device.h"
#include "platform/effect/effect_file.h"
#include "platform/gl/gl_device.h"

namespace gltest {
namespace {

// Pass 0 moves positions by matWorld (row vectors) and fills with tint;
// pass 1 shows the red of Texture scaled by SCALE, a macro the loader defines.
const char* const kEffect = R"(@effect 1
@parameter mat4 matWorld
@parameter vec4 tint
@parameter sampler2D Texture
@technique TMain
@pass 0
@vertex
layout(location = 0) in vec4 inPosition;
void main() {
    gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0) * matWorld);
}
@fragment
layout(location = 0) out vec4 outColor;
void main() {
    outColor = tint;
}
@pass 1
@vertex
layout(location = 0) in vec4 inPosition;
void main() {
    gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0));
}
@fragment
layout(location = 0) out vec4 outColor;
void main() {
    outColor = vec4(texelFetch(Texture, ivec2(gl_FragCoord.xy), 0).r * SCALE, 0.0, 0.0, 1.0);
}
@technique TOther
@pass 0
@vertex
void main() { gl_Position = vec4(0.0); }
@fragment
void main() {}
@end
)";

// The from text must occur in kEffect, and only its first occurrence is replaced. The bad-file
// cases use this to change one line of an otherwise good effect.
std::string replaced(const std::string& from, const std::string& to) {
    std::string text = kEffect;
    text.replace(text.find(from), from.size(), to);
    return text;
}

class EffectLoaderTest : public GlDeviceTest {
protected:
    // Loads a file by name; returns the HRESULT and the message, if any.
    HRESULT load(const char* name, std::string& message, ID3DXEffect** effect = nullptr,
                 const D3DXMACRO* defines = kDefines) {
        // Both outputs start non-null so the later checks can tell that the loader wrote them. On
        // failure loaded must come back as null, and errors is only expected to be non-null when
        // there is a message.
        ID3DXEffect* loaded = reinterpret_cast<ID3DXEffect*>(1);
        ID3DXBuffer* errors = reinterpret_cast<ID3DXBuffer*>(1);
        HRESULT result = D3DXCreateEffectFromFileA(device_, name, defines, nullptr, D3DXSHADER_SKIPVALIDATION, nullptr,
                                                   &loaded, &errors);
        message.clear();
        if (errors != nullptr) {
            const char* text = static_cast<const char*>(errors->GetBufferPointer());
            // The last byte of the buffer must be the NUL, so the message can be copied as a C
            // string without reading past the buffer.
            EXPECT_EQ(text[errors->GetBufferSize() - 1], '\0') << "the message is NUL-terminated";
            message = text;
            errors->Release();
        }
        if (result == D3D_OK) {
            EXPECT_NE(loaded, nullptr);
            // When the caller passes no effect pointer, the loaded effect is released here, so a
            // successful test load leaves no reference behind.
            if (effect != nullptr) {
                *effect = loaded;
            } else {
                loaded->Release();
            }
        } else {
            EXPECT_EQ(loaded, nullptr);
        }
        return result;
    }

    static const D3DXMACRO kDefines[2];
};

// SCALE is defined by default because pass 1 of kEffect uses it and will not compile without it.
// The pair of nulls ends the list.
const D3DXMACRO EffectLoaderTest::kDefines[2] = {{"SCALE", "2.0"}, {nullptr, nullptr}};

TEST_F(EffectLoaderTest, EveryBadFileFailsWithAMessageNamingTheFault) {
    struct Case {
        const char* name;
        std::string contents;
        bool create;
        std::vector<std::string> fault;  // pieces of the message
    };
    std::string binary = std::string(kEffect);
    binary[40] = '\0';
    const Case cases[] = {
        {"missing", "", false, {"bad_effect.bin: cannot open"}},
        {"empty", "", true, {"bad_effect.bin: empty file"}},
        {"truncated", std::string(kEffect).substr(0, 300), true, {"bad_effect.bin:", "truncated"}},
        {"binary", binary, true, {"bad_effect.bin:3: binary data"}},
        {"oversized", std::string(platformeffect::kMaxFileSize + 1, ' '), true, {"larger than 1 MiB"}},
        {"garbage",
         "\x7F"
         "ELF\x02\x01",
         true,
         {"binary data"}},
        {"garbage syntax", "technique T { pass P { } }\n", true, {"bad_effect.bin:1: not an effect file"}},
        {"missing technique", "@effect 1\n@parameter vec4 tint\n@end\n", true, {"bad_effect.bin:3: no technique"}},
        {"missing pass", replaced("@pass 1", "@pass 2"), true, {"bad_effect.bin:17:", "expected pass 1"}},
        {"compile error",
         replaced("outColor = tint;", "outColor = tint +;"),
         true,
         {"technique TMain, pass 0, fragment stage (line 12) does not compile", "bad_effect.bin:15:"}},
        {"unknown identifier",
         replaced("outColor = tint;", "outColor = nothing;"),
         true,
         {"bad_effect.bin:15:", "nothing"}},
        {"link error",
         replaced("void main() {\n    outColor = tint;", "void notMain() {\n    outColor = tint;"),
         true,
         {"technique TMain, pass 0 (line 6) does not link"}},
        {"reserved parameter",
         replaced("@parameter vec4 tint", "@parameter vec4 vd_tint"),
         true,
         {"bad_effect.bin:3:", "reserved prefix"}},
        // The caller's macro SCALE turns the uniform into "uniform vec4 2.0;":
        // the compiler's complaint names the parameter's own line.
        {"parameter the compiler refuses",
         replaced("@parameter vec4 tint", "@parameter vec4 SCALE"),
         true,
         {"bad_effect.bin:3:"}},
        {"error in the common block",
         replaced("@technique TMain", "@common\nfloat broken = ;\n@technique TMain"),
         true,
         {"bad_effect.bin:6:"}},
    };
    for (const Case& c : cases) {
        // The file is deleted before each case so "missing" finds none and every other case starts
        // from exactly its own contents.
        std::remove("bad_effect.bin");
        if (c.create) {
            std::ofstream out("bad_effect.bin", std::ios::binary);
            out << c.contents;
        }
        std::string message;
        EXPECT_NE(load("bad_effect.bin", message), D3D_OK) << c.name;
        for (const std::string& piece : c.fault) {
            EXPECT_NE(message.find(piece), std::string::npos) << c.name << ": \"" << message << "\"";
        }
    }
    std::remove("bad_effect.bin");
}

// The message goes to narrow Win32 calls (MessageBoxA), which take code page
// 932: Japanese arrives as such, and what the code page lacks as '?'.
TEST_F(EffectLoaderTest, MessagesAreCodePage932) {
    struct Case {
        const char* name;
        const char* technique;  // UTF-8 in the file
        const char* shown;      // code page 932 in the message
    };
    const Case cases[] = {
        {"Japanese", "T\xE5\x90\x8D\xE5\x89\x8D", "T\x96\xBC\x91\x4F"},  // T名前
        {"outside the code page", "T\xF0\x9F\x98\x80x", "T?x"},          // an emoji
    };
    for (const Case& c : cases) {
        // Only the second technique's name changes, so TMain still loads up to that point and the
        // failure comes from the name alone.
        TemporaryFile file("named_effect.bin", replaced("@technique TOther", std::string("@technique ") + c.technique));
        std::string message;
        EXPECT_NE(load(file.name(), message), D3D_OK) << c.name;
        EXPECT_NE(message.find(std::string("bad technique name \"") + c.shown + "\""), std::string::npos)
            << c.name << ": " << message;
    }
}

TEST_F(EffectLoaderTest, AHundredMegabyteFileIsRefusedWithoutReadingIt) {
    {
        std::ofstream out("huge_effect.bin", std::ios::binary);
        out << "@effect 1\n";
    }
    // A sparse file: large on paper, nothing to write or read.
    ASSERT_EQ(truncate("huge_effect.bin", 100L * 1024 * 1024), 0);
    // The truncate above makes the file 100 * 1024 * 1024 = 104857600 bytes, a hundred times the 1
    // MiB limit, while only its first line holds data. The refusal must therefore come from the
    // size alone.
    std::string message;
    EXPECT_NE(load("huge_effect.bin", message), D3D_OK);
    EXPECT_NE(message.find("larger than 1 MiB"), std::string::npos) << message;
    std::remove("huge_effect.bin");
}

TEST_F(EffectLoaderTest, ArgumentsItCannotUseAreRefused) {
    TemporaryFile file("good_effect.bin", kEffect);
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    // Each of these three calls lacks one required argument (the device, the file name, or the
    // effect output) and must return D3DERR_INVALIDCALL.
    EXPECT_EQ(D3DXCreateEffectFromFileA(nullptr, file.name(), nullptr, nullptr, 0, nullptr, &effect, &errors),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, nullptr, nullptr, nullptr, 0, nullptr, &effect, &errors),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, file.name(), nullptr, nullptr, 0, nullptr, nullptr, &errors),
              D3DERR_INVALIDCALL);
    // A macro name with a space is refused as an invalid call rather than a compile error, and the
    // message must say it concerns a macro.
    const D3DXMACRO badMacro[] = {{"TWO WORDS", "1"}, {nullptr, nullptr}};
    std::string message;
    EXPECT_EQ(load(file.name(), message, nullptr, badMacro), D3DERR_INVALIDCALL);
    EXPECT_NE(message.find("macro"), std::string::npos) << message;
    // Without the macro the shader that uses it does not compile.
    EXPECT_NE(load(file.name(), message, nullptr, nullptr), D3D_OK);
    // The nullptr passed for defines leaves SCALE undefined in pass 1, so the compiler's complaint
    // should name it.
    EXPECT_NE(message.find("SCALE"), std::string::npos) << message;
}

TEST_F(EffectLoaderTest, APassSetsItsOwnStatesWhenItBegins) {
    TemporaryFile file("state_effect.bin", R"(@effect 1
@technique T
@pass 0
@state ZENABLE TRUE
@state ZFUNC GREATER
@vertex
layout(location = 0) in vec4 inPosition;
void main() {
    gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0));
}
@fragment
layout(location = 0) out vec4 outColor;
void main() {
    outColor = vec4(1.0, 0.0, 0.0, 1.0);
}
@end
)");
    ID3DXEffect* effect = nullptr;
    std::string message;
    ASSERT_EQ(load(file.name(), message, &effect), D3D_OK) << message;
    // Depth is cleared to 0.5 so the pass's GREATER test separates the two quads below.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);  // the pass turns it back on
    effect->Begin(nullptr, D3DXFX_DONOTSAVESTATE);
    // The quad at z 0.25 fails GREATER against 0.5 and the pixel stays black. The quad at 0.75
    // passes and paints red. The quads share their corners, so pixel (8, 8) lies inside both.
    for (float z : {0.25f, 0.75f}) {
        const std::vector<Vertex> quad = {{-1, 1, z, 1, 0}, {1, 1, z, 1, 0}, {-1, -1, z, 1, 0}, {1, -1, z, 1, 0}};
        draw(effect, 0, D3DPT_TRIANGLESTRIP, quad);
        EXPECT_EQ(hex(pixel(8, 8)), hex(z > 0.5f ? 0xFFFF0000 : 0xFF000000)) << "depth " << z;
    }
    effect->End();
    auto* device = static_cast<glplatform::GlDevice*>(device_);
    EXPECT_EQ(device->renderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE))
        << "with D3DXFX_DONOTSAVESTATE the pass's states stay";
    EXPECT_EQ(device->renderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_GREATER));

    // Without it, End gives back what the device had at Begin.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Begin is called with no flags this time, so it records the device's states and End puts them
    // back once the pass has overwritten them.
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    EXPECT_EQ(device->renderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_GREATER));
    effect->EndPass();
    effect->End();
    EXPECT_EQ(device->renderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(device->renderState(D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
    effect->Release();
}

TEST_F(EffectLoaderTest, MangledShaderTextFailsCleanly) {
    // Random edits of the GLSL (the directives left alone): whatever the
    // compiler makes of them, the load either succeeds or explains itself.
    std::mt19937 random(2024);
    const std::string good = kEffect;
    // The offset 8 skips "@vertex" and its newline, so edits begin inside the first stage's GLSL.
    // The directive lines before it stay untouched.
    const std::size_t firstStage = good.find("@vertex") + 8;
    // The "- 1" where pieces is indexed below keeps the array's terminating NUL out of the picks.
    const char pieces[] = "{}();,.+-*/=<>[]#\n\"\\0123456789abcxyz_ \t";
    for (int round = 0; round < 40; ++round) {
        std::string text = good;
        for (int edit = 0; edit < 4; ++edit) {
            // The range stops 5 bytes short of the end, which is the length of "@end\n". Inserts
            // therefore land no later than just before that final directive.
            std::size_t at = firstStage + random() % (text.size() - firstStage - 5);
            // An insert at an '@' would put a character in front of a directive and change its
            // line. Such edits are skipped, so a round can make fewer than four insertions.
            if (text[at] == '@' || (at > 0 && text[at - 1] == '\n' && text[at] == '@')) {
                continue;
            }
            text.insert(at, 1, pieces[random() % (sizeof pieces - 1)]);
        }
        TemporaryFile file("mangled_effect.bin", text);
        std::string message;
        // A successful load is acceptable. Only a failure must come with a non-empty message.
        if (load(file.name(), message) != D3D_OK) {
            EXPECT_FALSE(message.empty()) << "round " << round;
        }
    }
}

class LoadedEffectTest : public EffectLoaderTest {
protected:
    void SetUp() override {
        EffectLoaderTest::SetUp();
        // If the base SetUp failed, there is no device to load onto, so the load is skipped.
        if (HasFatalFailure()) {
            return;
        }
        // The file is removed once SetUp returns, so everything the tests use must already be in
        // the loaded effect. Its name still appears in the stderr notes checked below.
        TemporaryFile file("good_effect.bin", kEffect);
        std::string message;
        ASSERT_EQ(load(file.name(), message, &effect_), D3D_OK) << message;
    }
    void TearDown() override {
        if (effect_ != nullptr) {
            // A count of 0 confirms that nothing else, such as a bound texture, still holds the
            // effect when the test ends.
            EXPECT_EQ(effect_->Release(), 0u);
        }
        EffectLoaderTest::TearDown();
    }

    // The quad covers the left half of clip space (x from -1 to 0). It does not open a pass, so
    // callers wrap it in BeginPass and EndPass.
    void drawQuad() {
        const std::vector<Vertex> quad = {
            {-1, 1, 0.5f, 1, 0}, {0, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 1, 0}, {0, -1, 0.5f, 1, 0}};
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(Vertex)), D3D_OK);
    }

    ID3DXEffect* effect_ = nullptr;
};

TEST_F(LoadedEffectTest, ParametersAreFoundByNameOnly) {
    D3DXHANDLE world = effect_->GetParameterByName(nullptr, "matWorld");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(effect_->GetParameterByName(nullptr, "matWorld"), world) << "the same handle each time";
    EXPECT_NE(effect_->GetParameterByName(nullptr, "tint"), nullptr);
    EXPECT_NE(effect_->GetParameterByName(nullptr, "Texture"), nullptr);
    // Lookups are case sensitive: "matworld" differs from "matWorld" only in case and is not
    // found.
    EXPECT_EQ(effect_->GetParameterByName(nullptr, "matworld"), nullptr);
    EXPECT_EQ(effect_->GetParameterByName(nullptr, "nothing"), nullptr);
    EXPECT_EQ(effect_->GetParameterByName(nullptr, nullptr), nullptr);
    // Passing a parameter handle as the parent finds nothing, because the effect's parameters have
    // no members to search.
    EXPECT_EQ(effect_->GetParameterByName(world, "tint"), nullptr) << "parameters have no members";
}

// What the caller asks for and the effect lacks fails quietly, as in
// Direct3D, but the effect's author is told once, on standard error.
TEST_F(LoadedEffectTest, MissingNamesAreNotedOnceEach) {
    ::testing::internal::CaptureStderr();
    // The three frames repeat the same missing names, but the expected stderr holds each note only
    // once.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(effect_->SetTechnique("TStandard"), D3DERR_INVALIDCALL);
        EXPECT_EQ(effect_->GetParameterByName(nullptr, "matInvProj"), nullptr);
        ASSERT_EQ(effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);
        EXPECT_EQ(effect_->BeginPass(3), D3DERR_INVALIDCALL);
        EXPECT_EQ(effect_->BeginPass(0), D3D_OK);
        effect_->EndPass();
        effect_->End();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Vandreth: effect good_effect.bin has no technique \"TStandard\"\n"
              "Vandreth: effect good_effect.bin has no parameter \"matInvProj\"\n"
              "Vandreth: effect good_effect.bin has no pass 3 in technique TMain\n");
}

TEST_F(LoadedEffectTest, SettersIgnoreNullAndMismatchedHandles) {
    D3DXMATRIX identity = {};
    D3DXVECTOR4 vector = {1, 2, 3, 4};
    D3DXHANDLE tint = effect_->GetParameterByName(nullptr, "tint");
    EXPECT_EQ(effect_->SetMatrix(nullptr, &identity), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetVector(nullptr, &vector), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetTexture(nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetMatrix(effect_->GetParameterByName(nullptr, "nothing"), &identity), D3DERR_INVALIDCALL);
    // A handle of the wrong type is refused: tint is declared as vec4, so SetMatrix on it fails.
    EXPECT_EQ(effect_->SetMatrix(tint, &identity), D3DERR_INVALIDCALL) << "tint is a vector";
    EXPECT_EQ(effect_->SetVector(tint, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetVector(tint, &vector), D3D_OK);
    EXPECT_EQ(effect_->SetVector("tint", &vector), D3D_OK) << "a name serves as a handle";
    EXPECT_EQ(effect_->SetTechnique("TOther"), D3D_OK);
    EXPECT_EQ(effect_->SetTechnique("TMissing"), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->SetTechnique(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(LoadedEffectTest, BeginCountsPassesAndPassesPairUp) {
    UINT passes = 0;
    // BeginPass is only valid between Begin and End.
    EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL) << "not begun";
    ASSERT_EQ(effect_->SetTechnique("TOther"), D3D_OK);
    // TOther has one pass and TMain has two, so the count Begin reports follows the current
    // technique.
    ASSERT_EQ(effect_->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(effect_->End(), D3D_OK);
    ASSERT_EQ(effect_->SetTechnique("TMain"), D3D_OK);
    ASSERT_EQ(effect_->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(effect_->Begin(&passes, 0), D3DERR_INVALIDCALL) << "already begun";
    // Pass indices run from 0 to the count minus 1, so 2 is out of range for TMain. EndPass
    // without an open pass also fails.
    EXPECT_EQ(effect_->BeginPass(2), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->EndPass(), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->BeginPass(1), D3D_OK);
    EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL) << "a pass is open";
    EXPECT_EQ(effect_->EndPass(), D3D_OK);
    EXPECT_EQ(effect_->End(), D3D_OK);
    EXPECT_EQ(effect_->End(), D3DERR_INVALIDCALL);
}

TEST_F(LoadedEffectTest, ValuesTakeEffectAtTheNextBeginPassAndMatricesAreRowVectors) {
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // With row vectors, (x, y, z, 1) times this matrix gives x + 1. The left-half quad, x from -1
    // to 0, moves to x from 0 to 1, the right half.
    D3DXMATRIX shift = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}};  // x + 1, row-vector form
    D3DXVECTOR4 red = {1, 0, 0, 1};
    D3DXVECTOR4 green = {0, 1, 0, 1};
    effect_->SetMatrix(effect_->GetParameterByName(nullptr, "matWorld"), &shift);
    effect_->SetVector(effect_->GetParameterByName(nullptr, "tint"), &red);
    ASSERT_EQ(effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
    // Green is set after BeginPass, so it does not reach the draw below. The quad stays red.
    effect_->SetVector(effect_->GetParameterByName(nullptr, "tint"), &green);
    drawQuad();  // the left half, moved to the right half, still red
    effect_->EndPass();
    // On the 64-wide buffer, pixel 48 is in the right half, which the moved quad covers. Pixel 16
    // is in the left half, which nothing covers.
    EXPECT_EQ(hex(pixel(48, 32)), hex(0xFFFF0000));
    EXPECT_EQ(hex(pixel(16, 32)), hex(0xFF000000));

    D3DXMATRIX identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    effect_->SetMatrix(effect_->GetParameterByName(nullptr, "matWorld"), &identity);
    // This BeginPass picks up both the identity matrix and the green tint set earlier, so the
    // unmoved quad paints the left half green.
    ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
    drawQuad();
    effect_->EndPass();
    effect_->End();
    EXPECT_EQ(hex(pixel(16, 32)), hex(0xFF00FF00));
}

TEST_F(LoadedEffectTest, TexturesAreSampledButNeverWhileTheyAreRenderTargets) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    device_->SetRenderTarget(1, surface);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);  // the float target holds 64/255
    ASSERT_EQ(effect_->SetTexture("Texture", texture), D3D_OK);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ASSERT_EQ(effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);

    // The texture is unbound as a target before BeginPass, because the pass only samples textures
    // that are not bound as render targets when it begins.
    device_->SetRenderTarget(1, nullptr);
    effect_->BeginPass(1);
    drawQuad();
    effect_->EndPass();
    // 64/255 scaled by the macro's 2.0.
    EXPECT_NEAR(static_cast<int>((pixel(5, 5) >> 16) & 0xFF), 128, 1);

    // Bound as target 1 again, the pass reads nothing from it.
    device_->SetRenderTarget(1, surface);
    // The texture is bound as target 1 again when this pass begins, so texelFetch yields 0 and the
    // pass outputs (0, 0, 0, 1), the black checked below.
    effect_->BeginPass(1);
    drawQuad();
    effect_->EndPass();
    effect_->End();
    EXPECT_EQ(hex(pixel(5, 5)), hex(0xFF000000));
    device_->SetRenderTarget(1, nullptr);
    surface->Release();
    // The effect holds its own reference to the texture.
    EXPECT_EQ(texture->Release(), 1u);
}

}  // namespace
}  // namespace gltest
