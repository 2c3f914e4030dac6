#include "scene/frame_passes.h"

#include "gfx/render.h"
#include "platform/api/effect_names.h"
#include "scene/camera.h"
#include "scene/frame_states.h"
#include "scene/scene_geometry.h"
#include "sim/light_field.h"

namespace {

constexpr UINT kVertexStride = sizeof(SceneVertex);
constexpr D3DCOLOR kClearColor = 0xFF404040u;

// The grid and the axes never change: they are filled on the first frame,
// just before they are first drawn.
bool s_lineGeometryFilled = false;

void drawPoints(IDirect3DDevice9* device, const SceneVertex* vertices, UINT count) {
    device->DrawPrimitiveUP(D3DPT_POINTLIST, count, vertices, kVertexStride);
}

void drawLines(IDirect3DDevice9* device, const SceneVertex* vertices, UINT count) {
    device->DrawPrimitiveUP(D3DPT_LINELIST, count, vertices, kVertexStride);
}

// `draws` inside pass `pass` of the effect.
template <typename Draws>
void inPass(ID3DXEffect* effect, unsigned pass, Draws draws) {
    effect->BeginPass(pass);
    draws();
    effect->EndPass();
}

// `draws` with an on/off render state (point sprites, anti-aliased lines)
// turned on around them only.
template <typename Draws>
void withStateOn(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, Draws draws) {
    device->SetRenderState(state, TRUE);
    draws();
    device->SetRenderState(state, FALSE);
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
    openFrame(device, vertexDecl, floatBuffer);
    cameraStep(effect);
    drawWallPass(device, effect);
    drawSpherePass(device, effect);
    enterLightingPhase(device, effect, floatBuffer);
    drawLightingPass(device, effect);
    drawMarkerPass(device, effect);
    drawLinePass(device, effect);
    closeFrame(device, effect);
}

// The effect saves no state, so every state the passes rely on is set
// explicitly.
void openFrame(IDirect3DDevice9* device, IDirect3DVertexDeclaration9* vertexDecl, IDirect3DTexture9* floatBuffer) {
    device->BeginScene();
    setRenderStates(device, kOpeningStates);
    bindFloatBuffer(device, floatBuffer);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // hides the walls seen from outside
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);  // both targets
    device->SetVertexDeclaration(vertexDecl);
}

void drawWallPass(IDirect3DDevice9* device, ID3DXEffect* effect) {
    inPass(effect, effect::kPassGeometry, [&] {
        for (const auto& strip : kWallStrips) {
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, kVertexStride);
        }
    });
}

void drawSpherePass(IDirect3DDevice9* device, ID3DXEffect* effect) {
    inPass(effect, effect::kPassSprites, [&] {
        withStateOn(device, D3DRS_POINTSPRITEENABLE, [&] {
            for (const SceneVertex& sphere : kObstacles) {
                drawPoints(device, &sphere, 1);
            }
        });
    });
}

// The float buffer stops being a target before the lighting pass reads it.
void enterLightingPhase(IDirect3DDevice9* device, ID3DXEffect* effect, IDirect3DTexture9* floatBuffer) {
    device->SetRenderTarget(1, nullptr);
    setRenderStates(device, kLightingStates);
    effect->SetTexture(effect->GetParameterByName(nullptr, effect::kTexture), floatBuffer);
}

void drawLightingPass(IDirect3DDevice9* device, ID3DXEffect* effect) {
    inPass(effect, effect::kPassLighting, [&] { drawLights(device); });
}

void drawLights(IDirect3DDevice9* device) {
    withStateOn(device, D3DRS_POINTSPRITEENABLE, [&] {
        drawPoints(device, &kFixedLight, 1);
        drawPoints(device, g_lightVolumes, kLightCount);
    });
}

void drawMarkerPass(IDirect3DDevice9* device, ID3DXEffect* effect) {
    setRenderStates(device, kMarkerStates);
    inPass(effect, effect::kPassSprites, [&] {
        withStateOn(device, D3DRS_POINTSPRITEENABLE, [&] { drawPoints(device, g_lightMarkers, kLightCount); });
    });
}

// This leaves the depth test on for the next frame's walls.
void drawLinePass(IDirect3DDevice9* device, ID3DXEffect* effect) {
    setRenderStates(device, kLineStates);
    inPass(effect, effect::kPassLines, [&] {
        withStateOn(device, D3DRS_ANTIALIASEDLINEENABLE, [&] {
            if (!s_lineGeometryFilled) {
                fillGridVertices();
            }
            drawLines(device, g_gridVertices, kGridSegmentCount);
            if (!s_lineGeometryFilled) {
                fillAxisVertices();
                s_lineGeometryFilled = true;
            }
            drawLines(device, g_axisVertices, kAxisSegmentCount);
        });
    });
}

void closeFrame(IDirect3DDevice9* device, ID3DXEffect* effect) {
    effect->End();
    device->EndScene();
}
