// A fixture with a real device of the SDL2 + OpenGL platform on a hidden
// window, helpers to load test effects and to read pixels back, and a check
// that no test raises a GL error.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/d3dx9_api.h"

namespace gltest {

// The system's vertex layout: position with the sprite size in w, then an
// ARGB colour.
struct Vertex {
    float x, y, z, w;
    D3DCOLOR color;
};
static_assert(sizeof(Vertex) == 20, "the device is fed 20-byte vertices");

// The system's vertex declaration.
extern const D3DVERTEXELEMENT9 kSceneElements[3];

// Writes text to a file in the current directory, removed on destruction.
class TemporaryFile {
public:
    TemporaryFile(const std::string& name, const std::string& contents);
    ~TemporaryFile();
    const char* name() const { return name_.c_str(); }

private:
    std::string name_;
};

D3DPRESENT_PARAMETERS presentParameters(UINT width, UINT height);

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the fixture's device with one whose back buffer has this size.
    void recreateDevice(UINT width, UINT height);
    HRESULT createDevice(D3DPRESENT_PARAMETERS parameters, IDirect3DDevice9** device);

    // Loads effect text through D3DXCreateEffectFromFileA; fails the test
    // with the compiler's message when it does not load.
    ID3DXEffect* loadEffect(const std::string& text);

    // The back buffer as 0xAARRGGBB values, top row first.
    std::vector<std::uint32_t> backBuffer();
    std::uint32_t pixel(int x, int y);
    std::vector<float> floats(IDirect3DTexture9* texture);

    // The render states of a fresh frame: depth test and writes on, no
    // blending, no culling.
    void resetStates();
    // Draws with pass of effect, between BeginPass and EndPass.
    void draw(ID3DXEffect* effect, UINT pass, D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices);

    SDL_Window* window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    UINT width_ = 0;
    UINT height_ = 0;

private:
    void releaseDevice();
    unsigned long glErrorsAtStart_ = 0;
};

std::string hex(std::uint32_t value);

}  // namespace gltest
