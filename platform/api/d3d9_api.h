// The Direct3D 9 operations the system uses, declared by this project from
// what the system relies on. Every platform implements them (the desktop on
// OpenGL 3.3 core, the tests with a recorder). Interfaces are abstract classes
// with reference counting and only the methods the system calls. Render
// states and values that only effect passes and tools set (the depth
// comparison, the rarer blend factors) are declared here too, so that no
// caller needs a platform's internals for them.
#pragma once

#include "platform/api/win32_api.h"

#if !defined(_WIN32)
// Windows' own headers declare these the same way.
typedef std::int32_t HRESULT;
typedef unsigned long ULONG;
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#endif
// A packed 32-bit colour; D3DCOLOR_ARGB below places alpha in the top byte and blue in the lowest.
typedef DWORD D3DCOLOR;

// Render::init compares results with != D3D_OK, so any nonzero HRESULT, positive ones included,
// counts there as failure.
#define D3D_OK 0
// Each of these codes has its high bit set, so as a signed 32-bit HRESULT it is negative.
#define D3DERR_INVALIDCALL static_cast<HRESULT>(0x8876086Cu)
#define D3DERR_NOTAVAILABLE static_cast<HRESULT>(0x8876086Au)
#define D3DERR_OUTOFVIDEOMEMORY static_cast<HRESULT>(0x8876017Cu)

// Render::init passes this to Direct3DCreate9.
#define D3D_SDK_VERSION 32u
#define D3DADAPTER_DEFAULT 0u
// Render::init passes this behaviour flag on both of its CreateDevice tries.
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040u
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000u
// Render::init presents with this interval.
#define D3DPRESENT_INTERVAL_ONE 0x00000001u
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000u
#define D3DUSAGE_RENDERTARGET 0x00000001u
// The clear flags are bits and combine with |: D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER is 3 and asks
// Clear for both.
#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u

// Each argument is masked to its low eight bits before shifting, so D3DCOLOR_ARGB(255, 0, 128, 64)
// gives 0xFF008040 and a channel of 256 becomes 0.
#define D3DCOLOR_ARGB(a, r, g, b) \
    (static_cast<D3DCOLOR>((((a)&0xFFu) << 24) | (((r)&0xFFu) << 16) | (((g)&0xFFu) << 8) | ((b)&0xFFu)))

// The fixed DWORD underlying type gives these enums a DWORD's size in D3DPRESENT_PARAMETERS, and a
// cast can store a value no enumerator names.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_D16 = 80,
    D3DFMT_R32F = 114,
};

enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
};

enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
};

enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
};

// SetRenderState takes every value as a DWORD; its meaning depends on the state, as Render::init
// passes a D3DCULL for D3DRS_CULLMODE, FALSE for D3DRS_LIGHTING and a D3DZBUFFERTYPE for
// D3DRS_ZENABLE.
enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_LIGHTING = 137,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_BLENDOP = 171,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
};

enum D3DZBUFFERTYPE : DWORD {
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
};

enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DCULL : DWORD {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
};

enum D3DBLENDOP : DWORD {
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_TRIANGLESTRIP = 5,
};

// These three enums are BYTE-based so they fit D3DVERTEXELEMENT9's BYTE fields.
enum D3DDECLTYPE : BYTE {
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : BYTE {
    D3DDECLMETHOD_DEFAULT = 0,
};

enum D3DDECLUSAGE : BYTE {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_COLOR = 10,
};

// A declaration is an array of these, closed by the D3DDECL_END element, which is told apart by
// its Stream of 0xFF.
struct D3DVERTEXELEMENT9 {
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};

// The element that ends every vertex declaration.
#define D3DDECL_END() \
    { 0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0 }

// Render::init zero-fills this with memset before setting its fields, so padding and any field it
// leaves out start as zero.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

// Reference counting shared by every interface. Objects are destroyed by
// their last Release, never by delete.
class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // A protected destructor makes delete through an interface pointer a compile error outside
    // derived classes, so Release is the only way to end an object.
    ~IUnknown() = default;
};

class IDirect3DSurface9 : public IUnknown {
protected:
    ~IDirect3DSurface9() = default;
};

class IDirect3DVertexDeclaration9 : public IUnknown {
protected:
    ~IDirect3DVertexDeclaration9() = default;
};

class IDirect3DBaseTexture9 : public IUnknown {
protected:
    ~IDirect3DBaseTexture9() = default;
};

// Deriving from IDirect3DBaseTexture9 lets a texture go to ID3DXEffect::SetTexture;
// GetSurfaceLevel yields a surface that SetRenderTarget takes.
class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;

protected:
    ~IDirect3DTexture9() = default;
};

class IDirect3DDevice9 : public IUnknown {
public:
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE* sharedHandle) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // primitiveCount counts primitives, not vertices: 2 triangles in a strip read 4 vertices, 3
    // lines in a list read 6, each stride bytes after the last.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) = 0;
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

class IDirect3D9 : public IUnknown {
public:
    // Render::init builds the parameters itself and calls this at most twice with the same
    // arguments before giving up.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;

protected:
    ~IDirect3D9() = default;
};

// Render::init treats a null result as failure, shows its box and returns false before any device
// exists.
IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion);
