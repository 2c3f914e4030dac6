// Everything the device and the effect loader use that OpenGL ES 3.0 and
// WebGL 2 do not offer, in one place. All other GL calls of this platform stay
// within the ES 3.0 subset (instanced and indexed draws, gl_VertexID,
// texelFetch, R32F and RG32F render targets with EXT_color_buffer_float), so
// an ES build of the device replaces this file and leaves the rest as it is.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

namespace glplatform::desktop {

// The first line of every GLSL stage. The stages are written so that
// "#version 300 es" in its place compiles them unchanged.
constexpr const char* kGlslVersionLine = "#version 330 core\n";

// An OpenGL 3.3 core context on the window, current; null when the window
// offers none.
SDL_GLContext createContext(SDL_Window* window);

// The vertex attribute size that hands a D3DCOLOR, stored B, G, R, A, to the
// shader as (r, g, b, a): desktop GL swizzles it while fetching.
constexpr GLint kColorAttributeSize = GL_BGRA;

// Blending on render target 0 alone: a float target beside it takes the
// shader's output as it is.
void setBlendOnTargetZero(bool enabled);
// Fixed state of a new context: targets 1 and above never blend.
void disableBlendOnTargetsFrom(GLuint first, GLuint count);

// Antialiased lines (D3DRS_ANTIALIASEDLINEENABLE).
void setLineSmoothing(bool enabled);

// The shader type of an effect pass's geometry stage.
constexpr GLenum kGeometryShader = GL_GEOMETRY_SHADER;
// The primitive a linked program's geometry stage takes.
GLenum geometryInputType(GLuint program);

// The number of fragment outputs of a linked program, when the driver can
// tell (program interface queries); false when it cannot.
bool fragmentOutputCount(GLuint program, GLint& count);

// Whether glTexStorage2D is there (always in GL ES 3.0; desktop GL 4.2 or
// ARB_texture_storage).
bool hasTextureStorage();

// Level 0 of a single-channel float texture, rows bottom first.
void readFloatTextureLevel0(GLuint texture, float* values);

}  // namespace glplatform::desktop
