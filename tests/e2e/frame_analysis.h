// What a captured frame of the demo should show, worked out independently of
// the system's scene code: where the five spheres project on frame n, and
// whether the picture has each sphere's colour there and coloured light
// outside the spheres.
#pragma once

#include <array>

#include "tests/e2e/x11_probe.h"

namespace e2e {

constexpr int kSphereCount = 5;

struct ScreenDisc {
    float x;  // centre, in window pixels
    float y;
    float radius;  // the sphere's radius seen at its centre's distance
};

// The spheres on frame n (the first frame drawn is n = 1) of a 640 x 480 view.
std::array<ScreenDisc, kSphereCount> sphereDiscsOnFrame(int n);

// Of the pixels within reach × the projected radius of sphere s's projected
// centre on frame n, the share whose colour leans the way the sphere's does.
float sphereColourShare(const xprobe::Image& image, int n, int sphere, float reach = 0.3f);

struct FrameMatch {
    int frame = 0;           // the best frame number, 0 when none fits
    float weakestShare = 0;  // the lowest share, over most of each disc, of the five there
};

// The frame number in [1, lastFrame] that best explains the picture: the one
// whose projected spheres have their colours at their centres.
FrameMatch matchFrame(const xprobe::Image& image, int lastFrame);

// Pixels of smooth, saturated colour (lit wall, not a light's small marker)
// outside the spheres of frame n.
int litWallPixels(const xprobe::Image& image, int n);

// Whether the pixel is a neutral grey of at least the given brightness.
bool isGrey(const xprobe::Image::Pixel& pixel, int minimumBrightness);

}  // namespace e2e
