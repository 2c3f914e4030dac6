// The scene object: the vertex declaration and the floating-point buffer that
// every frame needs, the light field, and the per-frame step.
#include "scene/game.h"

#include "gfx/render.h"
#include "scene/frame_passes.h"
#include "sim/light_field.h"
#include "sim/light_step.h"

namespace {

// Box texts as the narrow Win32 calls take them: code page 932 bytes, written
// as escapes so that any compiler takes them unchanged.
// "頂点宣言の作成に失敗しました." (failed to create the vertex declaration)
constexpr char kDeclarationFailed[] =
    "\x92\xB8\x93\x5F\x90\xE9\x8C\xBE\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD.";
// "浮動小数点バッファの作成に失敗しました." (failed to create the floating-point buffer)
constexpr char kFloatBufferFailed[] =
    "\x95\x82\x93\xAE\x8F\xAC\x90\x94\x93\x5F\x83\x6F\x83\x62\x83\x74\x83\x40\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8"
    "\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD.";

// SceneVertex: four floats reach the effect whole as POSITION0 (w included),
// the ARGB colour as COLOR0.
const D3DVERTEXELEMENT9 kSceneVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// Fixed, not taken from the back buffer: the window's client area is always
// 640 x 480.
constexpr UINT kFloatBufferWidth = 640;
constexpr UINT kFloatBufferHeight = 480;

}  // namespace

// Releasing is the work of release().
Game::~Game() {}

bool Game::init() {
    if (g_render.device->CreateVertexDeclaration(kSceneVertexElements, &vertexDecl) != D3D_OK) {
        MessageBoxA(NULL, kDeclarationFailed, NULL, MB_OK);
        return false;
    }
    if (g_render.device->CreateTexture(kFloatBufferWidth, kFloatBufferHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                                       D3DPOOL_DEFAULT, &floatBuffer, NULL) != D3D_OK) {
        MessageBoxA(NULL, kFloatBufferFailed, NULL, MB_OK);
        return false;
    }
    generateLightField();
    return true;
}

bool Game::frame() {
    stepLights();
    drawFrame(vertexDecl, floatBuffer);
    return true;
}

void Game::release() {
    if (vertexDecl) {
        vertexDecl->Release();
        vertexDecl = NULL;
    }
    if (floatBuffer) {
        floatBuffer->Release();
        floatBuffer = NULL;
    }
}
