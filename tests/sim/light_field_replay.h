// An independent re-derivation of the lights' start state, written from the
// generation rules without calling the production code, so tests can compare
// the two and observe what the field itself does not keep: the draws and the
// retries each light took.
#pragma once

#include <cstdint>
#include <vector>

struct ReplayedLight {
    float position[3];
    float direction[3];  // the accepted direction draw, not normalised
    float speed;
    std::uint32_t color;
    int directionAttempts;  // three draws each
    int colorAttempts;      // three draws each
};

struct ReplayedField {
    std::vector<ReplayedLight> lights;
    int nextDraw;  // the value the generator returns after the whole field
};

// The generator's sequence from its start state.
class ReplayGenerator {
public:
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>(state_ >> 16 & 0x7FFF);
    }

private:
    std::uint32_t state_ = 1;
};

// Scale of a draw, as a 32-bit float, applied in double.
double replayDrawUnit();
double replaySpeedUnit();

float replayCoordinate(int draw);
float replayDirection(int draw);
float replaySpeed(int draw);

ReplayedField replayLightField(int lightCount);
