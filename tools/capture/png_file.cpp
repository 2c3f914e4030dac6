/*
 * Saves an RgbImage as a PNG file, reads any PNG back as 8-bit RGB, and copies the colour channels
 * out of an RGBA buffer, all through libpng's simplified API. writePng never writes the path
 * directly: it encodes into the stream of a PictureFile, and only that file's finish puts the
 * result at the path. readPng lets libpng convert whatever the file holds to RGB.
 */
#include "tools/capture/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/capture/picture_file.h"

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    // The buffer must hold exactly three bytes per pixel. For example, 640 x 480 needs 921600
    // bytes; any other size would let libpng read past the buffer or leave rows short.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        error = "no picture to write to '" + path + "'";
        return false;
    }
    PictureFile file;
    if (!file.open(path, error)) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that rows follow each other with no gap, width * 3 bytes
    // apart.
    const bool encoded = png_image_write_to_stdio(&png, file.stream(), 0, image.pixels.data(), 0, nullptr) != 0;
    // errno is saved at once, before ferror and the building of the message can change it.
    const int writeErrno = errno;
    if (!encoded) {
        // A failed write says why in the system's words (a full disk, a
        // size limit); libpng's own message only says that it failed.
        error = "cannot write '" + path +
                "': " + (std::ferror(file.stream()) != 0 ? std::strerror(writeErrno) : std::string(png.message));
    }
    png_image_free(&png);
    // An unfinished file is dropped with its temporary name: what was at
    // the path before stays.
    return encoded && file.finish(error);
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
    // This is set after begin_read so that libpng converts the file's own format to RGB.
    // PNG_IMAGE_SIZE then counts 3 bytes per pixel: a 4 x 2 picture takes 24 bytes.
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
    // The loop stops when either the pixel count or the RGBA buffer runs out. For example, a 2 x 2
    // image with 8 RGBA bytes copies pixels 0 and 1 (bytes 3 and 7 exist), stops at pixel 2 (byte
    // 11 does not), and leaves pixels 2 and 3 at the zero that resize gave them.
    for (std::size_t i = 0; i < count && i * 4 + 3 < rgba.size(); ++i) {
        image.pixels[i * 3 + 0] = rgba[i * 4 + 0];
        image.pixels[i * 3 + 1] = rgba[i * 4 + 1];
        image.pixels[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return image;
}
