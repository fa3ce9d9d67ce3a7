// A 4x4 float matrix stored rows first, for transforms handed to the renderer. A small value type
// in single precision; any thread.
#pragma once

#include <array>

struct Matrix4
{
    // Identity unless filled otherwise.
    std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[row * 4 + column]; }
    float at(int row, int column) const { return m[row * 4 + column]; }

    // out[r][c] = sum over k of second[r][k] x first[k][c]. `out` may be either input.
    static void multiply(Matrix4& out, const Matrix4& first, const Matrix4& second);
    void transpose();
    // The row vector v times m.
    static std::array<float, 4> transformRow(const std::array<float, 4>& v, const Matrix4& m);
    // The inverse when |determinant| > tolerance (true); otherwise `out` becomes all zeros (false).
    static bool inverse(const Matrix4& m, Matrix4& out, float tolerance);
};
