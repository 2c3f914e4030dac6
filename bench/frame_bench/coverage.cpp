/*
 * Counts on the CPU how the lights' spheres meet the surfaces drawn in a frame. First it builds
 * one view-space ray per pixel from the inverse projection. Then, for each light, it projects the
 * eight corners of the sphere's box to get a pixel rectangle. Inside that rectangle it solves the
 * ray–sphere quadratic per pixel and sorts the stored distance as in front of, inside, or behind
 * the sphere. All lights' counts are summed into one LightCoverage.
 */
#include "bench/frame_bench/coverage.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vec3 {
    float x, y, z;
};

// p × M for the point (p, 1), row-vector convention; w is returned apart.
Vec3 transformPoint(const Vec3& p, const D3DXMATRIX& m, float* w = nullptr) {
    const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    // w is worked out only when a pointer is passed, and both the ray setup and the corner
    // projection divide by it.
    if (w != nullptr) {
        *w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    }
    return {x, y, z};
}

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

LightCoverage measureLightCoverage(const std::vector<SceneVertex>& lights, const D3DXMATRIX& worldView,
                                   const D3DXMATRIX& projection, const std::vector<float>& depth, UINT width,
                                   UINT height, float nearestSurface) {
    LightCoverage coverage;
    D3DXMATRIX inverseProjection{};
    // A projection with no inverse, or a depth buffer whose size is not width × height, gives an
    // all-zero result.
    if (D3DXMatrixInverse(&inverseProjection, nullptr, &projection) == nullptr ||
        depth.size() != static_cast<std::size_t>(width) * height) {
        return coverage;
    }
    // Each pixel centre's view-space ray, scaled to z = -1, as the lighting
    // pass forms it: a surface at distance d lies at ray × d.
    std::vector<Vec3> rays(depth.size());
    for (UINT row = 0; row < height; ++row) {
        // Row 0 is the top of the image: for a height of 480, row 0's centre gives ndcY = 1 -
        // 1/480 ≈ 0.998, and the last row gives about -0.998.
        const float ndcY = 1.0f - 2.0f * (static_cast<float>(row) + 0.5f) / static_cast<float>(height);
        for (UINT column = 0; column < width; ++column) {
            const float ndcX = 2.0f * (static_cast<float>(column) + 0.5f) / static_cast<float>(width) - 1.0f;
            float w = 1.0f;
            // This is the pixel's point on the near plane (NDC z = 0), taken back to view space.
            // Dividing by its distance -z/w scales the ray so that its z is -1.
            const Vec3 nearPoint = transformPoint({ndcX, ndcY, 0.0f}, inverseProjection, &w);
            const float scale = 1.0f / -(nearPoint.z / w);
            rays[static_cast<std::size_t>(row) * width + column] = {nearPoint.x / w * scale, nearPoint.y / w * scale,
                                                                    -1.0f};
        }
    }

    for (const SceneVertex& light : lights) {
        const Vec3 centre = transformPoint({light.x, light.y, light.z}, worldView);
        // w holds the diameter, so a w of 2 gives a radius of 1; lights with no positive diameter
        // are skipped below.
        const float radius = 0.5f * light.w;
        if (radius <= 0.0f || centre.z + radius >= 0.0f) {
            continue;  // not wholly in front of the eye: none here is
        }
        // Screen bounds of the sphere's box, in pixels.
        float left = static_cast<float>(width);
        float right = 0.0f;
        float top = static_cast<float>(height);
        float bottom = 0.0f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = {centre.x + ((corner & 1) ? radius : -radius), centre.y + ((corner & 2) ? radius : -radius),
                            centre.z + ((corner & 4) ? radius : -radius)};
            float w = 1.0f;
            const Vec3 clip = transformPoint(p, projection, &w);
            const float x = (clip.x / w + 1.0f) * 0.5f * static_cast<float>(width);
            const float y = (1.0f - clip.y / w) * 0.5f * static_cast<float>(height);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        // floor and ceil widen the box to whole pixels, and the clamps keep it inside the buffer.
        // A box wholly off screen leaves first past last, so the loops below run zero times.
        const long firstColumn = std::max(0L, static_cast<long>(std::floor(left)));
        const long lastColumn = std::min(static_cast<long>(width) - 1, static_cast<long>(std::ceil(right)));
        const long firstRow = std::max(0L, static_cast<long>(std::floor(top)));
        const long lastRow = std::min(static_cast<long>(height) - 1, static_cast<long>(std::ceil(bottom)));

        const float radius2 = radius * radius;
        // This is the plane through the sphere's far side, as a distance in front of the eye: a
        // centre at z = -10 with radius 2 gives 12.
        const float farPlane = -(centre.z - radius);
        unsigned long long silhouette = 0;
        unsigned long long lit = 0;
        for (long row = firstRow; row <= lastRow; ++row) {
            for (long column = firstColumn; column <= lastColumn; ++column) {
                const std::size_t index = static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column);
                const Vec3& ray = rays[index];
                // Where the ray enters and leaves the sphere, as distances in
                // front of the eye (the ray has z = -1): |t ray - c|^2 = r^2.
                const float a = dot(ray, ray);
                const float halfB = -dot(ray, centre);
                const float c = dot(centre, centre) - radius2;
                // Expanding the equation gives a t² + 2·halfB·t + c = 0. A zero or negative
                // discriminant means the ray misses or only grazes the sphere, so the pixel is not
                // counted.
                const float discriminant = halfB * halfB - a * c;
                if (discriminant <= 0.0f) {
                    continue;
                }
                // The pixel is counted before the depth test, so silhouette pixels include ones
                // where nothing was drawn.
                ++silhouette;
                const float d = depth[index];
                if (d < nearestSurface) {
                    continue;  // nothing drawn here
                }
                const float root = std::sqrt(discriminant);
                // Take a ray straight ahead (0, 0, -1) and a sphere at (0, 0, -10) with radius 2:
                // a = 1, halfB = -10, c = 96 and the discriminant is 4, so enter is 8 and leave is
                // 12.
                const float enter = (-halfB - root) / a;
                const float leave = (-halfB + root) / a;
                // leave equals farPlane only for a ray through the centre, so off-axis rays are
                // the ones that can reach behindPixels. A surface beyond farPlane falls in no
                // count.
                if (d < enter) {
                    ++coverage.inFrontPixels;
                } else if (d <= leave) {
                    ++lit;
                } else if (d <= farPlane) {
                    ++coverage.behindPixels;
                }
            }
        }
        // A light's own counts are merged only after its pixel loop, so lightsOnScreen and
        // lightsLighting count each light at most once.
        coverage.silhouettePixels += silhouette;
        coverage.litPixels += lit;
        if (silhouette > 0) {
            ++coverage.lightsOnScreen;
        }
        if (lit > 0) {
            ++coverage.lightsLighting;
            coverage.silhouettePixelsOfLighting += silhouette;
        }
    }
    return coverage;
}
