/*
 * Lets a sprite pass decide each sprite once instead of in every corner. A point draw captures
 * four vec4 outputs per sprite into a buffer through transform feedback. An instanced
 * triangle-strip draw then reads those outputs back as per-instance attributes. captureOutputs
 * must be called on a program before it links. ready builds the buffer and vertex array on first
 * use, decide runs the capture, and drawCorners draws the corners.
 */
#include "platform/gl/gl_sprite_decisions.h"

#include <cstdint>

#include "platform/gl/gl_sprites.h"

namespace glplatform {

namespace {

constexpr const char* kOutputNames[SpriteDecisions::kVectors] = {"vd_Decision0", "vd_Decision1", "vd_Decision2",
                                                                 "vd_Decision3"};
// 4 vectors times 4 floats times 4 bytes gives 64 bytes per sprite, the stride of both the capture
// and the attributes.
constexpr GLsizei kDecisionBytes = SpriteDecisions::kVectors * 4 * sizeof(float);

}  // namespace

void SpriteDecisions::captureOutputs(GLuint program) {
    glTransformFeedbackVaryings(program, static_cast<GLsizei>(kVectors), kOutputNames, GL_INTERLEAVED_ATTRIBS);
}

// The objects are built on the first call; later calls return that first outcome, so a GL error
// during creation turns this path off for good.
bool SpriteDecisions::ready() {
    if (vertexArray_ != 0 || failed_) {
        return !failed_;
    }
    // The caller's vertex array and array buffer bindings are saved here and restored at the end,
    // so building leaves them unchanged.
    GLint previousArray = 0;
    GLint previousBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glGenBuffers(1, &buffer_);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // The buffer has room for kSpritesPerBatch records, so a count passed to decide must stay
    // within that.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr{SpriteExpansion::kSpritesPerBatch} * kDecisionBytes, nullptr,
                 GL_DYNAMIC_COPY);
    for (GLuint i = 0; i < kVectors; ++i) {
        const GLuint location = kFirstLocation + i;
        // Attribute i starts 16 * i bytes into each sprite's 64-byte record, and divisor 1
        // advances it once per instance, that is, once per sprite.
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kDecisionBytes,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i * 4 * sizeof(float))));
        glVertexAttribDivisor(location, 1);
        glEnableVertexAttribArray(location);
    }
    // The points' own attributes: one element per sprite, every corner alike.
    for (GLuint location = 0; location < kFirstLocation; ++location) {
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    failed_ = glGetError() != GL_NO_ERROR;
    return !failed_;
}

void SpriteDecisions::destroy() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &buffer_);
    vertexArray_ = 0;
    buffer_ = 0;
}

void SpriteDecisions::decide(GLint decidingLocation, unsigned count) {
    // With the deciding uniform set to 1 and rasterization discarded, the point draw only runs the
    // vertex stage, writing one record per point into buffer_.
    glUniform1i(decidingLocation, 1);
    glEnable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer_);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    glEndTransformFeedback();
    // Out of the capture binding before the corners' draw reads it.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    glDisable(GL_RASTERIZER_DISCARD);
    glUniform1i(decidingLocation, 0);
}

void SpriteDecisions::drawCorners(unsigned corners, unsigned count) {
    // Each instance is one sprite, drawn with `corners` vertices. The divisors give every corner
    // of a sprite the same inputs, including its captured decisions.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(corners), static_cast<GLsizei>(count));
}

}  // namespace glplatform
