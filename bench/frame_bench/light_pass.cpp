#include "bench/frame_bench/light_pass.h"

#include <epoxy/gl.h>

#include "gfx/render.h"
#include "platform/api/effect_names.h"
#include "scene/camera.h"
#include "scene/scene_geometry.h"
#include "sim/light_field.h"

namespace {

constexpr UINT kVertexStride = sizeof(SceneVertex);

}  // namespace

void setCameraParameters(ID3DXEffect* effect) {
    uploadCameraParameters(effect, buildCameraMatrices(g_angleX, g_angleY));
    effect->SetTechnique(effect::kTechnique);
}

void drawLightVolumes(ID3DXEffect* effect, unsigned pass, IDirect3DTexture9* floatBuffer,
                      std::optional<DWORD> depthFunction) {
    IDirect3DDevice9* device = g_render.device;
    // The camera of the frame just drawn (the real effect has it already).
    setCameraParameters(effect);
    device->SetRenderTarget(1, nullptr);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    effect->SetTexture(effect->GetParameterByName(nullptr, effect::kTexture), floatBuffer);

    UINT passCount = 0;
    effect->Begin(&passCount, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(pass);
    if (depthFunction) {
        device->SetRenderState(D3DRS_ZFUNC, *depthFunction);
    }
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &kFixedLight, kVertexStride);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, kLightCount, g_lightVolumes, kVertexStride);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    effect->EndPass();
    effect->End();

    // Where a frame leaves the depth test and blending. Every pass the frame
    // begins sets its own depth comparison.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

PassTime timeLightVolumes(ID3DXEffect* effect, unsigned pass, IDirect3DTexture9* floatBuffer) {
    glFinish();
    const Mark start = markNow();
    drawLightVolumes(effect, pass, floatBuffer);
    glFinish();
    return between(start, markNow());
}

unsigned long long countLightFragments(ID3DXEffect* effect, unsigned pass, IDirect3DTexture9* floatBuffer,
                                       std::optional<DWORD> depthFunction) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    drawLightVolumes(effect, pass, floatBuffer, depthFunction);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}
