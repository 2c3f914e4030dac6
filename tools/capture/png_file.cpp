#include "tools/capture/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        error = "no picture to write to '" + path + "'";
        return false;
    }
    // The file is opened here, not by libpng, so that the reason for a
    // failure is the system's own.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    bool written = png_image_write_to_stdio(&png, file, 0, image.pixels.data(), 0, nullptr) != 0;
    if (!written) {
        error = "cannot write '" + path + "': " + png.message;
    }
    if (std::fclose(file) != 0 && written) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        written = false;
    }
    png_image_free(&png);
    if (!written) {
        std::remove(path.c_str());
    }
    return written;
}

bool readPng(const std::string& path, RgbImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = "cannot read '" + path + "': " + png.message;
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    png_color black = {0, 0, 0};
    if (png_image_finish_read(&png, &black, image.pixels.data(), 0, nullptr) == 0) {
        error = "cannot read '" + path + "': " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

RgbImage rgbFromRgba(const std::vector<std::uint8_t>& rgba, unsigned width, unsigned height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    image.pixels.resize(count * 3);
    for (std::size_t i = 0; i < count && i * 4 + 3 < rgba.size(); ++i) {
        image.pixels[i * 3 + 0] = rgba[i * 4 + 0];
        image.pixels[i * 3 + 1] = rgba[i * 4 + 1];
        image.pixels[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return image;
}
