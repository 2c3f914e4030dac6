// Where the display tests find the capture tool, the effect and the
// reference pictures.
#pragma once

#include <cstdlib>
#include <string>

namespace tooltest {

inline std::string captureTool() { return VANDRETH_CAPTURE_PATH; }

// The source tree: ctest passes it in VANDRETH_SOURCE_DIR; the build's own
// is the fallback when the test binary is run by hand.
inline std::string sourceDirectory() {
    const char* given = std::getenv("VANDRETH_SOURCE_DIR");
    return given != nullptr && *given != '\0' ? given : VANDRETH_BUILD_SOURCE_DIR;
}

inline std::string effectFile() { return sourceDirectory() + "/effect/shader.bin"; }

}  // namespace tooltest
