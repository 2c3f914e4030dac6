// The device's render states: which ones it accepts, their values on a fresh
// device, and how each maps onto OpenGL. The mapping is one table in
// render_state_gl.cpp; GL calls are issued lazily, before a draw, and only for
// states that changed.
#pragma once

#include "platform/api/d3d9_api.h"

namespace glplatform {

class RenderStates {
public:
    // depthBuffer: whether the device has a depth buffer, which decides the
    // default of D3DRS_ZENABLE.
    explicit RenderStates(bool depthBuffer);

    // Stores a value. Unknown states and values outside the state's range
    // give D3DERR_INVALIDCALL and change nothing.
    HRESULT set(D3DRENDERSTATETYPE state, DWORD value);
    DWORD get(D3DRENDERSTATETYPE state) const;

    // Issues the GL calls for every state changed since the last apply.
    // polygons tells whether the draw is of triangles: points and lines are
    // never culled, even when a geometry stage turns them into triangles.
    // smoothLines false keeps GL line smoothing off whatever the state says,
    // for programs the driver cannot smooth lines with.
    void apply(bool polygons, bool smoothLines = true);
    // Marks every state as changed, for a context whose GL state is unknown.
    void invalidate();

    static constexpr int kSlotCount = 11;

private:
    DWORD values_[kSlotCount];
    unsigned dirtyGroups_;
    bool cullSuspended_ = false;
    bool smoothingSuspended_ = false;
};

}  // namespace glplatform
