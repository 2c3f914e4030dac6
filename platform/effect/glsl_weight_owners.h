// Where the weight of each token and the values of each array go while a
// block is scanned: the top level, the header of a function being read (its
// parameters), or the body of the function being defined.
#pragma once

#include <cstdint>

#include "platform/effect/glsl_weight.h"

namespace platformeffect {

struct WeightOwner {
    std::uint64_t tokens = 0;
    std::uint64_t elements = 0;

    std::uint64_t weight() const { return addWeights(tokens, elementsToWeight(elements)); }
};

class GlslWeightOwners {
public:
    enum class Place { Top, Header, Body };

    WeightOwner& at(Place place) { return place == Place::Body ? body_ : place == Place::Header ? header_ : top_; }

    // "(" after a name at the top level: a function's header may start, and
    // the parenthesis, already counted at the top level, moves into it.
    void openHeader() {
        header_ = WeightOwner();
        header_.tokens = 1;
        top_.tokens -= 1;
    }
    // "{" after a header: a function body. The header's parameters are
    // copied for every call, so they weigh with the body, as the brace does.
    void openBody() {
        body_ = header_;
        body_.tokens = addWeights(body_.tokens, 1);
        top_.tokens -= 1;
        header_ = WeightOwner();
    }
    // The header was a prototype or a layout qualifier: its tokens stay at
    // the top level.
    void dropHeader() {
        top_.tokens = addWeights(top_.tokens, header_.tokens);
        header_ = WeightOwner();
    }

    std::uint64_t bodyWeight() const { return body_.weight(); }
    std::uint64_t topWeight() const { return top_.weight(); }

private:
    WeightOwner top_;
    WeightOwner header_;
    WeightOwner body_;
};

}  // namespace platformeffect
