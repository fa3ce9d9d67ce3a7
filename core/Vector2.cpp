/*
 * Computes length, direction and rotation of 2-D vectors; rotate works by way of angleDegrees and
 * fromAngle.
 */
#include "core/Vector2.h"

#include "core/VectorMath.h"

#include <cmath>

float Vector2::length() const
{
    return std::sqrt(x * x + y * y);
}

float Vector2::normalize()
{
    const float former = length();
    if (former != 0.0f)
        *this = *this * (1.0f / former);
    return former;
}

float Vector2::angleDegrees() const
{
    if (x == 0.0f && y == 0.0f)
        return 0.0f;
    return normalizeAngle180(radiansToDegrees(std::atan2(y, x)));
}

Vector2 Vector2::fromAngle(float degrees)
{
    const float radians = degreesToRadians(degrees);
    return {std::cos(radians), std::sin(radians)};
}

void Vector2::rotate(float degrees)
{
    // fromAngle yields a unit vector, so the length is multiplied back: (0, 2) turned by 90
    // becomes (-1, 0) x 2 = (-2, 0).
    const float keptLength = length();
    *this = fromAngle(angleDegrees() + degrees) * keptLength;
}
