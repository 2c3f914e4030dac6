/*
 * Builds one index buffer holding triangles for a whole batch of sprites, and draws from part of
 * it. The buffer holds every square's triangles first, then every octagon's. expand writes each
 * point's vertex once per corner, so that sprite n's corners are vertices n*corners onward, which
 * is exactly what the indices address. Call create once while the vertex array that will draw is
 * bound. Then, for each batch, expand the points into the attribute data and call draw with the
 * same corner count. destroy deletes the buffer.
 */
#include "platform/gl/gl_sprites.h"

#include <cstdint>
#include <cstring>

namespace glplatform {

namespace {

// One sprite's triangles over its corners, each with the winding the strip
// gives it (sprites are never culled): the square's two, then the octagon's
// six, those of a strip over corners 0 to 7.
constexpr GLushort kSquareTriangles[] = {0, 1, 2, 2, 1, 3};
constexpr GLushort kOctagonTriangles[] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
constexpr unsigned kSquareIndices = sizeof kSquareTriangles / sizeof kSquareTriangles[0];
constexpr unsigned kOctagonIndices = sizeof kOctagonTriangles / sizeof kOctagonTriangles[0];

// The buffer holds every square of a batch, then every octagon.
constexpr std::size_t kOctagonsOffset = std::size_t{SpriteExpansion::kSpritesPerBatch} * kSquareIndices;

// The largest index is the last octagon's last corner, 4096 * 8 - 1 = 32767.
static_assert(SpriteExpansion::kSpritesPerBatch * SpriteExpansion::kOctagonCorners - 1 < 0xFFFF,
              "indices must stay below the primitive restart index");

// Shifts the shape's triangle indices by sprite * corners for each sprite of a batch; for example,
// square sprite 2 gets 8, 9, 10, 10, 9, 11.
void appendShape(std::vector<GLushort>& indices, const GLushort* triangles, unsigned count, unsigned corners) {
    for (unsigned sprite = 0; sprite < SpriteExpansion::kSpritesPerBatch; ++sprite) {
        for (unsigned i = 0; i < count; ++i) {
            indices.push_back(static_cast<GLushort>(sprite * corners + triangles[i]));
        }
    }
}

}  // namespace

bool SpriteExpansion::create() {
    std::vector<GLushort> indices;
    appendShape(indices, kSquareTriangles, kSquareIndices, kSquareCorners);
    appendShape(indices, kOctagonTriangles, kOctagonIndices, kOctagonCorners);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    return indexBuffer_ != 0;
}

void SpriteExpansion::destroy() {
    glDeleteBuffers(1, &indexBuffer_);
    indexBuffer_ = 0;
}

void SpriteExpansion::expand(const unsigned char* vertices, unsigned count, std::size_t stride, unsigned corners,
                             std::vector<unsigned char>& out) {
    // The output size is count * corners * stride; for example, 3 points with 4 corners and a
    // 20-byte stride give 240 bytes. A count of zero leaves out empty.
    out.resize(static_cast<std::size_t>(count) * corners * stride);
    unsigned char* target = out.data();
    for (unsigned v = 0; v < count; ++v) {
        const unsigned char* vertex = vertices + v * stride;
        for (unsigned corner = 0; corner < corners; ++corner) {
            std::memcpy(target, vertex, stride);
            target += stride;
        }
    }
}

void SpriteExpansion::draw(unsigned count, unsigned corners) {
    const bool octagons = corners == kOctagonCorners;
    // Any corner count other than kOctagonCorners draws from the squares at the start of the
    // buffer.
    const std::size_t first = octagons ? kOctagonsOffset : 0;
    // For example, 10 octagons use 10 * 18 = 180 indices starting at index 24576.
    const unsigned indices = count * (octagons ? kOctagonIndices : kSquareIndices);
    // With an element buffer bound, the pointer argument is a byte offset into it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first * sizeof(GLushort))));
}

}  // namespace glplatform
