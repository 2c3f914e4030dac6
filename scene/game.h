// The scene: its two device resources, and the per-frame step and drawing.
#pragma once

#include "platform/api/d3d9_api.h"

class Game {
public:
    virtual ~Game();
    virtual bool init();
    virtual bool frame();
    virtual void release();

    IDirect3DVertexDeclaration9* vertexDecl;
    IDirect3DTexture9* floatBuffer;
};
