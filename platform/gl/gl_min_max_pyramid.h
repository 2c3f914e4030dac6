// The min/max pyramid of a texture's first channel, which effects read to
// skip work that cannot show (a light whose sphere holds no visible surface,
// for one).
//
// The pyramid is an RG32F texture with mipmap levels. Texel (i, j) of level L
// holds the smallest (r) and the largest (g) first-channel value of the
// source's texels [i 2^(L+1), (i+1) 2^(L+1)) x [j 2^(L+1), (j+1) 2^(L+1)),
// cut at the source's edges. So level 0 covers the source with half its size
// in texels, rounded up, each level covers it with half the texels of the one
// below, rounded up, and the last level is one texel over the whole source.
// (The texture's levels are powers of two and may be larger; texels past the
// source's extent hold nothing defined.) With the source a frame's render
// target, texel coordinates are window coordinates (gl_FragCoord) divided by
// 2^(L+1).
//
// Each level is one draw that reads the level below with texelFetch and
// writes the next; the first reads the source. All of it is GL ES 3.0 (RG32F
// rendering needs EXT_color_buffer_float there).
#pragma once

#include "platform/gl/gl_api.h"

#include <string>

namespace glplatform {

// The GLSL of the program that builds a level, after the given version line;
// exposed so that a test can check it against GLSL ES 3.00 as well.
std::string minMaxReductionSource(bool vertexStage, const char* versionLine);

// A texture's pyramid and the source contents it was built from.
class MinMaxPyramid {
public:
    GLuint id() const { return id_; }
    // Whether it shows the source's contents of this version.
    bool current(unsigned version) const { return id_ != 0 && built_ && version_ == version; }
    // Deletes the GL texture; the owner's context must be current.
    void destroy();

private:
    friend class MinMaxReduction;
    GLuint id_ = 0;
    GLint levels_ = 0;         // the pyramid's, down to 1 x 1
    GLint textureLevels_ = 0;  // the texture's, perhaps more
    unsigned version_ = 0;
    bool built_ = false;
};

// Builds pyramids: one program, one framebuffer and an empty vertex array,
// made on first use.
class MinMaxReduction {
public:
    void destroy();

    // Builds `pyramid` from level 0 of `source` (width x height), and marks
    // it as showing `version`. Changes the bound framebuffer, viewport,
    // program, vertex array, texture unit 0 and the blend, depth, cull and
    // scissor enables: the caller sets its own again. False when GL refuses.
    bool build(GLuint source, GLsizei width, GLsizei height, unsigned version, MinMaxPyramid& pyramid);

private:
    bool createObjects();
    bool allocate(MinMaxPyramid& pyramid, GLsizei width, GLsizei height);

    GLuint program_ = 0;
    GLint firstLevelLocation_ = -1;
    GLint sourceSizeLocation_ = -1;
    GLint sourceLocation_ = -1;
    GLuint framebuffer_ = 0;
    GLuint vertexArray_ = 0;
    bool failed_ = false;
};

}  // namespace glplatform
