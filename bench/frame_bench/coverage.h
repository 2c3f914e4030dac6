// How many pixels the light volumes could and do light, worked out on the
// CPU from the float buffer (each pixel's view-space distance in front of the
// eye) and the lights' spheres, for comparing with what the GPU rasterises.
#pragma once

#include <vector>

#include "platform/api/d3dx9_api.h"
#include "sim/scene_vertex.h"

struct LightCoverage {
    unsigned long long silhouettePixels = 0;  // pixels whose ray meets a light's sphere, summed over lights
    unsigned long long litPixels = 0;         // pixels whose surface lies inside a light's sphere
    // Silhouette pixels whose surface lies nearer than the plane through the
    // sphere's far side, facing the eye, but outside the sphere: in front of
    // it, or behind its surface yet short of that plane.
    unsigned long long inFrontPixels = 0;
    unsigned long long behindPixels = 0;
    unsigned lightsOnScreen = 0;                        // lights with at least one silhouette pixel
    unsigned lightsLighting = 0;                        // lights with at least one lit pixel
    unsigned long long silhouettePixelsOfLighting = 0;  // silhouette pixels of those lights alone
};

// lights: centre in x, y, z and diameter in w (box coordinates); worldView
// and projection: the frame's camera; depth: width × height distances, top
// row first, as the lighting pass reads them. A distance short of
// `nearestSurface` marks a pixel nothing was drawn on.
LightCoverage measureLightCoverage(const std::vector<SceneVertex>& lights, const D3DXMATRIX& worldView,
                                   const D3DXMATRIX& projection, const std::vector<float>& depth, UINT width,
                                   UINT height, float nearestSurface);
