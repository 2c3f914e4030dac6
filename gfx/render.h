// The device object: the Direct3D object, the device on the application
// window and the effect, created once at start-up.
#pragma once

#include "platform/api/d3dx9_api.h"

class Render {
public:
    virtual ~Render();

    bool init(HWND window, int width, int height, bool windowed);

    IDirect3D9* d3d;
    IDirect3DDevice9* device;
    ID3DXEffect* effect;
};

extern Render g_render;

// Releases the effect, the device and the Direct3D object, newest first, each
// only while held, clearing each pointer: shutdown and the destructor share it.
void releaseRenderObjects(Render& render);
