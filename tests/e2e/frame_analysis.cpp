/*
 * Predicts where the scene's spheres fall on a 640×480 frame by rebuilding the demo's camera and
 * per-frame rotation with D3DX matrices, then checks captures against those predictions.
 * sphereDiscsOnFrame projects each sphere of kObstacles to a screen disc. sphereColourShare
 * samples a disc for pixels leaning toward that sphere's colour, and matchFrame searches frames 1
 * to lastFrame for the rotation that fits best. litWallPixels counts smoothly coloured pixels away
 * from the discs, and isGrey tests for near-neutral pixels. Colours are compared by hue direction,
 * with brightness left out.
 */
#include "tests/e2e/frame_analysis.h"

#include <algorithm>
#include <cmath>

#include "platform/api/d3dx9_api.h"
#include "sim/light_field.h"

namespace e2e {
namespace {

// Every prediction assumes a capture of this size; any other size puts the discs in the wrong
// place.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Camera {
    D3DXMATRIX worldViewProjection;
    D3DXMATRIX worldView;
    float projectionScale;  // the projection's y scale
};

// The scene turns by 0.003 rad about x (from 10 degrees) and 0.002 about y
// per frame; the camera stands at (0, 0, 80) looking at (0, 2, 0).
Camera cameraOnFrame(int n) {
    // The angles grow by adding once per frame in float: frame 0 keeps the start values, and frame
    // 100 reaches about 0.4745 and 0.2.
    float angleX = 0.17453294f;
    float angleY = 0.0f;
    for (int i = 0; i < n; ++i) {
        angleX += 0.003f;
        angleY += 0.002f;
    }
    D3DXMATRIX rotationX;
    D3DXMATRIX rotationY;
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMatrixRotationX(&rotationX, angleX);
    D3DXMatrixRotationY(&rotationY, angleY);
    // With row vectors, world applies the y rotation first and then the x rotation.
    D3DXMatrixMultiply(&world, &rotationY, &rotationX);
    const D3DXVECTOR3 eye = {0.0f, 0.0f, 80.0f};
    const D3DXVECTOR3 at = {0.0f, 2.0f, 0.0f};
    const D3DXVECTOR3 up = {0.0f, 1.0f, 0.0f};
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    // A 45° field of view (π/4) with the 4:3 aspect of 640×480, and near and far planes at 10 and
    // 512.
    D3DXMatrixPerspectiveFovRH(&projection, 0.7853982f, 4.0f / 3.0f, 10.0f, 512.0f);
    Camera camera;
    D3DXMatrixMultiply(&camera.worldView, &world, &view);
    D3DXMatrixMultiply(&camera.worldViewProjection, &camera.worldView, &projection);
    // This element equals cot(fov/2), about 2.414 for π/4.
    camera.projectionScale = projection(1, 1);
    return camera;
}

// p × M for the row vector (x, y, z, 1).
void transform(const D3DXMATRIX& m, float x, float y, float z, float out[4]) {
    for (int column = 0; column < 4; ++column) {
        // The point is a row vector with w=1 multiplied by the matrix, following the D3DX
        // convention.
        out[column] = x * m(0, column) + y * m(1, column) + z * m(2, column) + m(3, column);
    }
}

struct Colour {
    float r, g, b;
};

// 0xFF8040 gives (255,128,64); the top byte is ignored.
Colour colourOf(std::uint32_t argb) {
    return Colour{static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
                  static_cast<float>(argb & 0xFF)};
}

// The colour with its grey part removed: the direction it leans in.
Colour lean(const Colour& colour) {
    // (200,100,60) has a mean of 120, giving a lean of (80,-20,-60).
    const float mean = (colour.r + colour.g + colour.b) / 3.0f;
    return Colour{colour.r - mean, colour.g - mean, colour.b - mean};
}

float length(const Colour& c) { return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b); }

Colour pixelColour(const xprobe::Image::Pixel& p) {
    return Colour{static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b)};
}

bool leansLike(const xprobe::Image::Pixel& pixel, const Colour& expectedLean) {
    const Colour actual = lean(pixelColour(pixel));
    const float actualLength = length(actual);
    if (actualLength < 8.0f) {
        return false;  // grey: no colour to speak of
    }
    // A cosine above 0.8 means within about 37° of the expected lean, whatever the brightness.
    const float cosine = (actual.r * expectedLean.r + actual.g * expectedLean.g + actual.b * expectedLean.b) /
                         (actualLength * length(expectedLean));
    return cosine > 0.8f;
}

float chroma(const xprobe::Image::Pixel& p) {
    return static_cast<float>(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
}

}  // namespace

std::array<ScreenDisc, kSphereCount> sphereDiscsOnFrame(int n) {
    const Camera camera = cameraOnFrame(n);
    std::array<ScreenDisc, kSphereCount> discs{};
    for (int s = 0; s < kSphereCount; ++s) {
        const SceneVertex& sphere = kObstacles[s];
        float clip[4];
        transform(camera.worldViewProjection, sphere.x, sphere.y, sphere.z, clip);
        float eye[4];
        transform(camera.worldView, sphere.x, sphere.y, sphere.z, eye);
        // Right-handed eye space looks down -z, so depth is -z.
        const float distance = -eye[2];
        // Clip coordinates are divided by w and mapped from [-1,1] to pixels; y is flipped because
        // screen rows grow downward.
        discs[s].x = (clip[0] / clip[3] + 1.0f) * 0.5f * kWidth;
        discs[s].y = (1.0f - clip[1] / clip[3]) * 0.5f * kHeight;
        // Takes w*0.5 as the world radius; w 10 at distance 80 gives 5·2.414·240/80 ≈ 36 px.
        discs[s].radius = sphere.w * 0.5f * camera.projectionScale * 0.5f * kHeight / distance;
    }
    return discs;
}

float sphereColourShare(const xprobe::Image& image, int n, int sphere, float reach) {
    const ScreenDisc disc = sphereDiscsOnFrame(n)[sphere];
    const Colour expected = lean(colourOf(kObstacles[sphere].color));
    // Radius 36 at reach 0.8 gives extent 28 and step 3; the floors of 3 and 2 keep a tiny disc
    // sampled at all.
    const int extent = std::max(3, static_cast<int>(disc.radius * reach));
    const int step = std::max(2, extent / 8);
    int inside = 0;
    int matching = 0;
    for (int dy = -extent; dy <= extent; dy += step) {
        for (int dx = -extent; dx <= extent; dx += step) {
            if (dx * dx + dy * dy > extent * extent) {
                continue;
            }
            const int x = static_cast<int>(disc.x) + dx;
            const int y = static_cast<int>(disc.y) + dy;
            // Samples off the image are left out of inside, so a disc partly off-screen is judged
            // by its visible part; one wholly off-screen gives 0.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
                continue;
            }
            ++inside;
            matching += leansLike(image.at(x, y), expected);
        }
    }
    return inside == 0 ? 0.0f : static_cast<float>(matching) / static_cast<float>(inside);
}

FrameMatch matchFrame(const xprobe::Image& image, int lastFrame) {
    FrameMatch best;
    // By the three best shares: lights falling on a sphere or two must not
    // throw the match, and three spheres already fix the rotation. The
    // weakest share at the match is reported for the caller to judge.
    float bestScore = 0.0f;
    for (int n = 1; n <= lastFrame; ++n) {
        std::array<float, kSphereCount> shares{};
        for (int s = 0; s < kSphereCount; ++s) {
            // Most of each disc: the share drops as soon as the
            // prediction slides off the sphere.
            shares[s] = sphereColourShare(image, n, s, 0.8f);
        }
        // After the ascending sort shares[0] is the weakest; strict > below lets the earliest
        // frame win ties, and if no score is positive best keeps its defaults.
        std::sort(shares.begin(), shares.end());
        const float score = shares[2] + shares[3] + shares[4];
        if (score > bestScore) {
            bestScore = score;
            best.frame = n;
            best.weakestShare = shares[0];
        }
    }
    return best;
}

int litWallPixels(const xprobe::Image& image, int n) {
    const auto discs = sphereDiscsOnFrame(n);
    constexpr int kReach = 6;  // a marker is smaller than this neighbourhood
    int lit = 0;
    // Keeping kReach pixels from each border keeps every neighbourhood read inside the image;
    // every second pixel is sampled.
    for (int y = kReach; y < image.height - kReach; y += 2) {
        for (int x = kReach; x < image.width - kReach; x += 2) {
            bool onSphere = false;
            for (const ScreenDisc& disc : discs) {
                const float dx = x - disc.x;
                const float dy = y - disc.y;
                // Each disc is widened by 15% plus 6 px, so a radius of 20 excludes points up to
                // 29 px from the centre.
                onSphere = onSphere || dx * dx + dy * dy < (disc.radius * 1.15f + 6.0f) * (disc.radius * 1.15f + 6.0f);
            }
            const xprobe::Image::Pixel centre = image.at(x, y);
            if (onSphere || chroma(centre) < 25.0f) {
                continue;
            }
            // Light on a wall fades smoothly in one colour over many pixels.
            const Colour centreLean = lean(pixelColour(centre));
            bool smooth = true;
            // A 5×5 grid from -6 to 6 in steps of 3, centre included; it stops at the first
            // neighbour that does not lean the same way.
            for (int dy = -kReach; dy <= kReach && smooth; dy += 3) {
                for (int dx = -kReach; dx <= kReach && smooth; dx += 3) {
                    smooth = leansLike(image.at(x + dx, y + dy), centreLean);
                }
            }
            lit += smooth;
        }
    }
    return lit;
}

bool isGrey(const xprobe::Image::Pixel& pixel, int minimumBrightness) {
    // (130,128,140) has chroma 12 and passes whenever minimumBrightness is at most 128.
    return chroma(pixel) <= 12.0f && std::min({pixel.r, pixel.g, pixel.b}) >= minimumBrightness;
}

}  // namespace e2e
