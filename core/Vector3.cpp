/*
 * Computes length, view direction and blending of 3-D vectors.
 */
#include "core/Vector3.h"

#include "core/VectorMath.h"

#include <cmath>

float Vector3::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Vector3::normalize()
{
    const float former = length();
    if (former != 0.0f)
        *this = *this * (1.0f / former);
    return former;
}

Vector3 Vector3::fromYawPitch(float yaw, float pitch)
{
    const float yawRadians = degreesToRadians(yaw);
    const float pitchRadians = degreesToRadians(pitch);
    // Shrinking the horizontal part by this cosine keeps the length at 1; pitch 90 gives (0, 0,
    // -1).
    const float cosPitch = std::cos(pitchRadians);
    return {std::cos(yawRadians) * cosPitch, std::sin(yawRadians) * cosPitch, -std::sin(pitchRadians)};
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t)
{
    // t is not clamped. With t 0.25, components 8 and 4 give 2 + 3 = 5.
    const float other = 1.0f - t;
    return {t * a.x + other * b.x, t * a.y + other * b.y, t * a.z + other * b.z};
}
