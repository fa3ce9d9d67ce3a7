// A rotation quaternion (x, y, z, w) for skeletal animation and orientations: products,
// conversion to and from rotation matrices and spherical blending. A value type in single
// precision; any thread.
#pragma once

#include "core/Matrix3.h"

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    float dot(const Quaternion& other) const { return x * other.x + y * other.y + z * other.z + w * other.w; }

    // out = second (x) first: the rotation `first` followed by `second`. `out` may be an input.
    static void multiply(Quaternion& out, const Quaternion& first, const Quaternion& second);
    // The quaternion of a rotation matrix.
    static Quaternion fromMatrix(const Matrix3& m);
    // Blend the short way round; t weights the first quaternion (t = 1 gives a). Nearly equal
    // quaternions blend linearly.
    static void slerp(const Quaternion& a, const Quaternion& b, Quaternion& out, float t);
    // The rotation matrix of a unit quaternion.
    static void toMatrix(const Quaternion& q, Matrix3& out);
};
