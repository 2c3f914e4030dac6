#include "platform/effect/glsl_weigher.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/effect/glsl_words.h"

namespace platformeffect {

namespace {

// Words whose compiling costs far more than a plain token's 0.09 ms (compile,
// link and the first draw's machine code, Mesa 22 llvmpipe, four-component
// arguments, 50 calls a stage): the weight is the measured cost per call
// over that, rounded up. Loops weigh what unrolling makes of a small body.
struct CostlyWord {
    std::string_view word;
    std::uint64_t weight;
};

constexpr CostlyWord kCostlyWords[] = {
    {"atan", 2048},
    {"pow", 1024},
    {"inverse", 1024},
    {"tan", 768},
    {"asinh", 512},
    {"acosh", 512},
    {"atanh", 512},
    {"sinh", 320},
    {"cosh", 320},
    {"tanh", 320},
    {"sin", 256},
    {"cos", 256},
    {"asin", 256},
    {"acos", 256},
    {"log", 192},
    {"log2", 192},
    {"exp", 128},
    {"exp2", 128},
    {"texture", 160},
    {"texelFetch", 160},
    {"textureLod", 160},
    {"textureGrad", 160},
    {"textureOffset", 160},
    {"texelFetchOffset", 160},
    {"textureProj", 160},
    {"textureProjLod", 160},
    {"textureLodOffset", 160},
    {"textureGradOffset", 160},
    {"textureProjOffset", 160},
    {"textureProjGrad", 160},
    {"textureGather", 160},
    {"textureGatherOffset", 160},
    {"determinant", 128},
    {"fwidth", 96},
    {"dFdx", 96},
    {"dFdy", 96},
    {"mod", 96},
    {"refract", 96},
    {"outerProduct", 64},
    {"for", 128},
    {"while", 128},
    {"do", 128},
    {"%", 96},
    {"%=", 96},
    {"/", 32},
    {"/=", 32},
};

// A matrix costs about eight times its components per use (a product of two
// 4 x 4 matrices, 23 ms, against 0.1 ms for a product of vectors).
constexpr std::uint64_t kMatrixWeightPerComponent = 8;

std::uint64_t costOfWord(std::string_view word) {
    for (const CostlyWord& costly : kCostlyWords) {
        if (costly.word == word) {
            return costly.weight;
        }
    }
    return 1;
}

}  // namespace

std::uint64_t tokenWeight(const GlslToken& token, const GlslScope& scope) {
    if (token.kind == GlslTokenKind::Symbol) {
        return costOfWord(token.text);
    }
    if (token.kind != GlslTokenKind::Identifier) {
        return 1;
    }
    int components = matrixComponents(token.text);
    if (components == 0) {
        auto known = scope.matrices.find(std::string(token.text));
        components = known == scope.matrices.end() ? 0 : known->second;
    }
    if (components > 0) {
        return kMatrixWeightPerComponent * static_cast<std::uint64_t>(components);
    }
    return costOfWord(token.text);
}

std::uint64_t stageWeight(const std::vector<const GlslBlock*>& blocks, std::uint64_t limit) {
    // Every function of the stage, by name; overloads share a name and the
    // heaviest one stands for all.
    std::vector<const GlslFunction*> functions;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName;
    std::uint64_t total = 0;
    for (const GlslBlock* block : blocks) {
        total = addWeights(total, block->topLevelWeight);
        for (const GlslFunction& function : block->functions) {
            byName[function.name].push_back(functions.size());
            functions.push_back(&function);
        }
    }

    // Each function's weight with its calls expanded, depth first without
    // recursion (a hostile chain of calls is as deep as the file is long).
    // A call back into a function being expanded is recursion, which GLSL
    // refuses; it adds nothing here.
    enum State : unsigned char { Unvisited, Open, Done };
    std::vector<State> state(functions.size(), Unvisited);
    std::vector<std::uint64_t> weight(functions.size(), 0);
    struct Frame {
        std::size_t function;
        std::size_t call;
    };
    std::vector<Frame> stack;
    for (std::size_t root = 0; root < functions.size(); ++root) {
        if (state[root] != Unvisited) {
            continue;
        }
        stack.push_back({root, 0});
        state[root] = Open;
        weight[root] = functions[root]->ownWeight;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const GlslFunction& function = *functions[frame.function];
            if (frame.call == function.calls.size()) {
                state[frame.function] = Done;
                stack.pop_back();
                continue;
            }
            auto callees = byName.find(function.calls[frame.call]);
            if (callees == byName.end()) {
                ++frame.call;  // a built-in function or a constructor
                continue;
            }
            bool descended = false;
            for (std::size_t callee : callees->second) {
                if (state[callee] == Unvisited) {
                    state[callee] = Open;
                    weight[callee] = functions[callee]->ownWeight;
                    stack.push_back({callee, 0});
                    descended = true;
                    break;
                }
            }
            if (descended) {
                continue;
            }
            std::uint64_t heaviest = 0;
            for (std::size_t callee : callees->second) {
                if (state[callee] == Done) {
                    heaviest = std::max(heaviest, weight[callee]);
                }
            }
            weight[frame.function] = std::min(addWeights(weight[frame.function], heaviest), limit + 1);
            ++frame.call;
        }
    }
    for (std::uint64_t w : weight) {
        total = addWeights(total, w);
    }
    return std::min(total, limit + 1);
}

}  // namespace platformeffect
