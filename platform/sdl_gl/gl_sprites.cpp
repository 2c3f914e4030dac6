/*
 * Builds, once, the index buffer that turns each sprite's kCorners copied vertices into triangles,
 * and writes those copies. create repeats one sprite's pattern kSpritesPerBatch times, each
 * shifted by sprite times kCorners, so every batch reuses the buffer unchanged; expand lays out
 * the vertices in exactly that order.
 */
#include "platform/sdl_gl/gl_sprites.h"

#include <cstring>

namespace glplatform {

namespace {

// One sprite's triangles over its corners 0 to 7: the triangles of a strip,
// each with the winding the strip gives it (sprites are never culled).
constexpr GLushort kStripTriangles[SpriteExpansion::kIndicesPerSprite] = {0, 1, 2, 2, 1, 3, 2, 3, 4,
                                                                          4, 3, 5, 4, 5, 6, 6, 5, 7};

// The largest index is 4096 * 8 - 1 = 32767.
static_assert(SpriteExpansion::kSpritesPerBatch * SpriteExpansion::kCorners - 1 < 0xFFFF,
              "indices must stay below the primitive restart index");

}  // namespace

bool SpriteExpansion::create() {
    std::vector<GLushort> indices(static_cast<std::size_t>(kSpritesPerBatch) * kIndicesPerSprite);
    for (unsigned sprite = 0; sprite < kSpritesPerBatch; ++sprite) {
        for (unsigned i = 0; i < kIndicesPerSprite; ++i) {
            // Sprite 2's first triangle, for example, is 16, 17, 18.
            indices[sprite * kIndicesPerSprite + i] = static_cast<GLushort>(sprite * kCorners + kStripTriangles[i]);
        }
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    // Only the buffer name is checked; a failed upload goes unnoticed.
    return indexBuffer_ != 0;
}

void SpriteExpansion::destroy() {
    glDeleteBuffers(1, &indexBuffer_);
    indexBuffer_ = 0;
}

void SpriteExpansion::expand(const unsigned char* vertices, unsigned count, std::size_t stride,
                             std::vector<unsigned char>& out) {
    out.resize(static_cast<std::size_t>(count) * kCorners * stride);
    unsigned char* target = out.data();
    for (unsigned v = 0; v < count; ++v) {
        const unsigned char* vertex = vertices + v * stride;
        for (unsigned corner = 0; corner < kCorners; ++corner) {
            // The copies are identical bytes; three 24-byte vertices give 576.
            std::memcpy(target, vertex, stride);
            target += stride;
        }
    }
}

}  // namespace glplatform
