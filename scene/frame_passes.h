// The drawing half of the scene's frame: from BeginScene to EndScene, walls and
// spheres with the float buffer as second render target, then the lights
// additively with that buffer as the effect's texture, then markers, grid and
// axes. Presenting is the caller's work.
#pragma once

#include "platform/api/d3dx9_api.h"

// The whole frame on g_render's device and effect: the steps below in order.
void drawFrame(IDirect3DVertexDeclaration9* vertexDecl, IDirect3DTexture9* floatBuffer);

// The frame's steps, in the order drawFrame takes them, with the camera step
// (scene/camera.h), which begins the effect, after openFrame. Together they
// set every render state the passes rely on (scene/frame_states.h); each
// draws with the device and effect it is given, so a tool can run a step on
// its own, or with another effect that has the same passes.

// BeginScene, the opening states, the float buffer bound as render target 1,
// counter-clockwise culling, both targets and the depth buffer cleared, the
// scene's vertex declaration.
void openFrame(IDirect3DDevice9* device, IDirect3DVertexDeclaration9* vertexDecl, IDirect3DTexture9* floatBuffer);
// The six walls, into the back buffer and the float buffer.
void drawWallPass(IDirect3DDevice9* device, ID3DXEffect* effect);
// The five spheres, one sprite each, into both targets.
void drawSpherePass(IDirect3DDevice9* device, ID3DXEffect* effect);
// The float buffer stops being a target and becomes the effect's "Texture";
// the lighting states are set.
void enterLightingPhase(IDirect3DDevice9* device, ID3DXEffect* effect, IDirect3DTexture9* floatBuffer);
// The lighting pass: drawLights inside the effect's lighting pass.
void drawLightingPass(IDirect3DDevice9* device, ID3DXEffect* effect);
// The lighting pass's draws: the fixed light, then every light volume, as
// point sprites.
void drawLights(IDirect3DDevice9* device);
// The marker states, then the 2048 light markers as sprites.
void drawMarkerPass(IDirect3DDevice9* device, ID3DXEffect* effect);
// The line states, then the grid and the axes as anti-aliased lines; both are
// filled on the first frame, just before they are first drawn.
void drawLinePass(IDirect3DDevice9* device, ID3DXEffect* effect);
// End on the effect, EndScene on the device.
void closeFrame(IDirect3DDevice9* device, ID3DXEffect* effect);
