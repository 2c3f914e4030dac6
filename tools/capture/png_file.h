// Eight-bit RGB pictures as PNG files, through libpng's simplified API.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;  // R, G, B per pixel, top row first
};

// False with a message in `error` when the file cannot be written; what
// was at the path before is then left as it was (picture_file.h).
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

// Any PNG, converted to 8-bit RGB (alpha dropped against black).
bool readPng(const std::string& path, RgbImage& image, std::string& error);

// The RGB part of top-first RGBA pixels.
RgbImage rgbFromRgba(const std::vector<std::uint8_t>& rgba, unsigned width, unsigned height);
