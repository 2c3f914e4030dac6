#include "platform/sdl_gl/effect_glsl.h"

namespace glplatform {

namespace {

// Harmless in desktop GLSL; GLSL ES has no default float precision in the
// fragment stage, and its samplers default to lowp, too coarse for a float
// texture.
constexpr const char* kPrecisions =
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n";

constexpr const char* kBuiltIns =
    "uniform vec2 vd_TargetSize;\n"
    "uniform bool vd_PointSprite;\n"
    "uniform bool vd_Culling;\n"
    "vec4 vd_toGlClip(vec4 p) { return vec4(p.xy, 2.0 * p.z - p.w, p.w); }\n";

// The corners of a sprite (gl_sprites.h) in triangle-strip order: a regular
// octagon round the unit circle, its edges touching it (1 and tan(pi / 8)).
constexpr const char* kVertexBuiltIns =
    "const vec2 vd_kOctagon[8] = vec2[8](vec2(1.0, 0.41421356), vec2(0.41421356, 1.0),\n"
    "    vec2(1.0, -0.41421356), vec2(-0.41421356, 1.0), vec2(0.41421356, -1.0),\n"
    "    vec2(-1.0, 0.41421356), vec2(-0.41421356, -1.0), vec2(-1.0, -0.41421356));\n"
    "int vd_spriteCorner() { return vd_PointSprite ? gl_VertexID % 8 : 0; }\n"
    "vec2 vd_octagonCorner(int corner) { return vd_kOctagon[corner]; }\n"
    "vec2 vd_squareCorner(int corner) { return sign(vd_kOctagon[corner]); }\n";

}  // namespace

std::string minMaxPyramidName(const std::string& textureParameter) { return "vd_MinMax_" + textureParameter; }

std::string stageSource(const effectfile::Effect& effect, effectfile::StageKind kind, const effectfile::Source& stage,
                        const std::string& defines, const char* versionLine) {
    std::string text = versionLine;
    text += kPrecisions;
    text += defines;
    text += kBuiltIns;
    if (kind == effectfile::StageKind::Vertex) {
        text += kVertexBuiltIns;
    }
    for (const effectfile::Parameter& parameter : effect.parameters) {
        text += "uniform ";
        text += effectfile::glslTypeName(parameter.type);
        text += ' ';
        text += parameter.name;
        text += ";\n";
        if (parameter.type == effectfile::ParameterType::Texture2D) {
            text += "uniform sampler2D " + minMaxPyramidName(parameter.name) + ";\n";
        }
    }
    if (effect.common.present) {
        text += "#line " + std::to_string(effect.common.firstLine) + "\n";
        text += effect.common.text;
    }
    text += "#line " + std::to_string(stage.firstLine) + "\n";
    text += stage.text;
    return text;
}

}  // namespace glplatform
