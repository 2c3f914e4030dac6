// The GLSL of an effect's blocks as the loader sees it before the driver
// does: which preprocessing a block may use, which names a parameter may not
// take, and what compiling a stage costs. Pure code, like effect_file.h, so
// that the fuzzer reaches it through the parser.
//
// Why the loader looks at GLSL at all: the driver's compiler is not built
// for hostile text. Measured with Mesa 22 (llvmpipe, the software driver of
// this project's machines):
//   - a macro doubled 39 levels deep (11 KB) grows the preprocessor by about
//     1 GB a second;
//   - a function doubled the same way (f1 calls f0 twice, f2 calls f1 twice,
//     ...) does the same in the inliner, and 4 000 functions that each call
//     the one before take memory quadratic in their number, since every call
//     is inlined into every function;
//   - an expression of 20 000 "+ 1.0" terms recurses about 19 000 levels and
//     overflows an 8 MB stack, and so do 6 000 statements that each use the
//     one before, once the optimiser grafts them into one tree;
//   - a local array of 8 192 floats read at a variable index takes 24 s and
//     340 MB at the first draw, one of 10^8 floats 1.6 GB;
//   - plain code costs about 0.09 ms a token (12 us to compile and link, the
//     rest for the machine code of the first draw), but some words cost a
//     hundred times more (see kCostlyWords in effect_glsl.cpp).
// So a block may not define macros, array sizes must be constants the loader
// can evaluate, and every stage is weighed before it is compiled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/effect/effect_file.h"

namespace effectfile {

// The weight of a stage stands for what compiling it costs, in plain tokens:
// one a token of the common block, the stage and the parameters'
// declarations; more for costly words and matrices (effect_glsl.cpp); 16 a
// value of an array (about 1.5 ms each); and every call of one of the
// effect's functions weighs that function, calls included, since the
// compiler inlines them.
constexpr std::uint64_t kWeightPerArrayValue = 16;
// One stage may weigh 8 192: the heaviest stage of the demo's effect weighs
// about 2 700. Expressions then nest at most about 4 100 levels (two tokens a
// level), which the compiler's thread has stack for (d3dx_effect_gl.cpp),
// and no array holds more than 512 values.
constexpr std::uint64_t kMaxStageWeight = 8192;
// All stages of all passes together may weigh 24 576, about twice the demo's
// effect (13 600). Measured in one run of bench/effect_load_bench, the
// heaviest effect of each kind that the limits let through loads and draws
// its first frame in at most about four times the demo effect's time (1.8 s
// against 0.42 s, for four-component vector code), where 64 techniques of 64
// passes with a 600 KB common block took 17 to 40 s before.
constexpr std::uint64_t kMaxEffectWeight = 24576;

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
