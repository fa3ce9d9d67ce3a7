/*
 * Builds, repairs and applies 3x3 orientations held as three row vectors. The yaw and compass
 * builders go through fromEulerDegrees, while fromForward works from a vector alone. transform
 * projects a vector onto the rows; transformTransposed undoes that only while the rows are unit
 * length and perpendicular.
 */
#include "core/Matrix3.h"

#include "core/VectorMath.h"

#include <cmath>
#include <utility>

void Matrix3::setRow(int index, const Vector3& v)
{
    m[index * 3] = v.x;
    m[index * 3 + 1] = v.y;
    m[index * 3 + 2] = v.z;
}

Matrix3 Matrix3::fromEulerDegrees(float yaw, float pitch, float roll)
{
    const float cy = std::cos(degreesToRadians(yaw));
    const float sy = std::sin(degreesToRadians(yaw));
    const float cp = std::cos(degreesToRadians(pitch));
    const float sp = std::sin(degreesToRadians(pitch));
    const float cr = std::cos(degreesToRadians(roll));
    const float sr = std::sin(degreesToRadians(roll));
    Matrix3 out;
    // Yaw 90 alone gives forward (0, 1, 0) and side (-1, 0, 0); a small positive pitch tilts
    // forward towards -z.
    out.m = {
        cy * cp, sy * cp, -sp,
        -sy * cr + cy * sp * sr, cy * cr + sy * sp * sr, cp * sr,
        sy * sr + cy * sp * cr, -cy * sr + sy * sp * cr, cp * cr,
    };
    return out;
}

Matrix3 Matrix3::fromYaw(float yaw)
{
    return fromEulerDegrees(yaw, 0.0f, 0.0f);
}

Matrix3 Matrix3::fromDirection(int32_t direction)
{
    const EulerAngles angles = directionToAngles(directionVector(direction));
    return fromEulerDegrees(angles.yaw, angles.pitch, 0.0f);
}

Matrix3 Matrix3::fromForward(const Vector3& v)
{
    Matrix3 out;
    out.setRow(0, v);
    const float planar = std::sqrt(v.x * v.x + v.y * v.y);
    // A vertical v has no ground direction and would divide by zero, so the x axis serves as side.
    const Vector3 side = planar == 0.0f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{-v.y / planar, v.x / planar, 0.0f};
    out.setRow(1, side);
    // Nothing is normalized here: a v of length 2 gives an up row of length 2 as well.
    out.setRow(2, v.cross(side));
    return out;
}

void Matrix3::orthonormalize()
{
    Vector3 r0 = row(0);
    Vector3 r1 = row(1);
    r0.normalize();
    r1.normalize();
    Vector3 r2 = r0.cross(r1);
    r2.normalize();
    // r2 is perpendicular to r0, so this cross product drops whatever part of r1 leaned along r0.
    r1 = r2.cross(r0);
    r1.normalize();
    setRow(0, r0);
    setRow(1, r1);
    setRow(2, r2);
}

void Matrix3::transpose()
{
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
}

Vector3 Matrix3::transform(const Vector3& v, const Matrix3& m)
{
    return {m.row(0).dot(v), m.row(1).dot(v), m.row(2).dot(v)};
}

Vector3 Matrix3::transformTransposed(const Vector3& v, const Matrix3& m)
{
    const Vector3 column0{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    const Vector3 column1{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const Vector3 column2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    return {column0.dot(v), column1.dot(v), column2.dot(v)};
}
