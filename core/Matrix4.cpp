/*
 * Multiplies, transposes and inverts 4x4 matrices and applies them to row vectors. The inverse is
 * built from cofactors, each a signed minorDeterminant. multiply and inverse fill a local matrix
 * before assigning out, so out may be the same object as an input.
 */
#include "core/Matrix4.h"

#include <cmath>
#include <utility>

namespace
{
// Determinant of the 3x3 minor of m without row `skipRow` and column `skipColumn`.
float minorDeterminant(const Matrix4& m, int skipRow, int skipColumn)
{
    float a[3][3];
    int r = 0;
    for (int row = 0; row < 4; ++row)
    {
        if (row == skipRow)
            continue;
        int c = 0;
        for (int column = 0; column < 4; ++column)
        {
            if (column == skipColumn)
                continue;
            // r and c advance only past kept entries: skipping row 1 packs rows 0, 2 and 3 into 0,
            // 1 and 2.
            a[r][c++] = m.at(row, column);
        }
        ++r;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}
}

void Matrix4::multiply(Matrix4& out, const Matrix4& first, const Matrix4& second)
{
    Matrix4 product;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // With this order, transformRow by the product equals transformRow by second and then
            // by first, up to rounding.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += second.at(r, k) * first.at(k, c);
            product.at(r, c) = sum;
        }
    }
    out = product;
}

void Matrix4::transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        // Starting right of the diagonal swaps each pair once; a full sweep would swap them back.
        for (int c = r + 1; c < 4; ++c)
            std::swap(at(r, c), at(c, r));
    }
}

std::array<float, 4> Matrix4::transformRow(const std::array<float, 4>& v, const Matrix4& m)
{
    std::array<float, 4> out{};
    for (int c = 0; c < 4; ++c)
    {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
            sum += v[k] * m.at(k, c);
        out[c] = sum;
    }
    return out;
}

bool Matrix4::inverse(const Matrix4& m, Matrix4& out, float tolerance)
{
    float cofactor[4][4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const float minor = minorDeterminant(m, r, c);
            cofactor[r][c] = ((r + c) % 2 == 0) ? minor : -minor;
        }
    }
    float determinant = 0.0f;
    for (int c = 0; c < 4; ++c)
        determinant += m.at(0, c) * cofactor[0][c];

    Matrix4 result;
    // The negated test also sends a NaN determinant down the failure path, and a tolerance of 0
    // still rejects a zero determinant.
    if (!(std::fabs(determinant) > tolerance))
    {
        result.m.fill(0.0f);
        out = result;
        return false;
    }
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int r = 0; r < 4; ++r)
    {
        // For the diagonal 2, 2, 2, 1 the determinant is 8 and cofactor[0][0] is 4, giving 0.5.
        for (int c = 0; c < 4; ++c)
            result.at(r, c) = cofactor[c][r] / determinant;
    }
    out = result;
    return true;
}
