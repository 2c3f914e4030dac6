// One step of the lights' motion: walls, spheres, output to the vertex
// arrays, then the move.
#pragma once

// The velocity change each sphere adds per step to a light outside it.
constexpr float kSpherePull = 0.00002f;

void stepLights();
