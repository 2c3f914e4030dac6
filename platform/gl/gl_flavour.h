// Where the two GL flavours the device runs on differ: desktop OpenGL 3.3
// core (platform/gl/core_profile/gl_flavour_core_profile.cpp, on the desktop
// and on Windows) and WebGL 2, that is OpenGL ES 3.0
// (platform/web/gl_flavour_web.cpp). Every other GL call of the
// device and the effect loader stays within ES 3.0 (instanced and indexed
// draws, gl_VertexID, texelFetch, R32F and RG32F render targets with
// EXT_color_buffer_float), so each platform supplies these functions and
// shares the rest.
#pragma once

#include <string>

#include "platform/effect/effect_stage_source.h"
#include "platform/gl/gl_api.h"

namespace glplatform::flavour {

// The GLSL the effects' stages are compiled as, and its first lines (the
// version line and default precisions) for the device's own stages.
platformeffect::ShadingLanguage shadingLanguage();

// How a D3DCOLOR vertex element, stored B, G, R, A, reaches the shader as
// (r, g, b, a): desktop GL swizzles while fetching (a size of GL_BGRA); where
// that is missing the device swaps red and blue as it uploads the vertices.
GLint colorAttributeSize();
bool swapsColorBytesOnUpload();

// Blending on render target 0 alone: a float target beside it takes the
// shader's output as it is.
void setBlendOnTargetZero(bool enabled);
// Fixed state of a new context: targets 1 and above never blend.
void disableBlendOnTargetsFrom(GLuint first, GLuint count);
// True when blending reaches every draw buffer, so that the device must keep
// targets 1 and above out of the draw buffers of a blended draw and write
// them in a draw of their own without blending.
bool blendReachesEveryTarget();

// Antialiased lines (D3DRS_ANTIALIASEDLINEENABLE); where GL has none, lines
// stay one pixel wide and aliased.
void setLineSmoothing(bool enabled);

// Whether effect passes may have a geometry stage; its shader type and the
// primitive a linked program's geometry stage takes.
bool hasGeometryStage();
GLenum geometryShaderType();
GLenum geometryInputType(GLuint program);

// The number of fragment outputs of a linked program, when the driver can
// tell (program interface queries); false when it cannot.
bool fragmentOutputCount(GLuint program, GLint& count);

// Whether glTexStorage2D is there (always in GL ES 3.0; desktop GL 4.2 or
// ARB_texture_storage).
bool hasTextureStorage();

// Whether a pass that can decide each sprite once (gl_sprite_decisions.h)
// does so. Desktop llvmpipe runs the vertex stage on the submitting thread,
// so deciding once instead of in every corner saves most of a light's vertex
// work; in Chromium (ANGLE on SwiftShader) the capture and the instanced draw
// measured slower than deciding in every corner, so there the corners decide.
bool decidesSpritesOnce();

// Level 0 of a single-channel float texture, rows bottom first.
void readFloatTextureLevel0(GLuint texture, GLsizei width, GLsizei height, float* values);

// Copies vertex data into the bound GL_ARRAY_BUFFER at offset, a range no
// draw reads any more (mapped without synchronising where GL maps buffers).
void writeArrayBuffer(GLintptr offset, GLsizeiptr size, const void* data);

// Asked once an effect file has parsed, before the driver compiles it:
// false, with a message naming file, when building it and drawing the first
// frame with it would cost more time or memory than start-up may take. The
// desktop tries the demo's start-up in a child process it can kill
// (platform/sdl_gl/start_up_probe.h); the browser has no processes and
// answers true.
bool effectStartUpAffordable(const std::string& file, std::string& message);

}  // namespace glplatform::flavour
