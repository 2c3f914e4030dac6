// The drawing half of the scene's frame: from BeginScene to EndScene, walls and
// spheres with the float buffer as second render target, then the lights
// additively with that buffer as the effect's texture, then markers, grid and
// axes. Presenting is the caller's work.
#pragma once

#include "platform/api/d3d9_api.h"

void drawFrame(IDirect3DVertexDeclaration9* vertexDecl, IDirect3DTexture9* floatBuffer);
