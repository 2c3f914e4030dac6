/*
 * Builds the complete text that one stage is compiled from, always in the same order: the
 * language's prologue, the loader's macros and built-ins, one uniform per parameter, the common
 * block when present, and then the stage itself. Before each part, a #line directive resets the
 * compiler's source number and line counter. Compiler messages therefore name either the effect
 * file's own lines or the loader's text.
 */
#include "platform/effect/effect_stage_source.h"

namespace platformeffect {

namespace {

std::string lineDirective(int line, int source) {
    return "#line " + std::to_string(line) + " " + std::to_string(source) + "\n";
}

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
    // Reached only for a value outside the enumerators listed above.
    return "";
}

std::string stageSource(ShadingLanguage language, const std::string& macros, const std::string& builtIns,
                        const Effect& effect, const Source& stage) {
    std::string text = languagePrologue(language);
    text += lineDirective(1, kLoaderSource);
    text += macros;
    text += builtIns;
    // Each uniform on its parameter's own line of the file, so that a fault
    // in one is reported there.
    for (const Parameter& parameter : effect.parameters) {
        text += lineDirective(parameter.line, kEffectFileSource);
        text += "uniform ";
        text += glslTypeName(parameter.type);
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

}  // namespace platformeffect
