/*
 * Pins down the conventions of the 3x3 and 4x4 matrix types with small hand-computed cases. Rows
 * of a Matrix3 are the forward, side and up axes, and a Matrix4 is filled row by row through
 * fromRows. Rotation results are compared with a tolerance through expectNear, while whole-number
 * products are compared exactly. The cases share no state, so their order does not matter.
 */
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/VectorMath.h"

#include <gtest/gtest.h>

namespace
{
// The tolerance is needed because 90 degrees has no exact value in radians, so a computed cosine
// comes out near zero rather than at it.
void expectNear(const Vector3& a, const Vector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Values are given in reading order: values[4] to values[7] become row 1, so at(1, 0) reads
// values[4].
Matrix4 fromRows(std::array<float, 16> values)
{
    Matrix4 m;
    m.m = values;
    return m;
}
}

TEST(Matrix3Test, EulerRowsFollowTheWorldAxes)
{
    const Matrix3 facingNorth = Matrix3::fromYaw(90);
    expectNear(facingNorth.row(0), {0, 1, 0});
    expectNear(facingNorth.row(1), {-1, 0, 0});
    expectNear(facingNorth.row(2), {0, 0, 1});

    // Positive pitch tips the forward row down.
    expectNear(Matrix3::fromEulerDegrees(0, 90, 0).row(0), {0, 0, -1});
    // Roll turns the side row about forward.
    expectNear(Matrix3::fromEulerDegrees(0, 0, 90).row(1), {0, 0, 1});

    expectNear(Matrix3::fromDirection(static_cast<int32_t>(CompassDirection::West)).row(0), {-1, 0, 0});
}

TEST(Matrix3Test, FromForward)
{
    const Matrix3 east = Matrix3::fromForward({1, 0, 0});
    expectNear(east.row(1), {0, 1, 0});
    expectNear(east.row(2), {0, 0, 1});
    // Straight up has no planar part: the side row falls back to +x.
    const Matrix3 up = Matrix3::fromForward({0, 0, 1});
    EXPECT_EQ(up.row(1), (Vector3{1, 0, 0}));
    EXPECT_EQ(up.row(2), (Vector3{0, 1, 0}));
}

TEST(Matrix3Test, OrthonormalizeKeepsForward)
{
    Matrix3 drifted;
    drifted.setRow(0, {2, 0, 0});
    // Row 1 leans 0.3 towards row 0 and row 2 leans 0.2 towards row 1. Both leans must vanish,
    // while row 0 may change only its length.
    drifted.setRow(1, {0.3f, 3, 0});
    drifted.setRow(2, {0, 0.2f, 5});
    drifted.orthonormalize();
    expectNear(drifted.row(0), {1, 0, 0});
    expectNear(drifted.row(1), {0, 1, 0});
    expectNear(drifted.row(2), {0, 0, 1});
}

TEST(Matrix3Test, TransformAndTranspose)
{
    Matrix3 m;
    m.m = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Vector3 v{1, 0, -1};
    // transform takes the dot product of each row with v: 1*1 + 3*(-1) = -2. The transposed form
    // weights the rows instead: row 0 minus row 2 = (1-7, 2-8, 3-9).
    EXPECT_EQ(Matrix3::transform(v, m), (Vector3{-2, -2, -2}));
    EXPECT_EQ(Matrix3::transformTransposed(v, m), (Vector3{-6, -6, -6}));
    Matrix3 t = m;
    t.transpose();
    EXPECT_EQ(Matrix3::transform(v, t), Matrix3::transformTransposed(v, m));
    // A rotation's transpose undoes it.
    const Matrix3 r = Matrix3::fromEulerDegrees(30, 20, 10);
    expectNear(Matrix3::transformTransposed(Matrix3::transform({1, 2, 3}, r), r), {1, 2, 3});
}

TEST(Matrix4Test, MultiplyPutsSecondOnTheLeft)
{
    const Matrix4 first = fromRows({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const Matrix4 second = fromRows({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    Matrix4 out;
    Matrix4::multiply(out, first, second);
    // second x first: row 1 = (3, 1, 0, 0) x first = (3, 7, 0, 0).
    EXPECT_EQ(out.at(1, 0), 3.0f);
    // Only this element tells the two orders apart: first x second would give 1 here, but the same
    // 3 and 2 in the neighbouring checks.
    EXPECT_EQ(out.at(1, 1), 7.0f);
    EXPECT_EQ(out.at(0, 1), 2.0f);
    Matrix4 aliased = first;
    // The output may be one of the inputs, so no input element may be overwritten while it is
    // still needed.
    Matrix4::multiply(aliased, aliased, second);
    EXPECT_EQ(aliased.m, out.m);
}

TEST(Matrix4Test, TransposeAndTransformRow)
{
    Matrix4 m = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // A row vector times the matrix: row 0 plus row 3, so the first element is 1 + 13 = 14.
    const std::array<float, 4> row = Matrix4::transformRow({1, 0, 0, 1}, m);
    EXPECT_EQ(row, (std::array<float, 4>{14, 16, 18, 20}));
    m.transpose();
    EXPECT_EQ(m.at(0, 3), 13.0f);
    EXPECT_EQ(m.at(3, 0), 4.0f);
    EXPECT_EQ(m.at(2, 2), 11.0f);
}

TEST(Matrix4Test, Inverse)
{
    const Matrix4 m = fromRows({2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 0.5f, 3, 0, 0, 0, 1});
    Matrix4 inverse;
    ASSERT_TRUE(Matrix4::inverse(m, inverse, 1e-6f));
    Matrix4 product;
    Matrix4::multiply(product, inverse, m);
    const Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], identity.m[i], 1e-6f) << i;
    // Row 0 says x' = 2x + 1, so x = 0.5x' - 0.5.
    EXPECT_EQ(inverse.at(0, 3), -0.5f);

    // Singular: all zeros.
    const Matrix4 singular = fromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_FALSE(Matrix4::inverse(singular, inverse, 1e-6f));
    for (float value : inverse.m)
        EXPECT_EQ(value, 0.0f);

    // The determinant must exceed the tolerance strictly (here it is 16).
    const Matrix4 doubled = fromRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2});
    EXPECT_FALSE(Matrix4::inverse(doubled, inverse, 16.0f));
    EXPECT_TRUE(Matrix4::inverse(doubled, inverse, 15.9f));
    EXPECT_EQ(inverse.at(3, 3), 0.5f);
}
