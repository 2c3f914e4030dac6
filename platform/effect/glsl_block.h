// What the GLSL checker learns from a block: what it declares for the
// blocks compiled after it, and what compiling it weighs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platformeffect {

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

}  // namespace platformeffect
