/*
 * Holds the process-wide options in two plain file-scope variables. Setters overwrite them and
 * getters return them as they stand; the override starts empty and culling starts on.
 */
#include "platform/gl/platform_options.h"

namespace glplatform {

namespace {

std::optional<int> g_swapIntervalOverride;
bool g_effectCulling = true;

}  // namespace

void setSwapIntervalOverride(int interval) { g_swapIntervalOverride = interval; }

void clearSwapIntervalOverride() { g_swapIntervalOverride.reset(); }

std::optional<int> swapIntervalOverride() { return g_swapIntervalOverride; }

void setEffectCulling(bool enabled) { g_effectCulling = enabled; }

bool effectCulling() { return g_effectCulling; }

}  // namespace glplatform
