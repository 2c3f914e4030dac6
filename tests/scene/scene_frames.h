// Drives the scene's frames on the recording platform: the device, the effect
// and the scene's resources are started as start-up does, the scene's vertex
// arrays are named for the log, and each frame's calls are cut out of it.
// Use inside a fresh process: the system's globals change for good.
#pragma once

#include <string>
#include <vector>

#include "platform/api/d3d9_api.h"
#include "platform/recording/recording.h"

namespace scenetest {

struct SceneResources {
    IDirect3DVertexDeclaration9* vertexDecl = nullptr;
    IDirect3DTexture9* floatBuffer = nullptr;
};

// Creates device#1, effect#1, declaration#1 and texture#1 (the float
// buffer) and names the arrays the frame draws from.
SceneResources startScene();

// Draws `count` frames and returns the graphics calls the code made in each,
// BeginScene to EndScene.
std::vector<std::vector<rec::Call>> drawFrames(const SceneResources& scene, int count);

// The values a frame handed to an effect parameter with SetMatrix (16, row by
// row) or SetVector (4). Fails the test when the frame set it other than once.
std::vector<float> uploadedValue(const std::vector<rec::Call>& frame, const std::string& parameter);

// The frame's DrawPrimitiveUP calls, in order.
std::vector<rec::Call> draws(const std::vector<rec::Call>& frame);

}  // namespace scenetest
