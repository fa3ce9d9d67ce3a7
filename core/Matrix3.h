// A 3x3 float matrix stored rows first, used for orientations: rows 0, 1 and 2 are an object's
// forward, side and up axes. A small value type in single precision; any thread.
#pragma once

#include "core/Vector3.h"

#include <array>
#include <cstdint>

struct Matrix3
{
    // Identity unless filled otherwise.
    std::array<float, 9> m = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    float& at(int row, int column) { return m[row * 3 + column]; }
    float at(int row, int column) const { return m[row * 3 + column]; }
    Vector3 row(int index) const { return {m[index * 3], m[index * 3 + 1], m[index * 3 + 2]}; }
    void setRow(int index, const Vector3& v);

    // Orientation from yaw, pitch and roll in degrees.
    static Matrix3 fromEulerDegrees(float yaw, float pitch, float roll);
    static Matrix3 fromYaw(float yaw);
    // Orientation facing a compass direction (CompassDirection number).
    static Matrix3 fromDirection(int32_t direction);
    // Orientation whose forward row is v, its side row level with the ground.
    static Matrix3 fromForward(const Vector3& v);

    // Makes the rows unit length and at right angles again after drift, keeping row 0's direction.
    void orthonormalize();
    void transpose();

    // m v and m-transposed v.
    static Vector3 transform(const Vector3& v, const Matrix3& m);
    static Vector3 transformTransposed(const Vector3& v, const Matrix3& m);
};
