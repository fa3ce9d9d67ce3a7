/*
 * Implements the angle, compass and plane geometry helpers. The angle comparisons and
 * approachAngle first bring both inputs into one turn with normalizeAngle360, then correct for the
 * seam at 0/360. The compass look-ups share one table indexed by direction number and check the
 * number before using it. directionToTileOffset also reads the level grid constants, so its steps
 * are zero until setLevelGridConstants has run.
 */
#include "core/VectorMath.h"

#include "core/Tokenizer.h"

#include <cmath>

LevelGridConstants levelGridConstants;

float normalizeAngle360(float degrees)
{
    // Truncation goes towards zero, so a negative input leaves a negative remainder: 750 gives 30
    // directly, while -30 stays -30 and becomes 330 below.
    float wrapped = degrees - 360.0f * std::trunc(degrees / 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped;
}

namespace
{
struct CompassRow
{
    float angle;
    Vector3 vector;
    float stepX; // grid step in cell widths
    float stepY; // grid step in cell heights
};

// The row position is the direction number, so the order must match CompassDirection.
constexpr CompassRow compassRows[compassDirectionCount] = {
    {90.0f, {0, 1, 0}, 0, 1},     // N
    {45.0f, {1, 1, 0}, 1, 1},     // NE
    {0.0f, {1, 0, 0}, 1, 0},      // E
    {-45.0f, {1, -1, 0}, 1, -1},  // SE
    {-90.0f, {0, -1, 0}, 0, -1},  // S
    {-135.0f, {-1, -1, 0}, -1, -1}, // SW
    {180.0f, {-1, 0, 0}, -1, 0},  // W
    {135.0f, {-1, 1, 0}, -1, 1},  // NW
};

bool isCompassDirection(int32_t direction)
{
    return direction >= 0 && direction < compassDirectionCount;
}
}

float normalizeAngle180(float degrees)
{
    float wrapped = normalizeAngle360(degrees);
    if (wrapped > 180.0f)
        wrapped -= 360.0f;
    return wrapped;
}

EulerAngles directionToAngles(const Vector3& direction)
{
    EulerAngles angles;
    if (direction.x == 0.0f && direction.y == 0.0f)
    {
        angles.yaw = 0.0f;
        angles.pitch = direction.z > 0.0f ? -90.0f : -270.0f;
        return angles;
    }
    float yaw = radiansToDegrees(std::atan2(direction.y, direction.x));
    if (yaw < 0.0f)
        yaw += 360.0f;
    const float planar = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A falling vector gets a negative angle, which is lifted by a full turn before the sign
    // flips: (1, 0, -1) gives -45, then 315, and is stored as -315. The stored pitch is therefore
    // never positive.
    float pitch = radiansToDegrees(std::atan2(direction.z, planar));
    if (pitch < 0.0f)
        pitch += 360.0f;
    angles.yaw = yaw;
    angles.pitch = -pitch;
    return angles;
}

float angleDistance(float a, float b)
{
    // For 350 and 10 the plain gap is 340, which is the long way round, so the result is 20.
    float distance = std::fabs(normalizeAngle360(a) - normalizeAngle360(b));
    if (distance > 180.0f)
        distance = 360.0f - distance;
    return distance;
}

float angleDifference(float a, float b)
{
    // From 350 to 10 this is -340, corrected to 20; from 10 to 350 it is 340, corrected to -20.
    float difference = normalizeAngle360(b) - normalizeAngle360(a);
    if (difference > 180.0f)
        difference -= 360.0f;
    else if (difference < -180.0f)
        difference += 360.0f;
    return difference;
}

float approachAngle(float current, float target, float step)
{
    float from = normalizeAngle360(current);
    float to = normalizeAngle360(target);
    // The target is moved by a full turn when the direct way crosses 0. From 350 to 10 with step
    // 15, the target becomes 370, the angle reaches 365 and is wrapped to 5; step 30 would pass
    // 370 and is held there, giving 10.
    if (to - from > 180.0f)
        to -= 360.0f;
    else if (from - to > 180.0f)
        to += 360.0f;
    if (to > from)
    {
        from += step;
        if (from > to)
            from = to;
    }
    else if (to < from)
    {
        from -= step;
        if (from < to)
            from = to;
    }
    return normalizeAngle360(from);
}

void approachYaw(EulerAngles& angles, const EulerAngles& target, float step)
{
    angles.yaw = approachAngle(angles.yaw, target.yaw, step);
    angles.pitch = target.pitch;
    angles.roll = target.roll;
}

int32_t angleToDirection(float degrees)
{
    // West has no test of its own because its sector lies across the seam at 180: an input of 200
    // wraps to -160, fails every test and reaches the final return.
    const float a = normalizeAngle180(degrees);
    if (a >= -22.5f && a < 22.5f)
        return 2;
    if (a >= 22.5f && a < 67.5f)
        return 1;
    if (a >= 67.5f && a < 112.5f)
        return 0;
    if (a >= 112.5f && a < 157.5f)
        return 7;
    if (a >= -157.5f && a < -112.5f)
        return 5;
    if (a >= -112.5f && a < -67.5f)
        return 4;
    if (a >= -67.5f && a < -22.5f)
        return 3;
    // 157.5 and above, below -157.5 (and anything unordered).
    return 6;
}

float directionToAngle(int32_t direction)
{
    return isCompassDirection(direction) ? compassRows[direction].angle : 0.0f;
}

Vector3 directionVector(int32_t direction)
{
    return isCompassDirection(direction) ? compassRows[direction].vector : Vector3{};
}

Vector2 directionToTileOffset(int32_t direction)
{
    if (!isCompassDirection(direction))
        return {};
    const CompassRow& row = compassRows[direction];
    return {row.stepX * levelGridConstants.width, row.stepY * levelGridConstants.height};
}

void setLevelGridConstants(float gridSize, float gridOffset)
{
    levelGridConstants.width = gridSize;
    levelGridConstants.height = gridSize;
    levelGridConstants.halfWidth = gridSize * 0.5f;
    levelGridConstants.halfHeight = gridSize * 0.5f;
    levelGridConstants.offset = gridOffset;
}

bool rectsOverlap(const Rect& a, const Rect& b)
{
    return !(a.maxX < b.minX || a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY);
}

float distancePointToSegment(const Vector2& a, const Vector2& b, const Vector2& p)
{
    Vector2 along = b - a;
    const float segmentLength = along.normalize();
    // Since along has unit length, t is the distance from a along the segment. For a (0, 0) and b
    // (10, 0), the point (4, 3) has t 4 and distance 3, while (13, 4) lies past the end and is
    // measured from b, giving 5. If a equals b, along stays zero, t is 0 and the result is the
    // distance to a.
    const float t = (p - a).dot(along);
    if (t < 0.0f)
        return (p - a).length();
    if (t > segmentLength)
        return (p - b).length();
    return (p - (a + along * t)).length();
}

Vector2 parseVector2(std::string_view text)
{
    Tokenizer numbers(text);
    Vector2 v;
    v.x = numbers.getFloat(true);
    v.y = numbers.getFloat(true);
    return v;
}

void snapToTileGrid(Vector2&)
{
}
