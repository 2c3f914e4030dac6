// The Direct3D 9 objects: they draw nothing, keep the state a caller can
// observe (render states, render target 1, the vertex declaration, whether a
// scene is open) and write every call down.
#include "platform/recording/internal.h"

#include <cstring>

using namespace rec::detail;

namespace {

using Names = std::vector<std::pair<std::uint64_t, const char*>>;

// Built on the first call and kept for the process; it pairs each render-state value that the log
// spells out with its name.
const Names& renderStateNames() {
    static const Names names = {
        {D3DRS_ZENABLE, "D3DRS_ZENABLE"},   {D3DRS_ZWRITEENABLE, "D3DRS_ZWRITEENABLE"},
        {D3DRS_SRCBLEND, "D3DRS_SRCBLEND"}, {D3DRS_DESTBLEND, "D3DRS_DESTBLEND"},
        {D3DRS_CULLMODE, "D3DRS_CULLMODE"}, {D3DRS_ALPHABLENDENABLE, "D3DRS_ALPHABLENDENABLE"},
        {D3DRS_LIGHTING, "D3DRS_LIGHTING"}, {D3DRS_POINTSPRITEENABLE, "D3DRS_POINTSPRITEENABLE"},
        {D3DRS_BLENDOP, "D3DRS_BLENDOP"},   {D3DRS_ANTIALIASEDLINEENABLE, "D3DRS_ANTIALIASEDLINEENABLE"},
    };
    return names;
}

const Names& formatNames() {
    static const Names names = {
        {D3DFMT_UNKNOWN, "D3DFMT_UNKNOWN"},
        {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8"},
        {D3DFMT_D16, "D3DFMT_D16"},
        {D3DFMT_R32F, "D3DFMT_R32F"},
    };
    return names;
}

const Names& primitiveNames() {
    static const Names names = {
        {D3DPT_POINTLIST, "D3DPT_POINTLIST"},
        {D3DPT_LINELIST, "D3DPT_LINELIST"},
        {D3DPT_TRIANGLESTRIP, "D3DPT_TRIANGLESTRIP"},
    };
    return names;
}

// Writes every field of the parameters on one line, in the order of the structure, or "NULL" when
// there are none.
std::string presentation(const D3DPRESENT_PARAMETERS* p) {
    if (p == nullptr) return "NULL";
    return "{BackBufferWidth=" + decimal(p->BackBufferWidth) + ", BackBufferHeight=" + decimal(p->BackBufferHeight) +
           ", BackBufferFormat=" + enumName(p->BackBufferFormat, formatNames()) +
           ", BackBufferCount=" + decimal(p->BackBufferCount) + ", MultiSampleType=" + decimal(p->MultiSampleType) +
           ", MultiSampleQuality=" + decimal(p->MultiSampleQuality) + ", SwapEffect=" + decimal(p->SwapEffect) +
           ", hDeviceWindow=" + handle(p->hDeviceWindow) + ", Windowed=" + decimal(p->Windowed) +
           ", EnableAutoDepthStencil=" + decimal(p->EnableAutoDepthStencil) +
           ", AutoDepthStencilFormat=" + enumName(p->AutoDepthStencilFormat, formatNames()) +
           ", Flags=" + hex(p->Flags) + ", FullScreen_RefreshRateInHz=" + decimal(p->FullScreen_RefreshRateInHz) +
           ", PresentationInterval=" + decimal(p->PresentationInterval) + "}";
}

// At most 64 elements are written before the text gives up on finding an end marker.
constexpr std::size_t kMaxDeclarationElements = 64;

// The elements up to the end marker; false when no end marker comes within reach.
bool declarationText(const D3DVERTEXELEMENT9* elements, std::string& text) {
    static const Names types = {{D3DDECLTYPE_FLOAT4, "D3DDECLTYPE_FLOAT4"},
                                {D3DDECLTYPE_D3DCOLOR, "D3DDECLTYPE_D3DCOLOR"},
                                {D3DDECLTYPE_UNUSED, "D3DDECLTYPE_UNUSED"}};
    static const Names methods = {{D3DDECLMETHOD_DEFAULT, "D3DDECLMETHOD_DEFAULT"}};
    static const Names usages = {{D3DDECLUSAGE_POSITION, "D3DDECLUSAGE_POSITION"},
                                 {D3DDECLUSAGE_COLOR, "D3DDECLUSAGE_COLOR"}};
    // For example, one position element gives "{{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT,
    // D3DDECLUSAGE_POSITION, 0}, D3DDECL_END}".
    text = "{";
    for (std::size_t i = 0; i < kMaxDeclarationElements; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        if (i != 0) text += ", ";
        if (e.Stream == 0xFF) {
            // The marker is spelled D3DDECL_END only when all its other fields match the standard
            // end marker. Otherwise its raw numbers are written so that an odd marker shows in the
            // log. Either way it closes the text and counts as terminated.
            const bool exact =
                e.Offset == 0 && e.Type == D3DDECLTYPE_UNUSED && e.Method == 0 && e.Usage == 0 && e.UsageIndex == 0;
            text += exact ? "D3DDECL_END"
                          : "{0xFF, " + decimal(e.Offset) + ", " + decimal(e.Type) + ", " + decimal(e.Method) + ", " +
                                decimal(e.Usage) + ", " + decimal(e.UsageIndex) + "}";
            text += "}";
            return true;
        }
        text += "{" + decimal(e.Stream) + ", " + decimal(e.Offset) + ", " + enumName(e.Type, types) + ", " +
                enumName(e.Method, methods) + ", " + enumName(e.Usage, usages) + ", " + decimal(e.UsageIndex) + "}";
    }
    // After 64 elements with no marker, the text closes with an ellipsis. The false result makes
    // CreateVertexDeclaration refuse the call.
    text += ", …}";
    return false;
}

// Gives how many vertices a draw reads: one per point, two per line, or n + 2 for a strip of n
// triangles. For example, a strip of 4 triangles reads 6 vertices. Zero primitives or an unlisted
// type give 0, which DrawPrimitiveUP treats as invalid.
std::size_t vertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return 2u * primitives;
    case D3DPT_TRIANGLESTRIP:
        return primitives == 0 ? 0 : primitives + 2u;
    default:
        return 0;
    }
}

class Surface;

// A texture has one surface slot per mip level, filled on demand by GetSurfaceLevel. Its usage
// flags decide whether SetRenderTarget takes its surfaces.
class Texture final : public Object<IDirect3DTexture9> {
public:
    Texture(std::string kind, unsigned number, UINT levels, DWORD usage)
        : Object(std::move(kind), number), surfaces_(levels, nullptr), usage_(usage) {}

    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;

    bool isRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }

private:
    std::vector<Surface*> surfaces_;
    DWORD usage_;
};

class Surface final : public Object<IDirect3DSurface9> {
public:
    // The owner is kept so that SetRenderTarget can check whether the surface's texture was made
    // as a render target.
    Surface(std::string kind, unsigned number, Texture* owner) : Object(std::move(kind), number), owner_(owner) {}
    Texture* owner() const { return owner_; }

    // A surface lives as long as its texture: it may drop to zero references
    // and be handed out again by GetSurfaceLevel.
    void revive() { holdInternally(); }

private:
    Texture* owner_;
};

// The call is logged before anything is checked, so rejected calls still appear. Bad arguments are
// refused before takeFailure is consulted.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    const std::size_t index = logCall("GetSurfaceLevel", decimal(level) + ", " + outPointer(surface));
    HRESULT failure = D3D_OK;
    // A level at or past the chain's length, or a null out pointer, is refused. The out pointer is
    // cleared when there is one.
    if (surface == nullptr || level >= surfaces_.size()) {
        if (surface != nullptr) *surface = nullptr;
        error(name() + ".GetSurfaceLevel(" + decimal(level) + ") of a texture with " +
              decimal(static_cast<long long>(surfaces_.size())) + " level(s) or without an out pointer");
        setResult(index, hresult(D3DERR_INVALIDCALL));
        return D3DERR_INVALIDCALL;
    }
    if (takeFailure(rec::Op::GetSurfaceLevel, &failure)) {
        *surface = nullptr;
        setResult(index, hresult(failure));
        return failure;
    }
    // This is a reference to the slot itself, so creating the surface stores it in surfaces_.
    Surface*& slot = surfaces_[level];
    // The first request for a level makes its surface. Later requests hand back the same object,
    // revived if nobody held it, so its name stays the same in the log.
    if (slot == nullptr) {
        slot = create<Surface>("surface", this);
    } else if (slot->references() == 0) {
        slot->revive();
    } else {
        slot->holdInternally();
    }
    *surface = slot;
    setResult(index, hresult(D3D_OK) + ", " + slot->name());
    return D3D_OK;
}

class Declaration final : public Object<IDirect3DVertexDeclaration9> {
public:
    using Object::Object;
};

// The device keeps bound targets 1 to 3 (slot 0 is never used), the last declaration set, and
// whether a scene is open.
class Device final : public Object<IDirect3DDevice9> {
public:
    using Object::Object;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override {
        std::string elementsText = "NULL";
        // A null element list keeps the text "NULL" and counts as unterminated.
        const bool terminated = elements != nullptr && declarationText(elements, elementsText);
        const std::size_t index = logCall("CreateVertexDeclaration", elementsText + ", " + outPointer(declaration));
        HRESULT failure = D3D_OK;
        // A null out pointer or unterminated list is refused before takeFailure is consulted. This
        // means a failure reported by takeFailure applies only to calls that would otherwise
        // succeed.
        if (declaration == nullptr || !terminated) {
            error(name() + ".CreateVertexDeclaration without elements ending in D3DDECL_END or without an out pointer");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        if (takeFailure(rec::Op::CreateVertexDeclaration, &failure)) {
            *declaration = nullptr;
            setResult(index, hresult(failure));
            return failure;
        }
        Declaration* created = create<Declaration>("declaration");
        *declaration = created;
        setResult(index, "0, " + created->name());
        return D3D_OK;
    }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override {
        const std::size_t index =
            logCall("CreateTexture", decimal(width) + ", " + decimal(height) + ", " + decimal(levels) + ", " +
                                         flags(usage, {{D3DUSAGE_RENDERTARGET, "D3DUSAGE_RENDERTARGET"}}) + ", " +
                                         enumName(format, formatNames()) + ", " +
                                         enumName(pool, {{D3DPOOL_DEFAULT, "D3DPOOL_DEFAULT"}}) + ", " +
                                         outPointer(texture) + ", " + handle(sharedHandle));
        HRESULT failure = D3D_OK;
        if (texture == nullptr || width == 0 || height == 0) {
            error(name() + ".CreateTexture with an empty size or without an out pointer");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        if (takeFailure(rec::Op::CreateTexture, &failure)) {
            *texture = nullptr;
            setResult(index, hresult(failure));
            return failure;
        }
        // The chain length follows from halving the larger side down to 1. For example, 256 by 64
        // with levels 0 gives sizes 256 to 1, which is 9 levels.
        UINT chain = levels;
        if (chain == 0) {  // a full mip chain
            chain = 1;
            for (UINT size = width > height ? width : height; size > 1; size /= 2)
                ++chain;
        }
        // The texture gets one surface slot per level of the chain.
        Texture* created = create<Texture>("texture", chain, usage);
        *texture = created;
        setResult(index, "0, " + created->name());
        return D3D_OK;
    }

    // Any state and value is logged and answered with D3D_OK.
    HRESULT SetRenderState(D3DRENDERSTATETYPE stateType, DWORD value) override {
        const std::size_t index =
            logCall("SetRenderState", enumName(stateType, renderStateNames()) + ", " + decimal(value));
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT SetRenderTarget(DWORD targetIndex, IDirect3DSurface9* surface) override {
        const std::size_t index = logCall("SetRenderTarget", decimal(targetIndex) + ", " + handle(surface));
        // A null result from the cast means the pointer is not one of this recorder's surfaces.
        Counted* counted = surface != nullptr ? find(surface) : nullptr;
        auto* target = dynamic_cast<Surface*>(counted);
        // A null surface is accepted and unbinds the slot. A non-null one must belong to a texture
        // made with D3DUSAGE_RENDERTARGET.
        const bool usable = surface == nullptr || (target != nullptr && target->owner()->isRenderTarget());
        if (targetIndex == 0 || targetIndex > 3 || !usable) {
            // Target 0 is the back buffer, which the system never changes.
            error(name() + ".SetRenderTarget(" + decimal(targetIndex) + ", " + handle(surface) +
                  "): not a render-target surface of ours, or an index other than 1 to 3");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        // Binding a surface that nobody holds is reported but still goes ahead.
        if (target != nullptr && target->references() == 0) {
            error(name() + ".SetRenderTarget(" + decimal(targetIndex) + ", " + target->name() +
                  "): nobody holds the surface");
        }
        // The device holds its own reference on a bound target.
        if (target != nullptr) target->holdInternally();
        // The old target is dropped only after the new one is held. Rebinding the same surface at
        // the same index therefore never passes through zero references.
        if (targets_[targetIndex] != nullptr) targets_[targetIndex]->dropInternally();
        targets_[targetIndex] = target;
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD clearFlags, D3DCOLOR color, float z,
                  DWORD stencil) override {
        const std::size_t index = logCall(
            "Clear",
            decimal(rectCount) + ", " + (rects == nullptr ? "NULL" : "rects") + ", " +
                flags(clearFlags, {{D3DCLEAR_TARGET, "D3DCLEAR_TARGET"}, {D3DCLEAR_ZBUFFER, "D3DCLEAR_ZBUFFER"}}) +
                ", " + hex(color) + ", " + floatText(z) + ", " + decimal(stencil));
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
        const std::size_t index = logCall("SetVertexDeclaration", handle(declaration));
        Counted* counted = declaration != nullptr ? find(declaration) : nullptr;
        // A pointer that is not a held declaration is reported but still stored. No reference is
        // taken on it; at draw time it is only checked against null.
        if (declaration != nullptr && (dynamic_cast<Declaration*>(counted) == nullptr || counted->references() == 0)) {
            error(name() + ".SetVertexDeclaration(" + handle(declaration) + "): not a declaration anybody holds");
        }
        declaration_ = declaration;
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT BeginScene() override {
        const std::size_t index = logCall("BeginScene", "");
        // A second BeginScene is refused and leaves the open scene as it was. EndScene mirrors
        // this for a scene that is not open.
        if (inScene_) {
            error(name() + ".BeginScene() while a scene is already open");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        inScene_ = true;
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT EndScene() override {
        const std::size_t index = logCall("EndScene", "");
        if (!inScene_) {
            error(name() + ".EndScene() with no scene open");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        inScene_ = false;
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override {
        const std::size_t index =
            logCall("DrawPrimitiveUP", enumName(type, primitiveNames()) + ", " + decimal(primitiveCount) + ", " +
                                           memory(vertices) + ", " + decimal(stride));
        State& s = state();
        // The vertex pointer is recorded before any check, so even a refused draw keeps the
        // address it was given.
        s.log[index].pointer = vertices;
        // For example, a strip of 2 triangles reads 4 vertices; with a 20-byte stride, 80 bytes
        // are captured.
        const std::size_t count = vertexCount(type, primitiveCount);
        if (vertices == nullptr || stride == 0 || count == 0) {
            error(name() + ".DrawPrimitiveUP without vertices, stride or primitives");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        // Drawing outside a scene or without a declaration is reported, but the draw still returns
        // D3D_OK.
        if (!inScene_) error(name() + ".DrawPrimitiveUP outside BeginScene/EndScene");
        if (declaration_ == nullptr) error(name() + ".DrawPrimitiveUP with no vertex declaration set");
        // The vertices are read during the call only, as the real device does.
        if (s.captureVertices) {
            const auto* bytes = static_cast<const unsigned char*>(vertices);
            // Exactly count * stride bytes are copied; the caller's memory is not read after the
            // call returns.
            s.log[index].bytes.assign(bytes, bytes + count * stride);
        }
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override {
        const std::size_t index =
            logCall("Present", std::string(sourceRect ? "rect" : "NULL") + ", " + (destRect ? "rect" : "NULL") + ", " +
                                   handle(destWindow) + ", " + (dirtyRegion ? "region" : "NULL"));
        // Presenting while a scene is open is reported but not refused.
        if (inScene_) error(name() + ".Present() while a scene is open");
        setResult(index, "0");
        return D3D_OK;
    }

protected:
    // Releases the internal hold on each bound target and clears its slot. The declaration was
    // never held, so there is nothing to drop for it.
    void onFinalRelease() override {
        // A device going away lets go of what it had bound.
        for (Surface*& target : targets_) {
            if (target != nullptr) target->dropInternally();
            target = nullptr;
        }
    }

private:
    // Indexed by target number, so slot 0 stays null.
    Surface* targets_[4] = {nullptr, nullptr, nullptr, nullptr};
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    bool inScene_ = false;
};

class Direct3D final : public Object<IDirect3D9> {
public:
    using Object::Object;

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
        const std::size_t index = logCall(
            "CreateDevice", decimal(adapter) + ", " + enumName(deviceType, {{D3DDEVTYPE_HAL, "D3DDEVTYPE_HAL"}}) +
                                ", " + handle(focusWindow) + ", " + hex(behaviorFlags) + ", " +
                                presentation(parameters) + ", " + outPointer(device));
        State& s = state();
        // The raw parameter bytes are recorded before validation, so even a refused call keeps
        // what it was passed.
        s.log[index].pointer = parameters;
        if (parameters != nullptr) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(parameters);
            s.log[index].bytes.assign(bytes, bytes + sizeof *parameters);
        }
        // Only the default adapter is accepted.
        if (device == nullptr || parameters == nullptr || adapter != D3DADAPTER_DEFAULT) {
            error(name() + ".CreateDevice without presentation parameters or out pointer, or on another adapter");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        HRESULT failure = D3D_OK;
        if (takeFailure(rec::Op::CreateDevice, &failure)) {
            *device = nullptr;
            setResult(index, hresult(failure));
            return failure;
        }
        Device* created = create<Device>("device");
        *device = created;
        setResult(index, "0, " + created->name());
        return D3D_OK;
    }
};

}  // namespace

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    const std::size_t index = logCall("", "Direct3DCreate9", decimal(sdkVersion));
    // A mismatched SDK version, or a failure reported by takeFailure, logs "NULL" and returns no
    // object.
    if (sdkVersion != D3D_SDK_VERSION || takeFailure(rec::Op::Direct3DCreate9)) {
        setResult(index, "NULL");
        return nullptr;
    }
    Direct3D* created = create<Direct3D>("d3d");
    setResult(index, created->name());
    return created;
}

namespace rec::detail {

// For the effect: whether a pointer is a texture of ours.
bool isTexture(const void* pointer) { return dynamic_cast<Texture*>(find(pointer)) != nullptr; }

// This is true only when find maps the pointer to a Device made by this recorder.
bool isDevice(const void* pointer) { return dynamic_cast<Device*>(find(pointer)) != nullptr; }

}  // namespace rec::detail
