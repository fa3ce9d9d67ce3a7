// Angles, compass directions and the small geometry helpers of the top-down world: degrees and
// radians, angle wrapping and approach, the eight compass directions with their vectors and grid
// steps, rectangle overlap and point-to-segment distance. Single precision throughout.
// Free functions on values, safe from any thread; the level grid constants are written once at
// start-up on the main thread and only read afterwards.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <string_view>

// Degrees to radians with the float value of pi/180, and back with 180 / 3.1415927.
inline float degreesToRadians(float degrees)
{
    return degrees * 0.017453293f;
}
inline float radiansToDegrees(float radians)
{
    return radians * 180.0f / 3.1415927f;
}

// Wraps an angle in degrees into [0, 360) (a - 360 x trunc(a / 360), plus 360 when negative; up to
// float rounding a tiny negative angle gives 360).
float normalizeAngle360(float degrees);
// Wraps an angle in degrees into (-180, 180]: 180 stays 180 and -180 becomes 180.
float normalizeAngle180(float degrees);

// A (yaw, pitch, roll) triple in degrees.
struct EulerAngles
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
};

// Yaw of a direction in 0..360 and its pitch as the world counts it: a vector rising 30 degrees
// has pitch -30, one falling 30 degrees -330; straight up is -90, straight down (or zero) -270.
// Roll is 0.
EulerAngles directionToAngles(const Vector3& direction);

// Shortest difference between two angles: angleDistance unsigned (0..180), angleDifference
// signed from a to b (-180..180).
float angleDistance(float a, float b);
float angleDifference(float a, float b);
// Turns `current` towards `target` by at most `step` degrees the short way; result in [0, 360).
float approachAngle(float current, float target, float step);
// Approaches the yaw of `angles` to the target's yaw and takes the target's pitch and roll.
void approachYaw(EulerAngles& angles, const EulerAngles& target, float step);

// The eight compass directions, clockwise from north. Not the zone-neighbour numbering.
enum class CompassDirection : int32_t
{
    North = 0,
    NorthEast = 1,
    East = 2,
    SouthEast = 3,
    South = 4,
    SouthWest = 5,
    West = 6,
    NorthWest = 7
};
constexpr int32_t compassDirectionCount = 8;

// The compass direction of the 45-degree sector an angle falls in, sectors closed at their lower
// bound (22.5 is north-east, 180 is west).
int32_t angleToDirection(float degrees);
// Angle, vector (diagonals not normalised) and grid step of a direction; any other number gives
// angle 0, the zero vector and the zero step.
float directionToAngle(int32_t direction);
Vector3 directionVector(int32_t direction);
Vector2 directionToTileOffset(int32_t direction);

// The level grid cell size and offset, copied from the settings ("GridSize", "GridOffset") once at
// start-up by the application.
struct LevelGridConstants
{
    float width = 0.0f;
    float height = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float offset = 0.0f;
};
extern LevelGridConstants levelGridConstants;
void setLevelGridConstants(float gridSize, float gridOffset);

// An axis-aligned rectangle.
struct Rect
{
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
};
// True when the rectangles share any point; touching edges overlap.
bool rectsOverlap(const Rect& a, const Rect& b);

// Distance from p to the segment from a to b.
float distancePointToSegment(const Vector2& a, const Vector2& b, const Vector2& p);

// The first two numbers of a text as x and y (tokens converted like atof); missing ones are 0.
Vector2 parseVector2(std::string_view text);

// Positions are not snapped to the tile grid; kept as the one place that would do it.
void snapToTileGrid(Vector2& point);
