// The GL declarations the shared device is written against: desktop OpenGL
// through libepoxy, or OpenGL ES 3.0 as Emscripten maps it onto WebGL 2. The
// device calls only what both offer; gl_flavour.h gathers the rest.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
