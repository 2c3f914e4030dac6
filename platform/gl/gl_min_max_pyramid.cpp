#include "platform/gl/gl_min_max_pyramid.h"

#include <algorithm>
#include <string>

#include "platform/gl/gl_flavour.h"

namespace glplatform {

namespace {

// One triangle over the whole target, from the vertex number alone.
constexpr const char* kVertexStage =
    "void main() {\n"
    "    vec2 corner = vec2(float((gl_VertexID & 1) * 4), float((gl_VertexID & 2) * 2)) - 1.0;\n"
    "    gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";

// Each target texel takes the 2 x 2 texels under it; a last odd row or column
// reads its own texel twice. sourceSize is the part of the level below that
// covers the source: the texture's levels may be larger.
constexpr const char* kFragmentStage =
    "uniform highp sampler2D source;\n"
    "uniform ivec2 sourceSize;\n"
    "uniform bool firstLevel;\n"
    "layout(location = 0) out vec2 range;\n"
    "void main() {\n"
    "    ivec2 last = sourceSize - 1;\n"
    "    ivec2 texel = ivec2(gl_FragCoord.xy) * 2;\n"
    "    vec2 a = texelFetch(source, min(texel, last), 0).rg;\n"
    "    vec2 b = texelFetch(source, min(texel + ivec2(1, 0), last), 0).rg;\n"
    "    vec2 c = texelFetch(source, min(texel + ivec2(0, 1), last), 0).rg;\n"
    "    vec2 d = texelFetch(source, min(texel + ivec2(1, 1), last), 0).rg;\n"
    "    if (firstLevel) {\n"
    "        a.y = a.x;\n"
    "        b.y = b.x;\n"
    "        c.y = c.x;\n"
    "        d.y = d.x;\n"
    "    }\n"
    "    range = vec2(min(min(a.x, b.x), min(c.x, d.x)), max(max(a.y, b.y), max(c.y, d.y)));\n"
    "}\n";

constexpr const char* kPrecision = "precision highp float;\nprecision highp int;\n";

GLuint compileStage(GLenum type) {
    const std::string source =
        minMaxReductionSource(type == GL_VERTEX_SHADER, platformeffect::languagePrologue(flavour::shadingLanguage()));
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLsizei half(GLsizei size) { return (size + 1) / 2; }

GLsizei powerOfTwoAtLeast(GLsizei size) {
    GLsizei power = 1;
    while (power < size) {
        power *= 2;
    }
    return power;
}

}  // namespace

std::string minMaxReductionSource(bool vertexStage, const char* versionLine) {
    return std::string(versionLine) + kPrecision + (vertexStage ? kVertexStage : kFragmentStage);
}

void MinMaxPyramid::destroy() {
    glDeleteTextures(1, &id_);
    id_ = 0;
    built_ = false;
}

void MinMaxReduction::destroy() {
    glDeleteProgram(program_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    program_ = 0;
    framebuffer_ = 0;
    vertexArray_ = 0;
}

bool MinMaxReduction::createObjects() {
    GLuint vertex = compileStage(GL_VERTEX_SHADER);
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER);
    if (vertex != 0 && fragment != 0) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
        GLint linked = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        glDetachShader(program_, vertex);
        glDetachShader(program_, fragment);
        if (linked != GL_TRUE) {
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program_ == 0) {
        return false;
    }
    sourceLocation_ = glGetUniformLocation(program_, "source");
    firstLevelLocation_ = glGetUniformLocation(program_, "firstLevel");
    sourceSizeLocation_ = glGetUniformLocation(program_, "sourceSize");
    glGenFramebuffers(1, &framebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    return true;
}

bool MinMaxReduction::allocate(MinMaxPyramid& pyramid, GLsizei width, GLsizei height) {
    // Immutable storage: a mutable texture may be given new storage when its
    // base level moves, and the level being drawn to would then be lost.
    if (!flavour::hasTextureStorage()) {
        return false;
    }
    // GL halves level sizes rounding down, the pyramid rounding up: levels
    // of powers of two hold the pyramid's sizes at every level.
    const GLsizei levelWidth = powerOfTwoAtLeast(half(width));
    const GLsizei levelHeight = powerOfTwoAtLeast(half(height));
    GLint levels = 1;
    for (GLsizei size = std::max(levelWidth, levelHeight); size > 1; size /= 2) {
        ++levels;
    }
    glGenTextures(1, &pyramid.id_);
    glBindTexture(GL_TEXTURE_2D, pyramid.id_);
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RG32F, levelWidth, levelHeight);
    // Every level exists, so the texture is complete with a mipmapped filter
    // and texelFetch may read any level. Float textures are read texel for
    // texel: nothing filters them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The pyramid's own levels end at 1 x 1, possibly before the texture's.
    pyramid.levels_ = 1;
    for (GLsizei w = half(width), h = half(height); w > 1 || h > 1; w = half(w), h = half(h)) {
        ++pyramid.levels_;
    }
    pyramid.textureLevels_ = levels;
    return true;
}

bool MinMaxReduction::build(GLuint source, GLsizei width, GLsizei height, unsigned version, MinMaxPyramid& pyramid) {
    if (failed_ || width <= 0 || height <= 0) {
        return false;
    }
    if (program_ == 0 && !createObjects()) {
        failed_ = true;
        return false;
    }
    glActiveTexture(GL_TEXTURE0);
    if (pyramid.id_ == 0 && !allocate(pyramid, width, height)) {
        failed_ = true;
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    glBindVertexArray(vertexArray_);
    glUseProgram(program_);
    glUniform1i(sourceLocation_, 0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    GLsizei w = width;
    GLsizei h = height;
    for (GLint level = 0; level < pyramid.levels_; ++level) {
        glUniform2i(sourceSizeLocation_, w, h);
        w = half(w);
        h = half(h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pyramid.id_, level);
        if (level == 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // RG32F cannot be drawn to here: no pyramid, now or later.
            failed_ = true;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            return false;
        }
        if (level == 0) {
            glBindTexture(GL_TEXTURE_2D, source);
        } else {
            // Only the level below is in reach of the sampler while this one
            // is the target, so reading and writing never meet.
            glBindTexture(GL_TEXTURE_2D, pyramid.id_);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level - 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
        }
        glUniform1i(firstLevelLocation_, level == 0 ? 1 : 0);
        glViewport(0, 0, w, h);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindTexture(GL_TEXTURE_2D, pyramid.id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, pyramid.textureLevels_ - 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    pyramid.version_ = version;
    pyramid.built_ = true;
    return true;
}

}  // namespace glplatform
