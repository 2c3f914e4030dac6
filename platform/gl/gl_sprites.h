// Point sprites without a geometry stage. A point drawn as a sprite becomes
// copies of its vertex, one per corner, and triangles over them: four
// corners and two triangles for a square, or eight corners and six
// triangles, those of a triangle strip round an octagon, for a pass whose
// vertex stage places octagon corners. The vertex stage tells the copies
// apart by gl_VertexID (vd_spriteCorner() in the effect) and moves each to
// its corner.
//
// The draw is indexed with 16-bit indices from one buffer made once, so the
// sprites go in batches of kSpritesPerBatch; the largest index, 32767, stays
// clear of 0xFFFF, which WebGL 2 always takes as a primitive restart.
#pragma once

#include "platform/gl/gl_api.h"

#include <cstddef>
#include <vector>

namespace glplatform {

class SpriteExpansion {
public:
    static constexpr unsigned kSpritesPerBatch = 4096;
    static constexpr unsigned kSquareCorners = 4;
    static constexpr unsigned kOctagonCorners = 8;

    // The index buffer, bound to the vertex array object that is bound now
    // (the element buffer is part of a vertex array's state). False when GL
    // could not make it.
    bool create();
    void destroy();

    // Writes each of `count` vertices of `stride` bytes `corners` times in a
    // row into `out`, which is resized to fit.
    static void expand(const unsigned char* vertices, unsigned count, std::size_t stride, unsigned corners,
                       std::vector<unsigned char>& out);

    // Draws `count` sprites (at most kSpritesPerBatch) of `corners` corners
    // whose expanded vertices the bound attributes point at.
    static void draw(unsigned count, unsigned corners);

private:
    GLuint indexBuffer_ = 0;
};

}  // namespace glplatform
