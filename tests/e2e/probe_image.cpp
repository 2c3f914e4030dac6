// A captured picture's pixels and its PPM file; apart from the X probe so
// that the judging of frames (frame_analysis.h) also builds where there is
// no X, for the Windows tests.
#include <cstdio>

#include "tests/e2e/x11_probe.h"

namespace xprobe {

Image::Pixel Image::at(int x, int y) const {
    const std::size_t offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
    return Pixel{rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

bool Image::savePpm(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace xprobe
