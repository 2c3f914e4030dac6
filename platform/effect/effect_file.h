// The effect file format and its parser. Pure code: no GL, no globals, so it
// can be tested and fuzzed on its own.
//
// An effect file is UTF-8 text of at most 1 MiB, with or without a byte
// order mark. Lines whose first non-blank character is '@' are directives;
// every other line is GLSL belonging to the block opened by the latest block
// directive. Outside blocks only blank lines and lines starting with "//" may
// appear.
//
//   @effect 1                      first directive: format and version
//   @parameter mat4 matProj        a parameter: mat4, vec4 or sampler2D
//   @common                        GLSL shared by every stage (optional, once)
//   @technique TStandard           a technique; at least one
//   @pass 0                        its passes, numbered 0, 1, 2, ... in order
//   @vertex                        GLSL of the pass's vertex stage (required)
//   @geometry                      GLSL of its geometry stage (optional;
//                                  desktop GL only, see below)
//   @fragment                      GLSL of its fragment stage (required)
//   @state ZFUNC GREATEREQUAL      a render state the pass sets when it begins
//   @end                           last line: a file without it is truncated
//
// States: ZENABLE, ZWRITEENABLE, ALPHABLENDENABLE (TRUE, FALSE), ZFUNC
// (NEVER, LESS, EQUAL, LESSEQUAL, GREATER, NOTEQUAL, GREATEREQUAL, ALWAYS),
// SRCBLEND, DESTBLEND (ZERO, ONE, SRCCOLOR, INVSRCCOLOR, SRCALPHA,
// INVSRCALPHA, DESTALPHA, INVDESTALPHA, DESTCOLOR, INVDESTCOLOR), BLENDOP
// (ADD, SUBTRACT, REVSUBTRACT, MIN, MAX) and CULLMODE (NONE, CW, CCW), with
// Direct3D's meanings; they stay set after the pass.
// Parameters and @common come before the first technique. Names are
// identifiers of at most 64 characters; a parameter's name is also a GLSL
// uniform's, so it may not be a GLSL keyword or reserved word, start with
// "gl_" or "vd_" or hold "__".
// A stage's GLSL has no #version line: the loader prepends the version line
// and precision of the device's shading language (GLSL 3.30 core on the
// desktop; GLSL ES 3.00 where the device speaks that), the caller's macros,
// the device's built-ins, one uniform per parameter and the common block,
// with #line directives so that compiler messages give file lines, also for
// a parameter's uniform. A block may use #if, #ifdef, #ifndef, #elif, #else,
// #endif, #pragma and #error, but no #define, #undef, #line, #version or
// #extension (GLSL takes it only before the loader's declarations), and no
// line ending in a backslash. Lines end in LF or CR LF. Array sizes are integer
// literals, const int values or expressions of them. Each stage, and all of
// them together, may hold only so much GLSL (effect_glsl.h). Stages written
// within GLSL ES 3.00 (no geometry stage, no noperspective, gl_PointSize
// written for points) compile in both languages.
//
// What a stage can rely on:
//   layout(location = 0) in vec4   the vertex's POSITION, w included;
//   layout(location = 1) in vec4   its COLOR as (r, g, b, a);
//   fragment outputs 0 and 1       render targets 0 and 1;
//   mat4 parameters                Direct3D's row-vector matrices: p * m in
//                                  GLSL is Direct3D's p × M;
//   vec2 vd_TargetSize             render target 0's size in pixels;
//   bool vd_PointSprite            the draw is of points with
//                                  D3DRS_POINTSPRITEENABLE on;
//   bool vd_Culling                whether the stage may skip work it proves
//                                  cannot show; false when the platform was
//                                  told to draw everything, or a min/max
//                                  pyramid the pass reads is missing;
//   vec4 vd_toGlClip(vec4)         a Direct3D clip position (depth 0..w) in
//                                  GL's convention (depth -w..w);
//   sampler2D vd_MinMax_NAME       for each sampler2D parameter NAME, the
//                                  min/max pyramid of its texture's first
//                                  channel (gl_min_max_pyramid.h): RG32F,
//                                  level L texel (i, j) holds the min and
//                                  max over the texture's texels
//                                  [i, i + 1) x [j, j + 1) times 2^(L+1);
//                                  built once after the texture was last a
//                                  render target.
// And the vertex stage, for sprites (a pass without a geometry stage draws
// every point with D3DRS_POINTSPRITEENABLE on as copies of its vertex, one
// per corner, and triangles over them; the stage places each corner):
//   int vd_spriteCorner()          while vd_PointSprite, which corner this
//                                  vertex is (0 when not);
//   vec2 vd_squareCorner(int)      the corner's place on the square round
//                                  the unit circle. A pass draws squares, 4
//                                  corners and 2 triangles, unless its stage
//                                  reads vd_octagonCorner;
//   vec2 vd_octagonCorner(int)     the corner's place on the octagon whose
//                                  edges touch the unit circle. A pass that
//                                  reads it draws octagons: 8 corners and the
//                                  6 triangles of a strip over corners 0 to
//                                  7; vd_squareCorner then puts two corners
//                                  on each of the square's (four triangles
//                                  have no area);
//   bool vd_Deciding               read by the stage, the pass decides each
//                                  sprite once before placing its corners
//                                  (gl_sprite_decisions.h): the stage runs
//                                  once per point with vd_Deciding true,
//                                  nothing rasterised, and writes
//                                  vec4 vd_Decision0 to vd_Decision3; then
//                                  once per corner with vd_Deciding false,
//                                  reading the point's decision back as
//                                  vec4 vd_Decided0 to vd_Decided3.
// Points drawn without sprites stay points: the vertex stage writes
// gl_PointSize = 1.0 (GL ES has no other size) and the point is one pixel.
// A pass with a geometry stage gets its points as points, sprites or not,
// and draws only the primitives its input layout takes (points, lines or
// triangles); points and lines are never culled, nor are sprites.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effect/effect_text.h"

namespace platformeffect {

constexpr std::size_t kMaxFileSize = 1u << 20;
constexpr std::size_t kMaxNameLength = 64;
// Caps that keep the duplicate-name checks cheap on hostile files.
constexpr std::size_t kMaxParameters = 256;
constexpr std::size_t kMaxTechniques = 64;
constexpr std::size_t kMaxPassesPerTechnique = 64;
// What a parameter's declaration adds to every stage: "uniform T name;".
constexpr std::uint64_t kWeightPerParameter = 4;

enum class ParameterType { Matrix4, Vector4, Texture2D };

enum class StageKind { Vertex = 0, Geometry = 1, Fragment = 2 };
constexpr int kStageKinds = 3;

struct Parameter {
    std::string name;
    ParameterType type;
    int line;
};

// A render state as Direct3D numbers it, and its value.
struct StateSetting {
    unsigned state;
    unsigned value;
    int line;
};

struct Pass {
    int line = 0;
    Source stages[kStageKinds];
    std::vector<StateSetting> states;  // in file order

    const Source& stage(StageKind kind) const { return stages[static_cast<int>(kind)]; }
};

struct Technique {
    std::string name;
    int line = 0;
    std::vector<Pass> passes;
};

struct Effect {
    std::vector<Parameter> parameters;
    Source common;
    std::vector<Technique> techniques;
};

// Parses a whole file's bytes and checks its GLSL (effect_glsl.h). Returns
// true and fills effect, or false and fills error; never throws on bad input.
bool parse(std::string_view text, Effect& effect, Error& error);

// Reads a regular file of at most kMaxFileSize bytes without reading past
// that cap; anything else (a directory, a pipe, a device) is refused at once.
// Returns false with a message for a missing, unreadable, irregular or
// oversized file; notFound, when given, tells whether the file does not exist.
bool readFile(const char* path, std::string& contents, std::string& error, bool* notFound = nullptr);

const char* glslTypeName(ParameterType type);
const char* stageName(StageKind kind);

}  // namespace platformeffect
