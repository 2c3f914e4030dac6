#include "platform/gl/gl_built_ins.h"

namespace glplatform {

namespace {

constexpr const char* kBuiltIns =
    "uniform vec2 vd_TargetSize;\n"
    "uniform bool vd_PointSprite;\n"
    "uniform bool vd_Culling;\n"
    "vec4 vd_toGlClip(vec4 p) { return vec4(p.xy, 2.0 * p.z - p.w, p.w); }\n";

// A sprite decided once before its corners are placed
// (gl_sprite_decisions.h): the deciding run writes vd_Decision0 to 3, the
// corners read them back as vd_Decided0 to 3.
// The corners of a sprite (gl_sprites.h). A stage that reads
// vd_octagonCorner makes its pass draw octagons: eight corners in
// triangle-strip order on a regular octagon round the unit circle, its edges
// touching it (1 and tan(pi / 8)); the device fills vd_Octagon and
// vd_SpriteCorners when it links the pass. Every other pass draws squares,
// four corners in strip order. A square in an octagon pass takes the
// octagon's strip with two corners on each of the square's.
constexpr const char* kVertexBuiltIns =
    "uniform bool vd_Deciding;\n"
    "uniform bool vd_DecisionGiven;\n"
    "out vec4 vd_Decision0;\n"
    "out vec4 vd_Decision1;\n"
    "out vec4 vd_Decision2;\n"
    "out vec4 vd_Decision3;\n"
    "layout(location = 2) in vec4 vd_Decided0;\n"
    "layout(location = 3) in vec4 vd_Decided1;\n"
    "layout(location = 4) in vec4 vd_Decided2;\n"
    "layout(location = 5) in vec4 vd_Decided3;\n"
    "uniform vec2 vd_Octagon[8];\n"
    "uniform int vd_SpriteCorners;\n"
    "const vec2 vd_kSquareOfOctagon[8] = vec2[8](vec2(1.0, 1.0), vec2(1.0, 1.0), vec2(1.0, -1.0),\n"
    "    vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(-1.0, -1.0), vec2(-1.0, -1.0));\n"
    "int vd_spriteCorner() { return vd_PointSprite ? gl_VertexID % max(vd_SpriteCorners, 4) : 0; }\n"
    "vec2 vd_octagonCorner(int corner) { return vd_Octagon[corner]; }\n"
    "vec2 vd_squareCorner(int corner) {\n"
    "    return vd_SpriteCorners == 8 ? vd_kSquareOfOctagon[corner]\n"
    "                                 : vec2(float(corner & 1), float(corner >> 1)) * 2.0 - 1.0;\n"
    "}\n";

}  // namespace

std::string minMaxPyramidName(const std::string& textureParameter) { return "vd_MinMax_" + textureParameter; }

const float kOctagonCorners[16] = {1.0f,         0.41421356f, 0.41421356f, 1.0f,        1.0f,  -0.41421356f,
                                   -0.41421356f, 1.0f,        0.41421356f, -1.0f,       -1.0f, 0.41421356f,
                                   -0.41421356f, -1.0f,       -1.0f,       -0.41421356f};

std::string builtIns(const platformeffect::Effect& effect, platformeffect::StageKind kind) {
    std::string text = kBuiltIns;
    if (kind == platformeffect::StageKind::Vertex) {
        text += kVertexBuiltIns;
    }
    for (const platformeffect::Parameter& parameter : effect.parameters) {
        if (parameter.type == platformeffect::ParameterType::Texture2D) {
            text += "uniform sampler2D " + minMaxPyramidName(parameter.name) + ";\n";
        }
    }
    return text;
}

}  // namespace glplatform
