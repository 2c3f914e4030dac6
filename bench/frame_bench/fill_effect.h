// The fill-limit effect: one pass of the demo's effect with its vertex and
// geometry stages and its render states kept as they are, and its fragment
// stage replaced by a constant colour. Drawing the light volumes with it
// costs what rasterising, depth-testing and blending their sprites costs,
// with next to no shading: the floor under the real lighting pass.
#pragma once

#include <string>

#include "platform/api/d3dx9_api.h"

// The text of the derived effect: everything before the first technique
// (parameters, shared code), then one technique of the same name with a
// single pass 0 made from `pass` of `technique` in `source`. False, with a
// message, when the source has no such pass or the result does not parse.
bool deriveFillEffect(const std::string& source, const std::string& technique, unsigned pass, std::string& derived,
                      std::string& error);

// Derives the effect from the effect file at `sourcePath` and creates it on
// the device. Null, with a message, on failure.
ID3DXEffect* createFillEffect(IDirect3DDevice9* device, const std::string& sourcePath, const std::string& technique,
                              unsigned pass, std::string& error);
