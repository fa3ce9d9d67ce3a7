/*
 * Composes, blends and converts rotations held as quaternions. The conversions and the blend
 * assume unit length and do not normalise their input or result. Since q and -q are the same
 * rotation, signs may differ after a round trip through a matrix.
 */
#include "core/Quaternion.h"

#include <cmath>

void Quaternion::multiply(Quaternion& out, const Quaternion& first, const Quaternion& second)
{
    const Quaternion& a = first;
    const Quaternion& b = second;
    // Built aside because out may be one of the inputs, whose parts the later lines still read.
    Quaternion product;
    product.w = b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z;
    product.x = b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y;
    product.y = b.w * a.y + b.y * a.w + b.z * a.x - b.x * a.z;
    product.z = b.w * a.z + b.z * a.w + b.x * a.y - b.y * a.x;
    out = product;
}

Quaternion Quaternion::fromMatrix(const Matrix3& m)
{
    Quaternion q;
    const float trace = m.at(0, 0) + m.at(1, 1) + m.at(2, 2);
    // For a rotation the trace is 4w² - 1, so s is 2|w| and above 1 here, which keeps the
    // divisions accurate. The identity has trace 3, s = 2 and w = 1.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        q.w = s / 2.0f;
        q.x = (m.at(2, 1) - m.at(1, 2)) * 0.5f / s;
        q.y = (m.at(0, 2) - m.at(2, 0)) * 0.5f / s;
        q.z = (m.at(1, 0) - m.at(0, 1)) * 0.5f / s;
        return q;
    }
    int i = 0;
    // With w small, the largest diagonal entry picks the largest of x, y and z to divide by. A
    // half turn about x has diagonal 1, -1, -1, so i = 0, s = 2 and x = 1.
    if (m.at(1, 1) > m.at(0, 0))
        i = 1;
    if (m.at(2, 2) > m.at(i, i))
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float* parts[3] = {&q.x, &q.y, &q.z};
    const float s = std::sqrt(m.at(i, i) - (m.at(j, j) + m.at(k, k)) + 1.0f);
    *parts[i] = s / 2.0f;
    const float scale = 0.5f / s;
    q.w = (m.at(k, j) - m.at(j, k)) * scale;
    *parts[j] = (m.at(j, i) + m.at(i, j)) * scale;
    *parts[k] = (m.at(k, i) + m.at(i, k)) * scale;
    return q;
}

void Quaternion::slerp(const Quaternion& a, const Quaternion& b, Quaternion& out, float t)
{
    const float cosine = a.dot(b);
    const float absCosine = std::fabs(cosine);
    float weightA;
    float weightB;
    // Near-equal inputs make sinTheta approach 0, so the division is avoided there and the weights
    // are plain t and 1 - t.
    if (1.0f - absCosine > 0.001f)
    {
        const float theta = std::acos(absCosine);
        const float sinTheta = std::sin(theta);
        weightA = std::sin(t * theta) / sinTheta;
        weightB = std::sin((1.0f - t) * theta) / sinTheta;
    }
    else
    {
        weightA = t;
        weightB = 1.0f - t;
    }
    // A negative dot product means the inputs lie more than a quarter circle apart; negating a
    // keeps its rotation but takes the shorter arc.
    if (cosine < 0.0f)
        weightA = -weightA;
    // Each component reads only its own counterparts, so out may be a or b.
    out.x = weightA * a.x + weightB * b.x;
    out.y = weightA * a.y + weightB * b.y;
    out.z = weightA * a.z + weightB * b.z;
    out.w = weightA * a.w + weightB * b.w;
}

void Quaternion::toMatrix(const Quaternion& q, Matrix3& out)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    // A quarter turn about z (z = w = 0.7071) gives the rows 0, -1, 0, then 1, 0, 0, then 0, 0, 1.
    out.m = {
        1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (y * w + x * z),
        2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w),
        2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y),
    };
}
