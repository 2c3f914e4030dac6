// The one place where Direct3D render states become OpenGL state.
#include "platform/gl/render_state_gl.h"

#include "platform/gl/gl_api.h"

#include "platform/gl/gl_flavour.h"

namespace glplatform {

namespace {

// States that map onto one GL call are grouped so that the call is made once
// however many of its inputs changed (SRCBLEND and DESTBLEND feed one
// glBlendFunc).
enum Group : unsigned {
    kGroupNone = 0,
    kGroupDepth = 1u << 0,
    kGroupBlendEnable = 1u << 1,
    kGroupBlendEquation = 1u << 2,
    kGroupBlendFunction = 1u << 3,
    kGroupCull = 1u << 4,
    kGroupLineSmooth = 1u << 5,
    kGroupAll = (1u << 6) - 1,
};

// Direct3D blend factors by value (D3DBLEND_ZERO = 1 ... D3DBLEND_SRCALPHASAT = 11).
constexpr GLenum kBlendFactors[] = {
    0,
    GL_ZERO,
    GL_ONE,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA_SATURATE,
};
constexpr DWORD kBlendFactorCount = sizeof kBlendFactors / sizeof kBlendFactors[0];

// Direct3D blend operations by value (D3DBLENDOP_ADD = 1 ... MAX = 5).
constexpr GLenum kBlendEquations[] = {0, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
constexpr DWORD kBlendEquationCount = sizeof kBlendEquations / sizeof kBlendEquations[0];

// Direct3D comparisons by value (D3DCMP_NEVER = 1 ... D3DCMP_ALWAYS = 8).
constexpr GLenum kComparisons[] = {0,          GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr DWORD kComparisonCount = sizeof kComparisons / sizeof kComparisons[0];

bool anyValue(DWORD) { return true; }
bool isComparison(DWORD value) { return value >= 1 && value < kComparisonCount; }
bool isCullMode(DWORD value) { return value >= D3DCULL_NONE && value <= D3DCULL_CCW; }
// D3DZB_USEW (2) is accepted and behaves as D3DZB_TRUE.
bool isDepthMode(DWORD value) { return value <= 2; }
bool isBlendFactor(DWORD value) { return value >= 1 && value < kBlendFactorCount; }
bool isBlendEquation(DWORD value) { return value >= 1 && value < kBlendEquationCount; }

struct StateInfo {
    D3DRENDERSTATETYPE state;
    DWORD initial;  // as on a fresh Direct3D device
    bool (*valid)(DWORD value);
    unsigned group;
};

// Every accepted state. D3DRS_ZENABLE's initial value is overridden when the
// device has no depth buffer. Point sprites are read by the device at each
// draw, and lighting has no effect: shading lives in the effect.
constexpr StateInfo kStates[RenderStates::kSlotCount] = {
    {D3DRS_ZENABLE, D3DZB_TRUE, isDepthMode, kGroupDepth},
    {D3DRS_ZWRITEENABLE, TRUE, anyValue, kGroupDepth},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, isComparison, kGroupDepth},
    {D3DRS_ALPHABLENDENABLE, FALSE, anyValue, kGroupBlendEnable},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD, isBlendEquation, kGroupBlendEquation},
    {D3DRS_SRCBLEND, D3DBLEND_ONE, isBlendFactor, kGroupBlendFunction},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO, isBlendFactor, kGroupBlendFunction},
    {D3DRS_CULLMODE, D3DCULL_CCW, isCullMode, kGroupCull},
    {D3DRS_ANTIALIASEDLINEENABLE, FALSE, anyValue, kGroupLineSmooth},
    {D3DRS_POINTSPRITEENABLE, FALSE, anyValue, kGroupNone},
    {D3DRS_LIGHTING, TRUE, anyValue, kGroupNone},
};

int slotOf(D3DRENDERSTATETYPE state) {
    for (int slot = 0; slot < RenderStates::kSlotCount; ++slot) {
        if (kStates[slot].state == state) {
            return slot;
        }
    }
    return -1;
}

}  // namespace

RenderStates::RenderStates(bool depthBuffer) : values_(), dirtyGroups_(kGroupAll) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        values_[slot] = kStates[slot].initial;
    }
    values_[slotOf(D3DRS_ZENABLE)] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
}

HRESULT RenderStates::set(D3DRENDERSTATETYPE state, DWORD value) {
    int slot = slotOf(state);
    if (slot < 0 || !kStates[slot].valid(value)) {
        return D3DERR_INVALIDCALL;
    }
    if (values_[slot] != value) {
        values_[slot] = value;
        dirtyGroups_ |= kStates[slot].group;
    }
    return D3D_OK;
}

DWORD RenderStates::get(D3DRENDERSTATETYPE state) const {
    int slot = slotOf(state);
    return slot < 0 ? 0 : values_[slot];
}

void RenderStates::invalidate() {
    dirtyGroups_ = kGroupAll;
    cullSuspended_ = false;
    smoothingSuspended_ = false;
}

void RenderStates::apply(bool polygons, bool smoothLines) {
    if (smoothLines == smoothingSuspended_) {
        smoothingSuspended_ = !smoothLines;
        dirtyGroups_ |= kGroupLineSmooth;
    }
    if (polygons && cullSuspended_) {
        dirtyGroups_ |= kGroupCull;
        cullSuspended_ = false;
    }
    if (!polygons && !cullSuspended_) {
        // GL may still cull by an earlier mode whose change is pending.
        glDisable(GL_CULL_FACE);
        cullSuspended_ = true;
    }
    if (!polygons) {
        dirtyGroups_ &= ~static_cast<unsigned>(kGroupCull);
    }
    if (dirtyGroups_ == 0) {
        return;
    }
    unsigned dirty = dirtyGroups_;
    dirtyGroups_ = 0;

    if (dirty & kGroupDepth) {
        // With the test off GL writes no depth either, as Direct3D does.
        if (get(D3DRS_ZENABLE) != D3DZB_FALSE) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(get(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
        glDepthFunc(kComparisons[get(D3DRS_ZFUNC)]);
    }
    if (dirty & kGroupBlendEnable) {
        // Only render target 0 blends; a second target takes the shader's
        // output as it is.
        flavour::setBlendOnTargetZero(get(D3DRS_ALPHABLENDENABLE) != FALSE);
    }
    if (dirty & kGroupBlendEquation) {
        glBlendEquation(kBlendEquations[get(D3DRS_BLENDOP)]);
    }
    if (dirty & kGroupBlendFunction) {
        glBlendFunc(kBlendFactors[get(D3DRS_SRCBLEND)], kBlendFactors[get(D3DRS_DESTBLEND)]);
    }
    if (dirty & kGroupCull) {
        // Direct3D's front faces are clockwise on screen; GL's (glFrontFace
        // GL_CCW, the framebuffer shown unflipped) are counter-clockwise. So
        // culling D3D's counter-clockwise triangles culls GL's front faces.
        DWORD mode = get(D3DRS_CULLMODE);
        if (mode == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(mode == D3DCULL_CCW ? GL_FRONT : GL_BACK);
        }
    }
    if (dirty & kGroupLineSmooth) {
        flavour::setLineSmoothing(get(D3DRS_ANTIALIASEDLINEENABLE) && !smoothingSuspended_);
    }
}

}  // namespace glplatform
