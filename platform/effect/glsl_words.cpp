/*
 * Answers questions about GLSL words for the checker: whether a name is reserved, and how many
 * components a built-in type or matrix constructor has. isGlslReservedWord looks names up in one
 * fixed list. builtInTypeComponents parses type names by their prefix and digits, and
 * matrixComponents narrows that to matrices.
 */
#include "platform/effect/glsl_words.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace platformeffect {

namespace {

// The trackers never take a name on this list as a call or as a structure's name, so constructors
// such as vec4(...) and keywords such as if and for, when followed by "(", are left out.
constexpr std::string_view kReservedWords[] = {
    // Keywords.
    "attribute", "const", "uniform", "varying", "buffer", "shared", "coherent", "volatile", "restrict", "readonly",
    "writeonly", "atomic_uint", "layout", "centroid", "flat", "smooth", "noperspective", "patch", "sample", "invariant",
    "precise", "break", "continue", "do", "for", "while", "switch", "case", "default", "if", "else", "subroutine", "in",
    "out", "inout", "int", "void", "bool", "true", "false", "float", "double", "discard", "return", "vec2", "vec3",
    "vec4", "ivec2", "ivec3", "ivec4", "bvec2", "bvec3", "bvec4", "uint", "uvec2", "uvec3", "uvec4", "dvec2", "dvec3",
    "dvec4", "mat2", "mat3", "mat4", "mat2x2", "mat2x3", "mat2x4", "mat3x2", "mat3x3", "mat3x4", "mat4x2", "mat4x3",
    "mat4x4", "dmat2", "dmat3", "dmat4", "dmat2x2", "dmat2x3", "dmat2x4", "dmat3x2", "dmat3x3", "dmat3x4", "dmat4x2",
    "dmat4x3", "dmat4x4", "lowp", "mediump", "highp", "precision", "sampler1D", "sampler1DShadow", "sampler1DArray",
    "sampler1DArrayShadow", "isampler1D", "isampler1DArray", "usampler1D", "usampler1DArray", "sampler2D",
    "sampler2DShadow", "sampler2DArray", "sampler2DArrayShadow", "isampler2D", "isampler2DArray", "usampler2D",
    "usampler2DArray", "sampler2DRect", "sampler2DRectShadow", "isampler2DRect", "usampler2DRect", "sampler2DMS",
    "isampler2DMS", "usampler2DMS", "sampler2DMSArray", "isampler2DMSArray", "usampler2DMSArray", "sampler3D",
    "isampler3D", "usampler3D", "samplerCube", "samplerCubeShadow", "isamplerCube", "usamplerCube", "samplerCubeArray",
    "samplerCubeArrayShadow", "isamplerCubeArray", "usamplerCubeArray", "samplerBuffer", "isamplerBuffer",
    "usamplerBuffer", "image1D", "iimage1D", "uimage1D", "image1DArray", "iimage1DArray", "uimage1DArray", "image2D",
    "iimage2D", "uimage2D", "image2DArray", "iimage2DArray", "uimage2DArray", "image2DRect", "iimage2DRect",
    "uimage2DRect", "image2DMS", "iimage2DMS", "uimage2DMS", "image2DMSArray", "iimage2DMSArray", "uimage2DMSArray",
    "image3D", "iimage3D", "uimage3D", "imageCube", "iimageCube", "uimageCube", "imageCubeArray", "iimageCubeArray",
    "uimageCubeArray", "imageBuffer", "iimageBuffer", "uimageBuffer", "struct",
    // Keywords of GLSL for Vulkan, which desktop compilers may reserve too.
    "texture1D", "texture1DArray", "itexture1D", "itexture1DArray", "utexture1D", "utexture1DArray", "texture2D",
    "texture2DArray", "itexture2D", "itexture2DArray", "utexture2D", "utexture2DArray", "texture2DRect",
    "itexture2DRect", "utexture2DRect", "texture2DMS", "itexture2DMS", "utexture2DMS", "texture2DMSArray",
    "itexture2DMSArray", "utexture2DMSArray", "texture3D", "itexture3D", "utexture3D", "textureCube", "itextureCube",
    "utextureCube", "textureCubeArray", "itextureCubeArray", "utextureCubeArray", "textureBuffer", "itextureBuffer",
    "utextureBuffer", "sampler", "samplerShadow", "subpassInput", "isubpassInput", "usubpassInput", "subpassInputMS",
    "isubpassInputMS", "usubpassInputMS",
    // Reserved for future use.
    "common", "partition", "active", "asm", "class", "union", "enum", "typedef", "template", "this", "resource", "goto",
    "inline", "noinline", "public", "static", "extern", "external", "interface", "long", "short", "half", "fixed",
    "unsigned", "superp", "input", "output", "hvec2", "hvec3", "hvec4", "fvec2", "fvec3", "fvec4", "sampler3DRect",
    "filter", "sizeof", "cast", "namespace", "using", "packed", "row_major",
    // The entry point: a parameter of that name hides it.
    "main"};

// substr clamps to the string's end, so a shorter s simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool isGlslReservedWord(std::string_view name) {
    // Built once on first use; the views point into the literals of kReservedWords, which last for
    // the whole program.
    static const std::unordered_set<std::string_view> words(std::begin(kReservedWords), std::end(kReservedWords));
    return words.count(name) != 0;
}

// Counts scalar components, with a double counting as two: 0 for void, 1 for scalars, samplers and
// images, and -1 for any other word.
int builtInTypeComponents(std::string_view word) {
    if (word == "void") {
        return 0;
    }
    if (word == "float" || word == "int" || word == "uint" || word == "bool" || word == "atomic_uint") {
        return 1;
    }
    if (word == "double") {
        return 2;
    }
    for (std::string_view prefix : {"sampler", "isampler", "usampler", "image", "iimage", "uimage"}) {
        // The bare prefix ("sampler", "image") is not a type; any longer word with one of these
        // prefixes counts as one, whatever follows.
        if (startsWith(word, prefix) && word.size() > prefix.size()) {
            return 1;
        }
    }
    std::string_view rest = word;
    int scale = 1;
    // One leading i, u, b or d is stripped; d doubles every component, so "dvec3" gives 2 × 3 = 6.
    if (!rest.empty() && (rest[0] == 'i' || rest[0] == 'u' || rest[0] == 'b' || rest[0] == 'd')) {
        scale = rest[0] == 'd' ? 2 : 1;
        rest.remove_prefix(1);
    }
    auto digit = [](char c) {
        // Only sizes 2 to 4 are valid; 0 marks anything else, so "vec5" falls through.
        return c >= '2' && c <= '4' ? c - '0' : 0;
    };
    if (startsWith(rest, "vec") && rest.size() == 4 && digit(rest[3]) != 0) {
        return scale * digit(rest[3]);
    }
    // Matrices exist only in float and double, so "imat2" or "bmat3" falls through to -1, while
    // "dmat2" gives 2 × 2 × 2 = 8.
    if (word[0] != 'i' && word[0] != 'u' && word[0] != 'b' && startsWith(rest, "mat")) {
        if (rest.size() == 4 && digit(rest[3]) != 0) {
            return scale * digit(rest[3]) * digit(rest[3]);
        }
        // Columns by rows: "mat2x4" gives 2 × 4 = 8.
        if (rest.size() == 6 && rest[4] == 'x' && digit(rest[3]) != 0 && digit(rest[5]) != 0) {
            return scale * digit(rest[3]) * digit(rest[5]);
        }
    }
    return -1;
}

int matrixComponents(std::string_view word) {
    // The d is stripped only to test the prefix; the full word goes to builtInTypeComponents, so a
    // user name such as "material" yields -1 there and 0 here.
    std::string_view rest = word.substr(0, 1) == "d" ? word.substr(1) : word;
    return rest.substr(0, 3) == "mat" ? std::max(0, builtInTypeComponents(word)) : 0;
}

}  // namespace platformeffect
