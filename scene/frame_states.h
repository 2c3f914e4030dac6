// The render states the frame sets before its phases, as tables in the order
// they are set. A tool that runs one pass on its own sets the same tables, so
// that the pass runs as it does in the frame and the frame after it starts as
// it always does.
#pragma once

#include <array>
#include <cstddef>

#include "platform/api/d3d9_api.h"

struct RenderStateSetting {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

template <std::size_t Count>
using RenderStateTable = std::array<RenderStateSetting, Count>;

// Before the walls and spheres: depth writes on, blending off. The depth
// test is not among them: it is on from start-up and from the end of every
// frame.
inline constexpr RenderStateTable<5> kOpeningStates = {{{D3DRS_ZWRITEENABLE, TRUE},
                                                        {D3DRS_ALPHABLENDENABLE, FALSE},
                                                        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
                                                        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}}};

// Before the lighting pass: every light adds up, with no depth test and no
// depth writes (the pass's own states may turn a depth test on).
inline constexpr RenderStateTable<6> kLightingStates = {{{D3DRS_ZENABLE, FALSE},
                                                         {D3DRS_ZWRITEENABLE, FALSE},
                                                         {D3DRS_ALPHABLENDENABLE, TRUE},
                                                         {D3DRS_BLENDOP, D3DBLENDOP_ADD},
                                                         {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                         {D3DRS_DESTBLEND, D3DBLEND_ONE}}};

// Before the light markers: depth-tested against walls and spheres, writing
// no depth; blending stays on from the lighting phase, with the source colour
// as destination factor.
inline constexpr RenderStateTable<5> kMarkerStates = {{{D3DRS_BLENDOP, D3DBLENDOP_ADD},
                                                       {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                       {D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR},
                                                       {D3DRS_ZENABLE, TRUE},
                                                       {D3DRS_ZWRITEENABLE, FALSE}}};

// Before the grid and axes; also the states every frame ends with, which the
// next frame's opening relies on for its depth test.
inline constexpr RenderStateTable<6> kLineStates = {{{D3DRS_ZENABLE, TRUE},
                                                     {D3DRS_ZWRITEENABLE, FALSE},
                                                     {D3DRS_ALPHABLENDENABLE, TRUE},
                                                     {D3DRS_BLENDOP, D3DBLENDOP_ADD},
                                                     {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                     {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}}};

template <std::size_t Count>
void setRenderStates(IDirect3DDevice9* device, const RenderStateTable<Count>& states) {
    for (const RenderStateSetting& setting : states) {
        device->SetRenderState(setting.state, setting.value);
    }
}
