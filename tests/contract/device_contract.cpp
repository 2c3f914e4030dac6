// The device the system makes on its hidden window: creation, reference
// counts, the render target it binds each frame, release in reverse order,
// and the render states a fresh device starts with.
//
// Direct3D 9, and the platforms with it:
// - Direct3DCreate9(D3D_SDK_VERSION) gives the Direct3D object; CreateDevice
//   with the system's presentation parameters succeeds on a window that has
//   never been shown, and leaves it hidden.
// - AddRef returns the new count and Release the count left; the holder's
//   last Release returns 0.
// - GetSurfaceLevel(0) returns the texture's level 0 with a reference for
//   the caller, who may release it at once after binding it: a surface bound
//   with SetRenderTarget is held by the device until it is unbound.
// - Released in the reverse order of creation, as the system does, every
//   object is gone once the device and the Direct3D object are: their last
//   Release returns 0.
// - A fresh device with an automatic depth buffer has the states of the
//   table below (the ones the system's frame sets or relies on).
// Left to the platform: whether a texture's surface has a count of its own
// or shares the texture's, what the device holds on its Direct3D object,
// and whether it holds the vertex declaration it draws with (Direct3D does,
// so the system's release of the declaration, which is still set, leaves
// the device's reference until the device goes).
#include "tests/contract/contract_test.h"
#include "tests/support/present_parameters.h"

namespace contract {
namespace {

D3DPRESENT_PARAMETERS systemPresentation() {
    return testsupport::systemLikePresentation(640, 480, D3DPRESENT_INTERVAL_ONE);
}

const D3DVERTEXELEMENT9 kSceneVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

class Device : public ContractTest {
protected:
    void SetUp() override {
        ContractTest::SetUp();
        window_ = createWindow();
        ASSERT_NE(window_, nullptr);
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS parameters = systemPresentation();
        ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &parameters, &device_),
                  D3D_OK);
        ASSERT_NE(device_, nullptr);
    }

    void TearDown() override {
        // A case that failed half-way still gives everything back.
        if (declaration_ != nullptr) declaration_->Release();
        if (texture_ != nullptr) texture_->Release();
        if (device_ != nullptr) device_->Release();
        if (d3d_ != nullptr) d3d_->Release();
        ContractTest::TearDown();
    }

    void createSceneResources() {
        ASSERT_EQ(device_->CreateVertexDeclaration(kSceneVertex, &declaration_), D3D_OK);
        ASSERT_NE(declaration_, nullptr);
        ASSERT_EQ(device_->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture_,
                                         nullptr),
                  D3D_OK);
        ASSERT_NE(texture_, nullptr);
    }

    // Lets go of a held object: the holder's last Release, as the system makes it.
    template <class T>
    static ULONG releaseHeld(T*& object) {
        const ULONG left = object->Release();
        object = nullptr;
        return left;
    }

    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(Device, IsMadeOnTheHiddenWindowAndLeavesItHidden) {
    EXPECT_FALSE(platform().visible(window_));
    ASSERT_NO_FATAL_FAILURE(createSceneResources());
    EXPECT_FALSE(platform().visible(window_));
}

TEST_F(Device, AddRefAndReleaseReturnTheCount) {
    ASSERT_NO_FATAL_FAILURE(createSceneResources());
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_NE(surface, nullptr);
    const struct {
        const char* kind;
        IUnknown* object;
    } objects[] = {{"Direct3D", d3d_},
                   {"device", device_},
                   {"declaration", declaration_},
                   {"texture", texture_},
                   {"surface", surface}};
    for (const auto& o : objects) {
        const ULONG raised = o.object->AddRef();
        EXPECT_GE(raised, 2u) << o.kind;
        EXPECT_EQ(o.object->AddRef(), raised + 1) << o.kind;
        EXPECT_EQ(o.object->Release(), raised) << o.kind;
        EXPECT_EQ(o.object->Release(), raised - 1) << o.kind;
    }
    surface->Release();
}

TEST_F(Device, SurfaceLevelIsTheSameSurfaceEachTime) {
    ASSERT_NO_FATAL_FAILURE(createSceneResources());
    IDirect3DSurface9* first = nullptr;
    IDirect3DSurface9* second = nullptr;
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &first), D3D_OK);
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &second), D3D_OK);
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();
}

// The system's whole lifetime of device objects, frames included: each
// frame binds level 0 of the float buffer as target 1, releases the surface
// at once, draws, and unbinds it; shutdown releases in reverse order.
TEST_F(Device, SystemsLifetimeEndsWithEveryCountAtZero) {
    ASSERT_NO_FATAL_FAILURE(createSceneResources());
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface), D3D_OK);
        ASSERT_EQ(device_->SetRenderTarget(1, surface), D3D_OK);
        surface->Release();
        EXPECT_EQ(device_->SetVertexDeclaration(declaration_), D3D_OK);
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040u, 1.0f, 0), D3D_OK);
        // Still bound, so still usable: the device holds it.
        ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface), D3D_OK);
        surface->Release();
        EXPECT_EQ(device_->SetRenderTarget(1, nullptr), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        device_->Present(nullptr, nullptr, nullptr, nullptr);
    }
    EXPECT_LE(releaseHeld(declaration_), 1u) << "only the device may still hold the declaration it draws with";
    EXPECT_EQ(releaseHeld(texture_), 0u);
    EXPECT_EQ(releaseHeld(device_), 0u);
    EXPECT_EQ(releaseHeld(d3d_), 0u);
}

struct StateDefault {
    const char* name;
    D3DRENDERSTATETYPE state;
    DWORD value;
    DWORD other;  // a different valid value, to show a set state holds
};

void PrintTo(const StateDefault& c, std::ostream* os) { *os << c.name; }

class RenderStateDefault : public Device, public ::testing::WithParamInterface<StateDefault> {};

TEST_P(RenderStateDefault, FreshDeviceHasItAndASetValueHolds) {
    const StateDefault& c = GetParam();
    EXPECT_EQ(platform().renderState(device_, c.state), c.value);
    EXPECT_EQ(device_->SetRenderState(c.state, c.other), D3D_OK);
    EXPECT_EQ(platform().renderState(device_, c.state), c.other);
}

const StateDefault kStateDefaults[] = {
    {"ZEnable", D3DRS_ZENABLE, D3DZB_TRUE, D3DZB_FALSE},  // TRUE because the device has a depth buffer
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, TRUE, FALSE},
    {"ZFunc", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_ALWAYS},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
    {"SrcBlend", D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
    {"DestBlend", D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_ONE},
    {"BlendOp", D3DRS_BLENDOP, D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT},
    {"CullMode", D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE},
    {"Lighting", D3DRS_LIGHTING, TRUE, FALSE},
    {"PointSpriteEnable", D3DRS_POINTSPRITEENABLE, FALSE, TRUE},
    {"AntialiasedLineEnable", D3DRS_ANTIALIASEDLINEENABLE, FALSE, TRUE},
};

std::vector<StateDefault> stateDefaultsWherePlatformKeepsThem() {
    if (!driver().keepsRenderStates()) {
        return {};
    }
    return std::vector<StateDefault>(std::begin(kStateDefaults), std::end(kStateDefaults));
}

// Only platforms that draw keep render states (the recording one writes the
// calls down instead); elsewhere this table has no rows.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RenderStateDefault);
INSTANTIATE_TEST_SUITE_P(Contract, RenderStateDefault, ::testing::ValuesIn(stateDefaultsWherePlatformKeepsThem()),
                         [](const ::testing::TestParamInfo<StateDefault>& param) { return param.param.name; });

}  // namespace
}  // namespace contract
