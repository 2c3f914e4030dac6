// The D3DX matrix helpers: row vectors (p' = p × M), right-handed
// coordinates, angles in radians, depth mapped to [0, 1].
#include "platform/api/d3dx9_api.h"

#include <cmath>

namespace {

D3DXMATRIX identity() {
    D3DXMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

D3DXVECTOR3 subtract(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero vector stays zero rather than becoming NaN.
D3DXVECTOR3 normalize(const D3DXVECTOR3& v) {
    const float length = std::sqrt(dot(v, v));
    if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

// The 3 × 3 minor of m without row r and column c, in double precision.
double minor3(const double m[4][4], int r, int c) {
    // Copies the 3 × 3 submatrix, skipping row r and column c, then expands its determinant along
    // its first row. For r = 0 and c = 0, rows 1–3 and columns 1–3 are kept.
    double s[3][3];
    for (int i = 0, si = 0; i < 4; ++i) {
        if (i == r) continue;
        for (int j = 0, sj = 0; j < 4; ++j) {
            if (j == c) continue;
            s[si][sj++] = m[i][j];
        }
        ++si;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

}  // namespace

// With row vectors, row 1 becomes (0, c, s). A 90° turn takes (0, 1, 0) to (0, 0, 1), carrying +y
// towards +z.
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = identity();
    out->m[1][1] = c;
    out->m[1][2] = s;
    out->m[2][1] = -s;
    out->m[2][2] = c;
    return out;
}

// Row 0 becomes (c, 0, −s). A 90° turn takes (1, 0, 0) to (0, 0, −1), carrying +x towards −z.
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = identity();
    out->m[0][0] = c;
    out->m[0][2] = -s;
    out->m[2][0] = s;
    out->m[2][2] = c;
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // Computed aside first: out may be a or b.
    D3DXMATRIX product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Element (i, j) is row i of a dotted with column j of b. So p × (a × b) = (p × a) ×
            // b: a acts first on a row vector.
            product.m[i][j] =
                a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
        }
    }
    *out = product;
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                                      const D3DXVECTOR3* up) {
    // The z axis points from the target back to the eye, so the camera looks down its −z. If up is
    // parallel to that direction, the cross product is zero and xaxis stays zero rather than NaN.
    const D3DXVECTOR3 zaxis = normalize(subtract(*eye, *at));
    const D3DXVECTOR3 xaxis = normalize(cross(*up, zaxis));
    // zaxis and xaxis are unit length and perpendicular, so their cross product is unit length
    // without normalising.
    const D3DXVECTOR3 yaxis = cross(zaxis, xaxis);
    const D3DXVECTOR3 axes[3] = {xaxis, yaxis, zaxis};
    // Each axis fills a column, so a point's product gives its coordinates along the camera's
    // axes. Row 3 moves the eye to the origin: eye (0, 0, 5) with z axis (0, 0, 1) puts −5 in
    // m[3][2].
    for (int column = 0; column < 3; ++column) {
        out->m[0][column] = axes[column].x;
        out->m[1][column] = axes[column].y;
        out->m[2][column] = axes[column].z;
        out->m[3][column] = -dot(axes[column], *eye);
    }
    out->m[0][3] = 0.0f;
    out->m[1][3] = 0.0f;
    out->m[2][3] = 0.0f;
    out->m[3][3] = 1.0f;
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar) {
    // fovY = π/2 gives tan(π/4) = 1, so yScale = 1; aspect 2 then gives xScale 0.5.
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    *out = D3DXMATRIX{};
    out->m[0][0] = xScale;
    out->m[1][1] = yScale;
    // After the divide by w = −z, a view-space point at z = −zNear lands on depth 0 and one at z =
    // −zFar lands on depth 1.
    out->m[2][2] = zFar / (zNear - zFar);
    out->m[2][3] = -1.0f;
    out->m[3][2] = zNear * zFar / (zNear - zFar);
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    // Cofactors in double precision, so that the float result is as close as
    // the input allows; out may be m.
    double a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a[i][j] = m->m[i][j];

    double cofactor[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            cofactor[i][j] = ((i + j) % 2 == 0 ? 1.0 : -1.0) * minor3(a, i, j);

    // Laplace expansion along row 0, reusing the cofactors the inverse needs.
    const double det =
        a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2] + a[0][3] * cofactor[0][3];
    if (determinant != nullptr) *determinant = static_cast<float>(det);
    // The determinant was already written. A singular or non-finite matrix leaves out untouched
    // and returns null.
    if (det == 0.0 || !std::isfinite(det)) return nullptr;

    // The inverse is the transposed cofactor matrix over the determinant.
    D3DXMATRIX inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            inverse.m[i][j] = static_cast<float>(cofactor[j][i] / det);
    *out = inverse;
    return out;
}
