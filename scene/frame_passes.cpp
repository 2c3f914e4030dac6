#include "scene/frame_passes.h"

#include <initializer_list>
#include <utility>

#include "gfx/render.h"
#include "platform/api/effect_names.h"
#include "scene/camera.h"
#include "scene/scene_geometry.h"
#include "sim/light_field.h"

namespace {

constexpr UINT kVertexStride = sizeof(SceneVertex);
constexpr D3DCOLOR kClearColor = 0xFF404040u;

// The grid and the axes never change: they are filled on the first frame,
// just before they are first drawn.
bool s_lineGeometryFilled = false;

void setStates(IDirect3DDevice9* device, std::initializer_list<std::pair<D3DRENDERSTATETYPE, DWORD>> states) {
    for (const auto& state : states) {
        device->SetRenderState(state.first, state.second);
    }
}

void drawPoints(IDirect3DDevice9* device, const SceneVertex* vertices, UINT count) {
    device->DrawPrimitiveUP(D3DPT_POINTLIST, count, vertices, kVertexStride);
}

// Binds level 0 of the float buffer beside the back buffer. The device keeps
// its own reference while it is bound, so ours goes at once. A surface that
// could not be had is neither bound nor released; the frame goes on without it.
void bindFloatBuffer(IDirect3DDevice9* device, IDirect3DTexture9* floatBuffer) {
    IDirect3DSurface9* surface = nullptr;
    floatBuffer->GetSurfaceLevel(0, &surface);
    if (surface != nullptr) {
        device->SetRenderTarget(1, surface);
        surface->Release();
    }
}

}  // namespace

void drawFrame(IDirect3DVertexDeclaration9* vertexDecl, IDirect3DTexture9* floatBuffer) {
    IDirect3DDevice9* device = g_render.device;
    ID3DXEffect* effect = g_render.effect;

    // Opening. The depth test is on from start-up and from the end of every
    // frame, so it is not set here. The effect saves no state, so every state
    // the passes rely on is set explicitly.
    device->BeginScene();
    setStates(device, {{D3DRS_ZWRITEENABLE, TRUE},
                       {D3DRS_ALPHABLENDENABLE, FALSE},
                       {D3DRS_BLENDOP, D3DBLENDOP_ADD},
                       {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                       {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}});
    bindFloatBuffer(device, floatBuffer);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // hides the walls seen from outside
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);  // both targets
    device->SetVertexDeclaration(vertexDecl);

    cameraStep(effect);

    // Walls, into the back buffer and the float buffer.
    effect->BeginPass(effect::kPassGeometry);
    for (const auto& strip : kWallStrips) {
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, kVertexStride);
    }
    effect->EndPass();

    // Spheres, one sprite each, into both targets.
    effect->BeginPass(effect::kPassSprites);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    for (const SceneVertex& sphere : kObstacles) {
        drawPoints(device, &sphere, 1);
    }
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    effect->EndPass();

    // The float buffer stops being a target before the lighting pass reads it.
    device->SetRenderTarget(1, nullptr);
    setStates(device, {{D3DRS_ZENABLE, FALSE},
                       {D3DRS_ZWRITEENABLE, FALSE},
                       {D3DRS_ALPHABLENDENABLE, TRUE},
                       {D3DRS_BLENDOP, D3DBLENDOP_ADD},
                       {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                       {D3DRS_DESTBLEND, D3DBLEND_ONE}});
    effect->SetTexture(effect->GetParameterByName(nullptr, effect::kTexture), floatBuffer);

    // Lights, added up without depth test: the fixed light, then every volume.
    effect->BeginPass(effect::kPassLighting);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    drawPoints(device, &kFixedLight, 1);
    drawPoints(device, g_lightVolumes, kLightCount);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    effect->EndPass();

    // Light markers: depth-tested against walls and spheres, writing no depth;
    // blending stays on from the lighting phase.
    setStates(device, {{D3DRS_BLENDOP, D3DBLENDOP_ADD},
                       {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                       {D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR},
                       {D3DRS_ZENABLE, TRUE},
                       {D3DRS_ZWRITEENABLE, FALSE}});
    effect->BeginPass(effect::kPassSprites);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    drawPoints(device, g_lightMarkers, kLightCount);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    effect->EndPass();

    // Grid and axes as anti-aliased lines. This leaves the depth test on for
    // the next frame's walls.
    setStates(device, {{D3DRS_ZENABLE, TRUE},
                       {D3DRS_ZWRITEENABLE, FALSE},
                       {D3DRS_ALPHABLENDENABLE, TRUE},
                       {D3DRS_BLENDOP, D3DBLENDOP_ADD},
                       {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                       {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}});
    effect->BeginPass(effect::kPassLines);
    device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
    if (!s_lineGeometryFilled) {
        fillGridVertices();
    }
    device->DrawPrimitiveUP(D3DPT_LINELIST, kGridSegmentCount, g_gridVertices, kVertexStride);
    if (!s_lineGeometryFilled) {
        fillAxisVertices();
        s_lineGeometryFilled = true;
    }
    device->DrawPrimitiveUP(D3DPT_LINELIST, kAxisSegmentCount, g_axisVertices, kVertexStride);
    device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
    effect->EndPass();

    effect->End();
    device->EndScene();
}
