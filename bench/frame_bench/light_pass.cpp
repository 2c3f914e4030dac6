#include "bench/frame_bench/light_pass.h"

#include <epoxy/gl.h>

#include "gfx/render.h"
#include "platform/api/effect_names.h"
#include "platform/gl/platform_options.h"
#include "scene/camera.h"
#include "scene/frame_passes.h"
#include "scene/frame_states.h"

void drawLightingPassAlone(ID3DXEffect* effect, IDirect3DTexture9* floatBuffer, const LightingRun& run) {
    IDirect3DDevice9* device = g_render.device;
    glplatform::setEffectCulling(run.culling);
    // A scene of its own: the device draws only between BeginScene and
    // EndScene. The camera is the frame's just drawn, not turned further.
    device->BeginScene();
    beginEffectWithCamera(effect);
    enterLightingPhase(device, effect, floatBuffer);
    if (run.depthFunction) {
        // The pass sets its own depth comparison when it begins; the
        // replacement goes in after that.
        effect->BeginPass(effect::kPassLighting);
        device->SetRenderState(D3DRS_ZFUNC, *run.depthFunction);
        drawLights(device);
        effect->EndPass();
    } else {
        drawLightingPass(device, effect);
    }
    effect->End();

    // Where a frame leaves the states. The depth comparison is the one the
    // frame's last pass leaves, as every pass the frame begins sets its own.
    setRenderStates(device, kLineStates);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->EndScene();
    glplatform::setEffectCulling(true);
}

PassTime timeLightingPass(ID3DXEffect* effect, IDirect3DTexture9* floatBuffer, const LightingRun& run) {
    glFinish();
    const Mark start = markNow();
    drawLightingPassAlone(effect, floatBuffer, run);
    glFinish();
    return between(start, markNow());
}

unsigned long long countLightingFragments(ID3DXEffect* effect, IDirect3DTexture9* floatBuffer, const LightingRun& run) {
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    drawLightingPassAlone(effect, floatBuffer, run);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}
