// The GL declarations the shared device is written against: desktop OpenGL
// through libepoxy, on Windows through the loader generated at build time
// (platform/win32), or OpenGL ES 3.0 as Emscripten maps it onto WebGL 2. The
// device calls only what every one offers; gl_flavour.h gathers the rest.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#elif defined(_WIN32)
#include <glad/gl.h>
#else
#include <epoxy/gl.h>
#endif
