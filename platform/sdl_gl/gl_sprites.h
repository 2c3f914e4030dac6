// Point sprites without a geometry stage. A point drawn as a sprite becomes
// kCorners copies of its vertex and six triangles over them, in the order of
// a triangle strip round an octagon; the pass's vertex stage tells the copies
// apart by gl_VertexID (vd_spriteCorner() in the effect) and moves each to its
// corner. A pass that wants a square puts the corners on the square's four
// corners, and four of the six triangles have no area.
//
// The draw is indexed with 16-bit indices from one buffer made once, so the
// sprites go in batches of kSpritesPerBatch; the largest index, 32767, stays
// clear of 0xFFFF, which WebGL 2 always takes as a primitive restart.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

namespace glplatform {

class SpriteExpansion {
public:
    static constexpr unsigned kCorners = 8;
    static constexpr unsigned kIndicesPerSprite = 6 * 3;
    static constexpr unsigned kSpritesPerBatch = 4096;

    // The index buffer, bound to the vertex array object that is bound now
    // (the element buffer is part of a vertex array's state). False when GL
    // could not make it.
    bool create();
    void destroy();

    // Writes each of `count` vertices of `stride` bytes kCorners times in a
    // row into `out`, which is resized to fit.
    static void expand(const unsigned char* vertices, unsigned count, std::size_t stride,
                       std::vector<unsigned char>& out);

private:
    GLuint indexBuffer_ = 0;
};

}  // namespace glplatform
