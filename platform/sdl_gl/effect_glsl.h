// The GLSL of an effect's blocks as the loader sees it before the driver
// does: which preprocessing a block may use, which names a parameter may not
// take, and what compiling a stage costs. Pure code, like effect_file.h, so
// that the fuzzer reaches it through the parser.
//
// Why the loader looks at GLSL at all: the driver's compiler is not built
// for hostile text. Measured with Mesa 22 (llvmpipe) on this project's
// machines:
//   - a macro doubled 39 levels deep (11 KB) grows the preprocessor by about
//     1 GB a second;
//   - a function doubled the same way (f1 calls f0 twice, f2 calls f1 twice,
//     ...) does the same in the inliner, and a chain of 4 000 functions that
//     each call the one before costs memory quadratic in the chain (Mesa
//     inlines every call into every function);
//   - an expression of 20 000 "+ 1.0" terms recurses about 19 000 levels and
//     overflows an 8 MB stack; 20 000 statements that each use the one
//     before overflow it too, once the optimiser grafts them into one tree;
//   - a local array of 10^8 floats takes 3 s and 1.6 GB;
//   - plain code costs about 12 us of compile and link and 800 bytes per
//     token, and the first draw with a stage compiles it again to machine
//     code at about 80 us per token.
// So a block may not define macros; array sizes must be constants the loader
// can evaluate; and every stage is weighed before it is compiled (see
// kMaxStageWeight).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl_gl/effect_file.h"

namespace effectfile {

// The weight of a stage is what the driver compiles for it: one per token of
// the common block, the stage and the parameters' declarations, one per 16
// array elements declared (an element costs about a fiftieth of a token in
// memory), with every call of a function of the effect counted as the
// weight of that function, calls included, since the compiler inlines them.
constexpr std::uint64_t kArrayElementsPerWeight = 16;
// One stage may weigh 4 096. The largest stage of the demo's effect weighs
// about 800; at 4 096 tokens of plain code a stage compiles in about 50 ms
// and its first draw takes about 0.3 s. Expressions can nest no deeper than
// half the weight, about 2 000 levels, which the compiler's stack holds
// many times over (see the compiler thread in d3dx_effect_gl.cpp).
constexpr std::uint64_t kMaxStageWeight = 8192;
// All stages of all passes together may weigh 16 384: the demo's effect
// weighs about 4 700; at the limit loading takes about 0.2 s and the first
// frame, drawing every pass of one technique, at most about 1.3 s more.
constexpr std::uint64_t kMaxEffectWeight = 32768;

// True for GLSL's keywords and reserved words, in every version this
// project compiles for (3.30 core, ES 3.00) and the later desktop versions,
// so that a name that works today does not break on another platform.
bool isGlslReservedWord(std::string_view name);

// What a block declares for the blocks compiled after it: the common
// block's integer constants and structures are seen by every stage.
struct GlslScope {
    struct Constant {
        std::string name;
        std::int64_t value;
        int depth;  // brace depth of the declaration
    };
    struct Structure {
        std::string name;
        std::uint64_t elements;  // array elements one value of it holds
    };
    std::vector<Constant> constants;  // latest last; a lookup searches back
    std::vector<Structure> structures;
    // Names declared with a matrix type, by components: they weigh more.
    std::unordered_map<std::string, int> matrices;
};

// A function defined in a block: its own weight, calls not expanded, and
// the names it calls (built-in functions and constructors included; they
// are not the effect's and weigh nothing more).
struct GlslFunction {
    std::string name;
    std::uint64_t ownWeight = 0;
    std::vector<std::string> calls;
};

struct GlslBlock {
    std::uint64_t topLevelWeight = 0;  // everything outside function bodies
    std::vector<GlslFunction> functions;
};

// Checks a block's text (its preprocessing directives, line continuations
// and array sizes) and measures it; scope gains its top-level constants and
// structures. Errors carry file lines.
bool scanGlsl(const Source& block, GlslScope& scope, GlslBlock& measured, Error& error);

// The weight of one stage compiled from these blocks, each function's calls
// expanded; anything above limit is reported as limit + 1.
std::uint64_t stageWeight(const std::vector<const GlslBlock*>& blocks, std::uint64_t limit);

}  // namespace effectfile
