// One step of the lights' motion: walls, spheres, output to the vertex
// arrays, then the move.
#pragma once

// The velocity change each sphere adds per step to a light outside it.
constexpr float kSpherePull = 0.00002f;

// A light exactly at a sphere's centre is put on the surface straight above
// it (+y); a light inside a sphere with no usable direction of motion (at rest)
// is put on the surface and keeps its velocity. The state stays finite.
void stepLights();
