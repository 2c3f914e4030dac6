// The lights' start state, generated once per process and kept, so tests in
// one executable can each begin from it whether they run in one process or
// one process each.
#pragma once

#include "sim/light_field.h"

struct LightFieldSnapshot {
    LightVector position[kLightCount];
    LightVector velocity[kLightCount];
    SceneVertex volumes[kLightCount];
    SceneVertex markers[kLightCount];
    int nextDraw;  // the generator's next value once the field is generated
};

// Generates the field on first use (the only call to generateLightField in
// the process) and returns the state it produced.
const LightFieldSnapshot& generatedStartState();

void captureLightField(LightFieldSnapshot& snapshot);
void restoreLightField(const LightFieldSnapshot& snapshot);
