// A stand-in for the Direct3D-9-style device until the GL device is shared
// with the desktop: it makes the WebGL 2 context, clears the canvas with the
// frame's clear colour and presents at the browser's pace, but draws no
// primitives. The effect loader reads the effect file and reports a missing
// or unreadable one as the desktop's does.
#include <GLES3/gl3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/api/d3d9_api.h"
#include "platform/api/d3dx9_api.h"
#include "platform/web/webgl_context.h"

namespace {

// Returned instead of E_FAIL when opening the effect file fails with ENOENT, so a missing file is
// told apart from one that exists but cannot be read.
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);

// Reference counting for every object here.
template <class Interface>
class Counted : public Interface {
public:
    // Each object starts with one reference, held by whoever received it; the Release that brings
    // the count to zero deletes it.
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    // Protected and virtual: objects end only through Release, which deletes through the derived
    // type.
    virtual ~Counted() = default;

private:
    ULONG references_ = 1;
};

class Declaration final : public Counted<IDirect3DVertexDeclaration9> {};
class Surface;

class Texture final : public Counted<IDirect3DTexture9> {
public:
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
};

class Surface final : public Counted<IDirect3DSurface9> {};

// Only level 0 exists; each call makes a new Surface with its own single reference, which the
// caller must Release; no pixel data is behind it.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr || level != 0) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new (std::nothrow) Surface();
    return *surface != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

class Device final : public Counted<IDirect3DDevice9> {
public:
    // Owns the WebGL context from construction; the private destructor, reached only through the
    // final Release, destroys it.
    explicit Device(webgl::Context context) : context_(context) {}

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9** declaration) override {
        if (declaration == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *declaration = new (std::nothrow) Declaration();
        return *declaration != nullptr ? D3D_OK : E_OUTOFMEMORY;
    }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9** texture, HANDLE*) override {
        if (texture == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *texture = new (std::nothrow) Texture();
        return *texture != nullptr ? D3D_OK : E_OUTOFMEMORY;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float, DWORD) override {
        // Only a colour clear does anything; depth and stencil requests are accepted and ignored.
        if (flags & D3DCLEAR_TARGET) {
            webgl::makeCurrent(context_);
            // D3DCOLOR holds red in bits 16-23, green 8-15, blue 0-7; alpha becomes 1. 0xFF336699
            // gives 0.2, 0.4, 0.6.
            glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                         1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        return D3D_OK;
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return D3D_OK; }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override {
        webgl::presentAndWait();
        return D3D_OK;
    }

private:
    ~Device() override { webgl::destroyContext(context_); }
    webgl::Context context_;
};

class Direct3D final : public Counted<IDirect3D9> {
public:
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** device) override {
        if (device == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        *device = nullptr;
        if (parameters == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        // The device window wins over the focus window when both are given; a zero context means
        // no context could be made.
        const webgl::Context context =
            webgl::createContext(parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow);
        if (context == 0) {
            return D3DERR_NOTAVAILABLE;
        }
        *device = new (std::nothrow) Device(context);
        return *device != nullptr ? D3D_OK : E_OUTOFMEMORY;
    }
};

class TextBuffer final : public Counted<ID3DXBuffer> {
public:
    // Appends a NUL so the buffer reads as a C string; its size counts it: 'abc' gives 4.
    explicit TextBuffer(const std::string& text) : bytes_(text.begin(), text.end()) { bytes_.push_back('\0'); }
    void* GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

class Effect final : public Counted<ID3DXEffect> {
public:
    // The parameter's name serves as its handle, so any name succeeds, and the setters below
    // accept it and store nothing.
    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override { return name; }
    HRESULT SetMatrix(D3DXHANDLE, const D3DXMATRIX*) override { return D3D_OK; }
    HRESULT SetVector(D3DXHANDLE, const D3DXVECTOR4*) override { return D3D_OK; }
    HRESULT SetTexture(D3DXHANDLE, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT SetTechnique(D3DXHANDLE) override { return D3D_OK; }
    HRESULT Begin(UINT* passCount, DWORD) override {
        if (passCount != nullptr) {
            *passCount = 4;
        }
        return D3D_OK;
    }
    HRESULT BeginPass(UINT) override { return D3D_OK; }
    HRESULT EndPass() override { return D3D_OK; }
    HRESULT End() override { return D3D_OK; }
};

}  // namespace

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    // Any other SDK version, or a failed allocation, yields null instead of an object.
    return sdkVersion == D3D_SDK_VERSION ? new (std::nothrow) Direct3D() : nullptr;
}

HRESULT WINAPI D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO*, ID3DXInclude*,
                                         DWORD, ID3DXEffectPool*, ID3DXEffect** effect, ID3DXBuffer** errors) {
    // Error output is cleared before any check, so a caller sees null unless an open failure fills
    // it.
    if (errors != nullptr) {
        *errors = nullptr;
    }
    if (effect == nullptr || device == nullptr || fileName == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *effect = nullptr;
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        // errno is saved at once: building the message allocates and could change it before
        // strerror and the return read it.
        const int openErrno = errno;
        if (errors != nullptr) {
            *errors = new (std::nothrow)
                TextBuffer(std::string(fileName) + ": cannot open the file: " + std::strerror(openErrno));
        }
        return openErrno == ENOENT ? kFileNotFound : E_FAIL;
    }
    // The file is opened only to learn that it is readable; its contents are not read, and the
    // Effect returned holds none of them.
    std::fclose(file);
    *effect = new (std::nothrow) Effect();
    return *effect != nullptr ? D3D_OK : E_OUTOFMEMORY;
}
