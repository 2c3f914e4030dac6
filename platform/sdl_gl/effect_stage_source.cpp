#include "platform/sdl_gl/effect_stage_source.h"

namespace glplatform {

namespace {

std::string lineDirective(int line, int source) {
    return "#line " + std::to_string(line) + " " + std::to_string(source) + "\n";
}

// What the device gives every stage; "vd_" names are reserved for it.
constexpr const char* kBuiltIns =
    "uniform vec2 vd_TargetSize;\n"
    "uniform bool vd_PointSprite;\n"
    "vec4 vd_toGlClip(vec4 p) { return vec4(p.xy, 2.0 * p.z - p.w, p.w); }\n";

}  // namespace

const char* languagePrologue(ShadingLanguage language) {
    switch (language) {
    case ShadingLanguage::Glsl330Core:
        return "#version 330 core\n";
    case ShadingLanguage::GlslEs300:
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n";
    }
    return "";
}

std::string stageSource(ShadingLanguage language, const effectfile::Effect& effect, const std::string& macros,
                        const effectfile::Source& stage) {
    std::string text = languagePrologue(language);
    text += lineDirective(1, kLoaderSource);
    text += macros;
    text += kBuiltIns;
    // Each uniform on its parameter's own line of the file, so that a fault
    // in one is reported there.
    for (const effectfile::Parameter& parameter : effect.parameters) {
        text += lineDirective(parameter.line, kEffectFileSource);
        text += "uniform ";
        text += effectfile::glslTypeName(parameter.type);
        text += ' ';
        text += parameter.name;
        text += ";\n";
    }
    if (effect.common.present) {
        text += lineDirective(effect.common.firstLine, kEffectFileSource);
        text += effect.common.text;
    }
    text += lineDirective(stage.firstLine, kEffectFileSource);
    text += stage.text;
    return text;
}

}  // namespace glplatform
