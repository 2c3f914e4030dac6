// Pixels read back as RGBA bytes, as 0xAARRGGBB words: the form the device
// tests write their expected colours in (a D3DCOLOR's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

inline std::vector<std::uint32_t> argbFromRgba(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint32_t> pixels(rgba.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (std::uint32_t{rgba[i * 4 + 3]} << 24) | (std::uint32_t{rgba[i * 4]} << 16) |
                    (std::uint32_t{rgba[i * 4 + 1]} << 8) | rgba[i * 4 + 2];
    }
    return pixels;
}

}  // namespace testsupport
