// Sprites decided once each. A pass whose vertex stage reads vd_Deciding
// draws its sprites in two runs of that stage: first once per point, with
// vd_Deciding true and the rasteriser off, capturing the stage's
// vd_Decision0 to vd_Decision3 for every point (transform feedback); then
// once per corner, as instances of one strip per sprite, with vd_Deciding
// false and the point's captured decision in vd_Decided0 to vd_Decided3.
// What concerns the whole sprite (where it may show, what shape covers it)
// is then worked out once per sprite instead of once per corner: on a
// software vertex pipeline, which runs every vertex on the submitting thread,
// that was most of a light's cost.
//
// The decisions of one batch (at most SpriteExpansion::kSpritesPerBatch
// points) live in one buffer that a vertex array of its own reads; the
// device's vertex array never refers to it, so capturing into it never meets
// a draw that reads it (WebGL 2 forbids a buffer in both roles at once).
#pragma once

#include "platform/gl/gl_api.h"

namespace glplatform {

class SpriteDecisions {
public:
    static constexpr unsigned kVectors = 4;
    // vd_Decided0 to vd_Decided3 sit at these attribute locations.
    static constexpr GLuint kFirstLocation = 2;

    // Before a program is linked (again): makes it capture the decision
    // outputs of its vertex stage.
    static void captureOutputs(GLuint program);

    // The buffer and vertex array, made on first use; false when GL refuses.
    bool ready();
    void destroy();

    // Runs the deciding stage of the bound program over `count` points whose
    // attributes the bound vertex array gives, capturing their decisions.
    // The program must be in use and `decidingLocation` its vd_Deciding;
    // leaves vd_Deciding false.
    void decide(GLint decidingLocation, unsigned count);

    // The vertex array the corners' draw reads: the decisions at
    // kFirstLocation and after, one per instance; the caller points the
    // locations below at its points, and makes them one per instance too.
    GLuint cornerVertexArray() const { return vertexArray_; }

    // One strip of `corners` corners per sprite, `count` sprites.
    static void drawCorners(unsigned corners, unsigned count);

private:
    GLuint buffer_ = 0;
    GLuint vertexArray_ = 0;
    bool failed_ = false;
};

}  // namespace glplatform
