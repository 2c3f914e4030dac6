/*
 * Copies the four global light arrays into a snapshot and back, with sizes taken from the globals.
 * It also builds the start snapshot once per process: it generates the field, captures it, then
 * draws one more value to record where the generator continues.
 */
#include "light_field_snapshot.h"

#include <cstring>

void captureLightField(LightFieldSnapshot& snapshot) {
    std::memcpy(snapshot.position, g_lightPosition, sizeof g_lightPosition);
    std::memcpy(snapshot.velocity, g_lightVelocity, sizeof g_lightVelocity);
    std::memcpy(snapshot.volumes, g_lightVolumes, sizeof g_lightVolumes);
    std::memcpy(snapshot.markers, g_lightMarkers, sizeof g_lightMarkers);
}

void restoreLightField(const LightFieldSnapshot& snapshot) {
    std::memcpy(g_lightPosition, snapshot.position, sizeof g_lightPosition);
    std::memcpy(g_lightVelocity, snapshot.velocity, sizeof g_lightVelocity);
    std::memcpy(g_lightVolumes, snapshot.volumes, sizeof g_lightVolumes);
    std::memcpy(g_lightMarkers, snapshot.markers, sizeof g_lightMarkers);
}

const LightFieldSnapshot& generatedStartState() {
    static LightFieldSnapshot snapshot;
    // A static initialiser runs once, so generateLightField is called at most once however many
    // tests ask. Later calls return the same snapshot even if the globals have since been stepped.
    static const bool generated = [] {
        generateLightField();
        captureLightField(snapshot);
        snapshot.nextDraw = lightRand();
        return true;
    }();
    (void)generated;
    return snapshot;
}
