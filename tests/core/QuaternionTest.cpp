#include "core/Quaternion.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Quaternion aboutAxis(Vector3 axis, float degrees)
{
    axis.normalize();
    const float half = degreesToRadians(degrees) * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void quaternionExpectNear(const Vector3& a, const Vector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Equal as rotations: q and -q are the same rotation.
void expectSameRotation(const Quaternion& a, const Quaternion& b)
{
    EXPECT_NEAR(std::fabs(a.dot(b)), 1.0f, 1e-5f) << a.x << " " << a.y << " " << a.z << " " << a.w;
}
}

// The product applies `first` and then `second`, as the matrices do.
TEST(QuaternionTest, MultiplyAppliesFirstThenSecond)
{
    const Quaternion first = aboutAxis({0, 0, 1}, 90);
    const Quaternion second = aboutAxis({1, 0, 0}, 90);
    Quaternion both;
    Quaternion::multiply(both, first, second);

    Matrix3 m1, m2, m12;
    Quaternion::toMatrix(first, m1);
    Quaternion::toMatrix(second, m2);
    Quaternion::toMatrix(both, m12);
    const Vector3 v{1, 2, 3};
    quaternionExpectNear(Matrix3::transform(v, m12), Matrix3::transform(Matrix3::transform(v, m1), m2));
    // x turned 90 about z is y; y turned 90 about x is z.
    quaternionExpectNear(Matrix3::transform({1, 0, 0}, m12), {0, 0, 1});

    Quaternion inPlace = first;
    Quaternion::multiply(inPlace, inPlace, second);
    EXPECT_EQ(inPlace.x, both.x);
    EXPECT_EQ(inPlace.w, both.w);
}

// Every branch of the conversion: positive trace, and each of the three largest diagonals.
TEST(QuaternionTest, MatrixRoundTrip)
{
    const Quaternion cases[] = {
        aboutAxis({0, 0, 1}, 30),    aboutAxis({1, 0, 0}, 180),  aboutAxis({0, 1, 0}, 180),
        aboutAxis({0, 0, 1}, 180),   aboutAxis({1, 2, 3}, 170),  aboutAxis({-3, 1, 0.5f}, 200),
        aboutAxis({0.2f, -1, 0.1f}, 175),
    };
    for (const Quaternion& q : cases)
    {
        Matrix3 m;
        Quaternion::toMatrix(q, m);
        expectSameRotation(Quaternion::fromMatrix(m), q);
    }
    Matrix3 identity;
    const Quaternion none = Quaternion::fromMatrix(identity);
    EXPECT_EQ(none.w, 1.0f);
    EXPECT_EQ(none.x, 0.0f);
}

TEST(QuaternionTest, SlerpWeightsTheFirstByT)
{
    const Quaternion a = aboutAxis({0, 0, 1}, 90);
    const Quaternion b;
    Quaternion out;
    Quaternion::slerp(a, b, out, 1.0f);
    expectSameRotation(out, a);
    Quaternion::slerp(a, b, out, 0.0f);
    expectSameRotation(out, b);
    Quaternion::slerp(a, b, out, 0.5f);
    expectSameRotation(out, aboutAxis({0, 0, 1}, 45));

    // The negated quaternion is the same rotation: the blend takes the short way.
    const Quaternion negated{-a.x, -a.y, -a.z, -a.w};
    Quaternion::slerp(negated, b, out, 0.5f);
    expectSameRotation(out, aboutAxis({0, 0, 1}, 45));
}

TEST(QuaternionTest, NearlyEqualQuaternionsBlendLinearly)
{
    // Dot product 0.9995: within 0.001 of 1, so the weights are t and 1 - t exactly.
    const Quaternion a;
    const float c = 0.9995f;
    const Quaternion b{0, 0, std::sqrt(1.0f - c * c), c};
    Quaternion out;
    const float t = 0.3f;
    Quaternion::slerp(a, b, out, t);
    EXPECT_EQ(out.z, t * a.z + (1.0f - t) * b.z);
    EXPECT_EQ(out.w, t * a.w + (1.0f - t) * b.w);
}
