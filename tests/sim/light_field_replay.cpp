/*
 * Rebuilds the lights' start values from a local generator that starts at state 1. Each light
 * takes three coordinate draws, then direction draws in threes until the squared length exceeds
 * 0.001, then one speed draw, then colour draws in threes until the colour is bright enough. The
 * draw after the last light is kept as nextDraw. The unit helpers round their scale to float
 * first; the scaling is then done in double and narrowed to float once.
 */
#include "light_field_replay.h"

double replayDrawUnit() {
    // The step is rounded to float and only then widened, so the product uses that rounded step.
    const float unit = 2.0f / 32767.0f;
    return unit;
}

double replaySpeedUnit() {
    const float unit = 0.3f / 32767.0f;
    return unit;
}

float replayCoordinate(int draw) {
    // Draw 0 gives 8 × (0 - 1) = -8. The top draw, 32767, gives 8.
    return static_cast<float>(8.0 * (static_cast<double>(draw) * replayDrawUnit() - 1.0));
}

float replayDirection(int draw) { return static_cast<float>(static_cast<double>(draw) * replayDrawUnit() - 1.0); }

// Draw 0 gives exactly the 0.05 base. Higher draws add up to about 0.3 more.
float replaySpeed(int draw) {
    return static_cast<float>(static_cast<double>(draw) * replaySpeedUnit() + static_cast<double>(0.05f));
}

ReplayedField replayLightField(int lightCount) {
    ReplayGenerator generator;
    ReplayedField field;
    field.lights.resize(static_cast<std::size_t>(lightCount));
    for (ReplayedLight& light : field.lights) {
        for (float& coordinate : light.position) {
            coordinate = replayCoordinate(generator.next());
        }

        light.directionAttempts = 0;
        for (;;) {
            ++light.directionAttempts;
            double lengthSquared = 0.0;
            for (float& component : light.direction) {
                component = replayDirection(generator.next());
                lengthSquared += static_cast<double>(component) * component;
            }
            // Near-zero directions are rejected and all three components are drawn again. The
            // accepted vector is stored without normalising.
            if (lengthSquared > 0.001) {
                break;
            }
        }

        light.speed = replaySpeed(generator.next());

        light.colorAttempts = 0;
        for (;;) {
            ++light.colorAttempts;
            const std::uint32_t red = static_cast<std::uint32_t>(generator.next()) % 256;
            const std::uint32_t green = static_cast<std::uint32_t>(generator.next()) % 256;
            const std::uint32_t blue = static_cast<std::uint32_t>(generator.next()) % 256;
            // The sum of squares must reach 4096, which is 64². So (64, 0, 0) passes, and (36, 36,
            // 36), with a sum of 3888, does not.
            if (red * red + green * green + blue * blue >= 4096) {
                // This packs an opaque colour with red in bits 16 to 23, green in bits 8 to 15 and
                // blue in bits 0 to 7. Each part is below 256, so the additions never carry into a
                // neighbouring part.
                light.color = 0xFF000000u + (red << 16) + (green << 8) + blue;
                break;
            }
        }
    }
    // One more draw, so tests can check the production generator consumed the same number of
    // values.
    field.nextDraw = generator.next();
    return field;
}
