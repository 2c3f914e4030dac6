// The scene's rotation and the fixed camera: the angles advance once a frame,
// the matrices are rebuilt from them, and the effect receives them and is
// begun for the frame's passes.
#pragma once

#include "platform/api/d3dx9_api.h"

// Rotation of the whole scene about the x and y axes, in radians.
extern float g_angleX;
extern float g_angleY;

constexpr float kAngleXStart = 10.0f * 3.14159265358979f / 180.0f;  // 10 degrees, 0.17453294
constexpr float kAngleXStep = 0.003f;
constexpr float kAngleYStep = 0.002f;

// One full turn as a float. Angles are kept below it (see advanceSceneRotation).
constexpr float kFullTurn = 6.2831855f;

// The camera never moves; the scene turns in front of it.
constexpr D3DXVECTOR3 kEyePosition = {0.0f, 0.0f, 80.0f};
constexpr D3DXVECTOR3 kLookAtPoint = {0.0f, 2.0f, 0.0f};
constexpr D3DXVECTOR3 kUpDirection = {0.0f, 1.0f, 0.0f};
constexpr float kFieldOfViewY = 0.78539816f;  // pi / 4
constexpr float kAspectRatio = 4.0f / 3.0f;
constexpr float kNearPlane = 10.0f;
constexpr float kFarPlane = 512.0f;

// The fourth component of the eye position handed to the effect: the eye is
// a point.
constexpr float kEyePositionW = 1.0f;

struct CameraMatrices {
    D3DXMATRIX world;  // RY x RX: turn about y first, then about x
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMATRIX worldView;
    D3DXMATRIX worldViewProjection;
};

// Adds one frame's turn to g_angleY and g_angleX, keeping both in [0, 2 pi).
void advanceSceneRotation();

// The frame's matrices for the given rotation.
CameraMatrices buildCameraMatrices(float angleX, float angleY);

// Hands the five camera parameters to the effect, in the order the frame sets
// them; the inverse projection is computed between the third and the fourth.
void uploadCameraParameters(ID3DXEffect* effect, const CameraMatrices& m);

// Hands the current rotation's five camera parameters to the effect, selects
// the technique and begins it without saving device state: the camera step
// without the turn, for drawing the frame just drawn once more.
void beginEffectWithCamera(ID3DXEffect* effect);

// Advances the rotation, then beginEffectWithCamera.
void cameraStep(ID3DXEffect* effect);
