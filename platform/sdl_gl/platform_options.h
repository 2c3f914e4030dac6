// Process-wide settings of the SDL2 + OpenGL platform for tools that run the
// system without a person watching (the capture tool, benchmarks). The demo
// never sets them, so it runs exactly as its own calls ask.
#pragma once

#include <optional>

namespace glplatform {

// Every device created from now on uses this swap interval (0: no vsync,
// 1: wait for the retrace) whatever its PresentationInterval asks for.
void setSwapIntervalOverride(int interval);
// Back to the swap interval that PresentationInterval gives.
void clearSwapIntervalOverride();
// The override in force, if any.
std::optional<int> swapIntervalOverride();

// When true, MessageBoxA shows no box: it writes the text to standard error
// and returns at once as if OK had been pressed, so that an unattended run
// cannot wait forever on a modal box. Off by default.
void setMessageBoxesToStandardError(bool enabled);
bool messageBoxesToStandardError();

}  // namespace glplatform
