// The matrix helpers against values worked out here by hand, in double
// precision, and against the properties the camera relies on.
#include "platform/api/d3dx9_api.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Row = std::array<double, 4>;
using Matrix = std::array<Row, 4>;

constexpr double kPi = 3.14159265358979323846;

// The camera's constants.
const D3DXVECTOR3 kEye{0.0f, 0.0f, 80.0f};
const D3DXVECTOR3 kAt{0.0f, 2.0f, 0.0f};
const D3DXVECTOR3 kUp{0.0f, 1.0f, 0.0f};
const float kFovY = static_cast<float>(kPi / 4.0);
const float kAspect = 4.0f / 3.0f;
const float kNear = 10.0f;
const float kFar = 512.0f;

Matrix toDouble(const D3DXMATRIX& m) {
    Matrix out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = m.m[i][j];
    return out;
}

D3DXMATRIX toFloat(const Matrix& m) {
    D3DXMATRIX out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = static_cast<float>(m[i][j]);
    return out;
}

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                out[i][j] += a[i][k] * b[k][j];
    return out;
}

// A row vector times a matrix: p' = p × M.
Row transform(const Row& p, const Matrix& m) {
    Row out{};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            out[j] += p[k] * m[k][j];
    return out;
}

void expectNear(const Matrix& expected, const D3DXMATRIX& actual, double tolerance, const char* what) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(expected[i][j], actual.m[i][j], tolerance) << what << " [" << i << "][" << j << "]";
}

void expectRowNear(const Row& expected, const Row& actual, double tolerance) {
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(expected[j], actual[j], tolerance) << "component " << j;
}

const Matrix kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

D3DXMATRIX cameraView() {
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &kEye, &kAt, &kUp);
    return view;
}

D3DXMATRIX cameraProjection() {
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovRH(&projection, kFovY, kAspect, kNear, kFar);
    return projection;
}

TEST(LookAtRH, CameraViewMatchesTheAxesWorkedOutByHand) {
    // z = normalize(eye − at) = (0, −2, 80) / √6404; x = normalize(up × z);
    // y = z × x.
    const double length = std::sqrt(2.0 * 2.0 + 80.0 * 80.0);
    const double zy = -2.0 / length;
    const double zz = 80.0 / length;
    // up × z = (1·zz − 0·zy, 0·0 − 0·zz, 0·zy − 1·0) = (zz, 0, 0), so x = (1, 0, 0).
    const double xx = 1.0;
    // y = z × x = (zy·0 − zz·0, zz·1 − 0·0, 0·0 − zy·1) = (0, zz, −zy).
    const double yy = zz;
    const double yz = -zy;
    const Matrix expected{{
        {xx, 0.0, 0.0, 0.0},
        {0.0, yy, zy, 0.0},
        {0.0, yz, zz, 0.0},
        {-(xx * 0.0), -(yz * 80.0), -(zz * 80.0), 1.0},
    }};
    // Single precision around 80 resolves about 8e-6.
    expectNear(expected, cameraView(), 2e-5, "view");
}

TEST(LookAtRH, EyeGoesToTheOriginAndTheTargetStraightAhead) {
    const Matrix view = toDouble(cameraView());
    expectRowNear({0, 0, 0, 1}, transform({0, 0, 80, 1}, view), 1e-4);
    // Right-handed: the camera looks down its own −z axis.
    const double distance = std::sqrt(2.0 * 2.0 + 80.0 * 80.0);
    expectRowNear({0, 0, -distance, 1}, transform({0, 2, 0, 1}, view), 1e-4);
    // World up stays up on screen: a point above the target has a positive y.
    EXPECT_GT(transform({0, 10, 0, 1}, view)[1], 0.0);
}

TEST(PerspectiveFovRH, CameraProjectionMatchesTheFormulas) {
    const double yScale = 1.0 / std::tan(static_cast<double>(kFovY) / 2.0);
    const double xScale = yScale / static_cast<double>(kAspect);
    const double zn = 10.0;
    const double zf = 512.0;
    const Matrix expected{{
        {xScale, 0, 0, 0},
        {0, yScale, 0, 0},
        {0, 0, zf / (zn - zf), -1},
        {0, 0, zn * zf / (zn - zf), 0},
    }};
    expectNear(expected, cameraProjection(), 1e-5, "projection");
}

TEST(PerspectiveFovRH, DepthRunsFromZeroAtTheNearPlaneToOneAtTheFar) {
    const Matrix projection = toDouble(cameraProjection());
    struct Case {
        double viewZ;
        double depth;
    };
    // Depth at distance d: zf (d − zn) / (d (zf − zn)).
    const Case cases[] = {{-10.0, 0.0}, {-512.0, 1.0}, {-261.0, 512.0 * (261.0 - 10.0) / (261.0 * 502.0)}};
    for (const Case& c : cases) {
        const Row clip = transform({0, 0, c.viewZ, 1}, projection);
        EXPECT_NEAR(-c.viewZ, clip[3], 1e-4) << "w is the distance in front of the camera";
        EXPECT_NEAR(c.depth, clip[2] / clip[3], 1e-6) << "view z " << c.viewZ;
    }
    // The top of the field of view lands on the top edge of the screen.
    const double halfHeight = std::tan(static_cast<double>(kFovY) / 2.0) * 100.0;
    const Row top = transform({0, halfHeight, -100.0, 1}, projection);
    EXPECT_NEAR(1.0, top[1] / top[3], 1e-6);
    const Row right = transform({halfHeight * static_cast<double>(kAspect), 0, -100.0, 1}, projection);
    EXPECT_NEAR(1.0, right[0] / right[3], 1e-6);
}

TEST(Inverse, InverseOfTheProjectionUndoesItAndReportsTheDeterminant) {
    const D3DXMATRIX projection = cameraProjection();
    D3DXMATRIX inverse;
    float determinant = 0.0f;
    ASSERT_EQ(&inverse, D3DXMatrixInverse(&inverse, &determinant, &projection));
    // Projection determinant: xScale · yScale · (zn·zf / (zn − zf)), expanding along the last column.
    const Matrix p = toDouble(projection);
    EXPECT_NEAR(p[0][0] * p[1][1] * p[3][2], determinant, 1e-3);

    expectNear(kIdentity, toFloat(product(toDouble(inverse), p)), 1e-5, "inverse × projection");
    expectNear(kIdentity, toFloat(product(p, toDouble(inverse))), 1e-5, "projection × inverse");
    // Without the determinant, and in place.
    D3DXMATRIX inPlace = projection;
    ASSERT_EQ(&inPlace, D3DXMatrixInverse(&inPlace, nullptr, &inPlace));
    expectNear(toDouble(inverse), inPlace, 0.0, "in place");
}

TEST(Inverse, GeneralMatrixIsInverted) {
    const Matrix m{{{2, 1, 0, 0.5}, {-1, 3, 2, 0}, {0.25, 0, 1, -2}, {4, -3, 1, 1}}};
    const D3DXMATRIX input = toFloat(m);
    D3DXMATRIX inverse;
    ASSERT_NE(nullptr, D3DXMatrixInverse(&inverse, nullptr, &input));
    expectNear(kIdentity, toFloat(product(m, toDouble(inverse))), 1e-5, "m × inverse");
}

TEST(Inverse, SingularMatricesGiveNullAndLeaveTheOutputAlone) {
    const Matrix cases[] = {
        Matrix{},                                                          // all zero
        Matrix{{{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 0, 1, 0}, {0, 0, 0, 1}}},  // two equal rows
        Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}},  // a zero row
        Matrix{{{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},  // dependent rows
    };
    for (const Matrix& m : cases) {
        const D3DXMATRIX input = toFloat(m);
        D3DXMATRIX output;
        for (auto& row : output.m)
            for (float& value : row)
                value = 7.0f;
        float determinant = 99.0f;
        EXPECT_EQ(nullptr, D3DXMatrixInverse(&output, &determinant, &input));
        EXPECT_EQ(0.0f, determinant);
        for (const auto& row : output.m)
            for (float value : row)
                EXPECT_EQ(7.0f, value);
    }
}

TEST(Rotation, AxesTurnRightHandedByTheAngleInRadians) {
    for (const double angle : {0.0, 0.17453294 + 0.003, kPi / 2.0, -1.0, 10.0}) {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        D3DXMATRIX rx;
        D3DXMATRIX ry;
        D3DXMatrixRotationX(&rx, static_cast<float>(angle));
        D3DXMatrixRotationY(&ry, static_cast<float>(angle));
        // About x, y turns towards z; about y, z turns towards x.
        expectRowNear({0, c, s, 1}, transform({0, 1, 0, 1}, toDouble(rx)), 1e-6);
        expectRowNear({0, -s, c, 1}, transform({0, 0, 1, 1}, toDouble(rx)), 1e-6);
        expectRowNear({s, 0, c, 1}, transform({0, 0, 1, 1}, toDouble(ry)), 1e-6);
        expectRowNear({c, 0, -s, 1}, transform({1, 0, 0, 1}, toDouble(ry)), 1e-6);
        // Each leaves its own axis and the origin alone.
        expectRowNear({3, 0, 0, 1}, transform({3, 0, 0, 1}, toDouble(rx)), 1e-6);
        expectRowNear({0, 3, 0, 1}, transform({0, 3, 0, 1}, toDouble(ry)), 1e-6);
    }
}

TEST(Multiply, ProductAppliesTheFirstOperandFirst) {
    D3DXMATRIX rx;
    D3DXMATRIX ry;
    D3DXMatrixRotationX(&rx, 0.17453294f + 0.003f);
    D3DXMatrixRotationY(&ry, 0.002f + 0.5f);
    D3DXMATRIX world;
    D3DXMatrixMultiply(&world, &ry, &rx);

    const Row point{10, -4, 7, 1};
    const Row afterY = transform(point, toDouble(ry));
    const Row thenX = transform(afterY, toDouble(rx));
    expectRowNear(thenX, transform(point, toDouble(world)), 1e-5);
    // The other order turns the point elsewhere, so the order is really tested.
    const Row otherOrder = transform(transform(point, toDouble(rx)), toDouble(ry));
    EXPECT_GT(std::fabs(otherOrder[0] - thenX[0]) + std::fabs(otherOrder[2] - thenX[2]), 0.1);
}

TEST(Multiply, MatchesTheProductWorkedOutInDoubleAndAllowsAliasing) {
    const Matrix a{{{1, 2, 3, 4}, {-1, 0.5, 2, 0}, {0, 0, 1, 0}, {3, -2, 1, 1}}};
    const Matrix b{{{0.5, 0, -1, 2}, {1, 1, 0, 0}, {2, -3, 1, 0.25}, {0, 0, 0, 1}}};
    const D3DXMATRIX fa = toFloat(a);
    const D3DXMATRIX fb = toFloat(b);

    D3DXMATRIX out;
    ASSERT_EQ(&out, D3DXMatrixMultiply(&out, &fa, &fb));
    expectNear(product(a, b), out, 1e-5, "a × b");

    D3DXMATRIX intoA = fa;
    D3DXMatrixMultiply(&intoA, &intoA, &fb);
    expectNear(product(a, b), intoA, 1e-5, "out aliasing a");

    D3DXMATRIX intoB = fb;
    D3DXMatrixMultiply(&intoB, &fa, &intoB);
    expectNear(product(a, b), intoB, 1e-5, "out aliasing b");

    D3DXMATRIX square = fa;
    D3DXMatrixMultiply(&square, &square, &square);
    expectNear(product(a, a), square, 1e-5, "out aliasing both");
}

}  // namespace
