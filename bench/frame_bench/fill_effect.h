// The fill-limit effect: the demo's effect with one pass's fragment stage
// replaced by a constant colour, everything else (other passes, vertex and
// geometry stages, render states, parameters) kept as it is. Drawing the
// light volumes with its lighting pass costs what rasterising, depth-testing
// and blending their sprites costs, with next to no shading: the floor under
// the real lighting pass. Having the same passes as the demo's effect, it can
// stand in for it in any of the frame's steps.
#pragma once

#include <string>

#include "platform/api/d3dx9_api.h"

// The text of the derived effect: `source` with the fragment stage of pass
// `pass` of `technique` replaced. False, with a message, when the source
// does not parse, has no such pass, or the result differs from the source in
// anything but that stage.
bool deriveFillEffect(const std::string& source, const std::string& technique, unsigned pass, std::string& derived,
                      std::string& error);

// Derives the effect from the effect file at `sourcePath` and creates it on
// the device. Null, with a message, on failure.
ID3DXEffect* createFillEffect(IDirect3DDevice9* device, const std::string& sourcePath, const std::string& technique,
                              unsigned pass, std::string& error);
