#include "sim/light_step.h"

#include <cfloat>

#include <emmintrin.h>

#include "sim/light_field.h"

namespace {

struct Sphere {
    __m128 centre;  // w = 0, so differences keep a zero w lane
    float radius;
    float radiusSquared;
};

// Every vector below keeps its w lane at 0: dot products add all four lanes.
__m128 dot3(__m128 a, __m128 b) {
    const __m128 products = _mm_mul_ps(a, b);
    const __m128 pairs = _mm_add_ps(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
}

__m128 blend(__m128 mask, __m128 whenSet, __m128 whenClear) {
    return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, whenClear));
}

// Puts a light that is inside the sphere back on its surface and mirrors its
// direction of motion in the tangent plane there, keeping its speed.
void bounce(const Sphere& sphere, __m128 offset, __m128 distanceSquared, __m128& position, __m128& velocity) {
    const __m128 minNormal = _mm_set1_ps(FLT_MIN);
    const __m128 maxFinite = _mm_set1_ps(FLT_MAX);

    // At (or within a denormal of) the centre there is no outward direction;
    // the light leaves along +y instead of through a NaN normal.
    const __m128 hasNormal = _mm_cmpge_ps(distanceSquared, minNormal);
    const __m128 normal =
        blend(hasNormal, _mm_mul_ps(offset, _mm_rsqrt_ps(distanceSquared)), _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f));
    position = _mm_add_ps(sphere.centre, _mm_mul_ps(_mm_set1_ps(sphere.radius), normal));

    // A light at rest, or one whose squared speed leaves the normal float
    // range, has no usable direction of motion: its velocity is kept.
    const __m128 speedSquared = dot3(velocity, velocity);
    const __m128 hasDirection =
        _mm_and_ps(_mm_cmpge_ps(speedSquared, minNormal), _mm_cmple_ps(speedSquared, maxFinite));
    const __m128 speed = _mm_sqrt_ps(speedSquared);
    const __m128 direction = _mm_mul_ps(velocity, _mm_rsqrt_ps(speedSquared));
    const __m128 along = dot3(normal, direction);
    const __m128 mirrored = _mm_sub_ps(direction, _mm_mul_ps(_mm_add_ps(along, along), normal));
    velocity = blend(hasDirection, _mm_mul_ps(mirrored, speed), velocity);
}

void storePosition(SceneVertex& vertex, __m128 position) {
    // x and y in one store, z in another: w and colour stay as they are.
    _mm_storel_pi(reinterpret_cast<__m64*>(&vertex.x), position);
    _mm_store_ss(&vertex.z, _mm_movehl_ps(position, position));
}

// The five sphere tests of one light, four spheres to a vector (the fifth
// padded with spheres nothing is ever inside): the squared distances of all
// five come from a handful of operations instead of five dot products.
struct SphereLanes {
    __m128 centreX[2];
    __m128 centreY[2];
    __m128 centreZ[2];
    __m128 radiusSquared[2];
};

__m128 broadcastLane0(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0)); }
__m128 broadcastLane1(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)); }
__m128 broadcastLane2(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2)); }
__m128 broadcastLane3(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)); }

__m128 squaredDistances(const SphereLanes& lanes, int half, __m128 x, __m128 y, __m128 z) {
    const __m128 dx = _mm_sub_ps(x, lanes.centreX[half]);
    const __m128 dy = _mm_sub_ps(y, lanes.centreY[half]);
    const __m128 dz = _mm_sub_ps(z, lanes.centreZ[half]);
    // (x² + y²) + z², the order dot3 adds in, so both give the same bits.
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
}

}  // namespace

void stepLights() {
    Sphere spheres[kObstacleCount];
    float laneX[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float laneY[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float laneZ[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float laneRadiusSquared[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // padding: never inside
    for (int s = 0; s < kObstacleCount; ++s) {
        const SceneVertex& obstacle = kObstacles[s];
        const float radius = obstacle.w * 0.5f;
        spheres[s] = {_mm_setr_ps(obstacle.x, obstacle.y, obstacle.z, 0.0f), radius, radius * radius};
        laneX[s] = obstacle.x;
        laneY[s] = obstacle.y;
        laneZ[s] = obstacle.z;
        laneRadiusSquared[s] = radius * radius;
    }
    static_assert(kObstacleCount <= 8, "the sphere tests hold eight spheres at most");
    SphereLanes lanes;
    for (int half = 0; half < 2; ++half) {
        lanes.centreX[half] = _mm_loadu_ps(laneX + 4 * half);
        lanes.centreY[half] = _mm_loadu_ps(laneY + 4 * half);
        lanes.centreZ[half] = _mm_loadu_ps(laneZ + 4 * half);
        lanes.radiusSquared[half] = _mm_loadu_ps(laneRadiusSquared + 4 * half);
    }

    const __m128 xyzMask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 wallLow = _mm_set1_ps(-kBoxHalfExtent);
    const __m128 wallHigh = _mm_set1_ps(kBoxHalfExtent);
    const __m128 pull = _mm_set1_ps(kSpherePull);
    const float minNormal = FLT_MIN;

    for (int i = 0; i < kLightCount; ++i) {
        // w never takes part: it is cleared here and put back on store.
        const __m128 positionRecord = _mm_load_ps(&g_lightPosition[i].x);
        const __m128 velocityRecord = _mm_load_ps(&g_lightVelocity[i].x);
        __m128 position = _mm_and_ps(positionRecord, xyzMask);
        __m128 velocity = _mm_and_ps(velocityRecord, xyzMask);

        // Walls: a component strictly beyond either wall is put on it and
        // that velocity component reverses; all three axes at once.
        const __m128 outside = _mm_or_ps(_mm_cmplt_ps(position, wallLow), _mm_cmpgt_ps(position, wallHigh));
        position = _mm_min_ps(_mm_max_ps(position, wallLow), wallHigh);
        velocity = _mm_xor_ps(velocity, _mm_and_ps(outside, signMask));

        // Nearly every light is outside every sphere, and then only the pulls
        // act: they change the velocity, not the position, so all five
        // distances can be taken at once from the position after the walls.
        const __m128 x = broadcastLane0(position);
        const __m128 y = broadcastLane1(position);
        const __m128 z = broadcastLane2(position);
        const __m128 q0 = squaredDistances(lanes, 0, x, y, z);
        const __m128 q1 = squaredDistances(lanes, 1, x, y, z);
        const __m128 inside =
            _mm_or_ps(_mm_cmplt_ps(q0, lanes.radiusSquared[0]), _mm_cmplt_ps(q1, lanes.radiusSquared[1]));
        if (_mm_movemask_ps(inside) == 0) {
            // Outside every sphere, q is at least the smallest radius squared,
            // so no length here is zero. The pulls are applied in table order.
            const __m128 inverse0 = _mm_rcp_ps(_mm_sqrt_ps(q0));
            const __m128 inverse1 = _mm_rcp_ps(_mm_sqrt_ps(q1));
            const __m128 inverseDistance[kObstacleCount] = {broadcastLane0(inverse0), broadcastLane1(inverse0),
                                                            broadcastLane2(inverse0), broadcastLane3(inverse0),
                                                            broadcastLane0(inverse1)};
            for (int s = 0; s < kObstacleCount; ++s) {
                const __m128 offset = _mm_sub_ps(position, spheres[s].centre);
                velocity = _mm_sub_ps(velocity, _mm_mul_ps(_mm_mul_ps(pull, offset), inverseDistance[s]));
            }
        } else {
            // Spheres, in table order, each on the state the previous one left.
            for (const Sphere& sphere : spheres) {
                const __m128 offset = _mm_sub_ps(position, sphere.centre);
                const __m128 distanceSquared = dot3(offset, offset);
                const float q = _mm_cvtss_f32(distanceSquared);
                if (q < sphere.radiusSquared) {
                    bounce(sphere, offset, distanceSquared, position, velocity);
                } else if (q >= minNormal) {
                    // Same strength at every distance, towards the centre. The
                    // second test keeps a zero length out of the reciprocal.
                    const __m128 distance = _mm_sqrt_ps(distanceSquared);
                    velocity = _mm_sub_ps(velocity, _mm_mul_ps(_mm_mul_ps(pull, offset), _mm_rcp_ps(distance)));
                }
            }
        }

        storePosition(g_lightMarkers[i], position);
        storePosition(g_lightVolumes[i], position);

        position = _mm_add_ps(position, velocity);
        _mm_store_ps(&g_lightPosition[i].x, _mm_or_ps(position, _mm_andnot_ps(xyzMask, positionRecord)));
        _mm_store_ps(&g_lightVelocity[i].x, _mm_or_ps(velocity, _mm_andnot_ps(xyzMask, velocityRecord)));
    }
}
