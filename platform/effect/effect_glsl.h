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
//     hundred times more (see kCostlyWords in glsl_weigher.cpp).
// So a block may not define macros, array sizes must be constants the loader
// can evaluate, and every stage is weighed before it is compiled.
//
// The checker is not a GLSL parser: what it cannot tell apart it counts, so
// that a weight is never below what the compiler sees. Its parts: the lexer
// (glsl_lexer.h), the constant evaluator (glsl_constant_evaluator.h), three
// trackers that each follow one thing over a block's tokens (functions and
// calls, braces and structures, declarations), the weight owners the
// tokens' weights go to (glsl_weight_owners.h) and the weigher
// (glsl_weigher.h).
#pragma once

#include "platform/effect/effect_text.h"
#include "platform/effect/glsl_block.h"
#include "platform/effect/glsl_weigher.h"
#include "platform/effect/glsl_weight.h"
#include "platform/effect/glsl_words.h"

namespace platformeffect {

// Checks a block's text (its preprocessing directives, line continuations
// and array sizes) and measures it; scope gains its top-level constants and
// structures. Errors carry file lines.
bool scanGlsl(const Source& block, GlslScope& scope, GlslBlock& measured, Error& error);

}  // namespace platformeffect
