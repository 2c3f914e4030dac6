// D3DX matrix helpers (being written).
#include "gfx/d3dx9_api.h"
