#include "scene/camera.h"

#include "platform/api/effect_names.h"

float g_angleX = kAngleXStart;
float g_angleY = 0.0f;

namespace {

// A float angle that only grew would lose the per-frame step to rounding: after
// about a day at 60 frames a second the step comes out 30 % too large, and at
// 65536 adding 0.003 no longer changes the value, so the scene would stop
// turning. The rotation repeats every full turn, so taking one turn off when
// the angle reaches it leaves the picture as it was. The subtraction is exact.
float advanceAngle(float angle, float step) {
    angle += step;
    if (angle >= kFullTurn) {
        angle -= kFullTurn;
    }
    return angle;
}

void uploadMatrix(ID3DXEffect* effect, const char* name, const D3DXMATRIX& value) {
    effect->SetMatrix(effect->GetParameterByName(nullptr, name), &value);
}

}  // namespace

void advanceSceneRotation() {
    g_angleY = advanceAngle(g_angleY, kAngleYStep);
    g_angleX = advanceAngle(g_angleX, kAngleXStep);
}

CameraMatrices buildCameraMatrices(float angleX, float angleY) {
    CameraMatrices m;
    D3DXMATRIX rotationX;
    D3DXMATRIX rotationY;
    D3DXMatrixRotationX(&rotationX, angleX);
    D3DXMatrixRotationY(&rotationY, angleY);
    D3DXMatrixMultiply(&m.world, &rotationY, &rotationX);
    D3DXMatrixLookAtRH(&m.view, &kEyePosition, &kLookAtPoint, &kUpDirection);
    D3DXMatrixPerspectiveFovRH(&m.projection, kFieldOfViewY, kAspectRatio, kNearPlane, kFarPlane);
    D3DXMatrixMultiply(&m.worldView, &m.world, &m.view);
    D3DXMatrixMultiply(&m.worldViewProjection, &m.worldView, &m.projection);
    return m;
}

void uploadCameraParameters(ID3DXEffect* effect, const CameraMatrices& m) {
    uploadMatrix(effect, effect::kMatWorldViewProj, m.worldViewProjection);
    uploadMatrix(effect, effect::kMatWorldView, m.worldView);
    uploadMatrix(effect, effect::kMatProj, m.projection);

    // The projection always has an inverse; the zero start only keeps the
    // value defined should the helper ever decline.
    D3DXMATRIX inverseProjection{};
    D3DXMatrixInverse(&inverseProjection, nullptr, &m.projection);
    uploadMatrix(effect, effect::kMatInvProj, inverseProjection);

    const D3DXVECTOR4 eye = {kEyePosition.x, kEyePosition.y, kEyePosition.z, kEyePositionW};
    effect->SetVector(effect->GetParameterByName(nullptr, effect::kEyePosition), &eye);
}

void beginEffectWithCamera(ID3DXEffect* effect) {
    uploadCameraParameters(effect, buildCameraMatrices(g_angleX, g_angleY));

    effect->SetTechnique(effect::kTechnique);
    UINT passCount = 0;  // the passes are begun by number, so the count is not needed
    effect->Begin(&passCount, D3DXFX_DONOTSAVESTATE);
}

void cameraStep(ID3DXEffect* effect) {
    advanceSceneRotation();
    beginEffectWithCamera(effect);
}
