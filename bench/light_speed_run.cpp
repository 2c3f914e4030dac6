// Steps the light field from its start state (a million steps unless a count
// is given) and prints the lights' mean and largest speed at the end, and how
// long the run took.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/light_field.h"
#include "sim/light_step.h"

namespace {

double speedOf(const LightVector& v) {
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z);
}

void printSpeeds(const char* when) {
    double sum = 0, largest = 0, smallest = INFINITY;
    for (const LightVector& v : g_lightVelocity) {
        const double speed = speedOf(v);
        sum += speed;
        largest = std::fmax(largest, speed);
        smallest = std::fmin(smallest, speed);
    }
    std::printf("%s: mean speed %.6f, max %.6f, min %.6f\n", when, sum / kLightCount, largest, smallest);
}

}  // namespace

int main(int argc, char** argv) {
    long steps = 1000000;
    if (argc > 1) {
        char* end = nullptr;
        steps = std::strtol(argv[1], &end, 10);
        if (*end != '\0' || steps < 0) {
            std::fprintf(stderr, "usage: %s [step count]\n", argv[0]);
            return 0;
        }
    }

    generateLightField();
    printSpeeds("start");

    const auto began = std::chrono::steady_clock::now();
    for (long step = 0; step < steps; ++step) {
        stepLights();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;

    char when[64];
    std::snprintf(when, sizeof when, "after %ld steps", steps);
    printSpeeds(when);
    std::printf("%ld steps in %.1f s (%.2f us per step)\n", steps, took.count(),
                steps > 0 ? took.count() * 1e6 / static_cast<double>(steps) : 0.0);
    return 0;
}
