/*
 * Checks the angle, compass, grid, rectangle and vector helpers, mostly by running tables of
 * inputs against expected results. Angles are in degrees, with 0 along +x and 90 along +y. Results
 * are compared exactly where the arithmetic allows it and with a small tolerance where
 * trigonometry or rounding comes in. The grid constants are the one piece of global state: the
 * tile test sets them before use and zeroes them at its end.
 */
#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VectorMathTest, NormalizeAngle180)
{
    // The result lies above -180 and up to 180 inclusive, so both 180 and -180 give 180. For
    // example, 190 - 360 = -170 and 725 - 720 = 5.
    const std::pair<float, float> cases[] = {
        {0, 0}, {180, 180}, {-180, 180}, {540, 180}, {190, -170}, {-190, 170}, {360, 0}, {-360, 0}, {725, 5},
        {359, -1},
    };
    for (const auto& [angle, expected] : cases)
        EXPECT_EQ(normalizeAngle180(angle), expected) << angle;
}

TEST(VectorMathTest, NormalizeAngle360)
{
    // The result runs from 0 up to but not including 360: 720 gives 0, and -390 + 720 = 330.
    const std::pair<float, float> cases[] = {
        {0, 0}, {-30, 330}, {720, 0}, {359.5f, 359.5f}, {-360, 0}, {-390, 330}, {180, 180}, {-180, 180},
    };
    for (const auto& [angle, expected] : cases)
        EXPECT_EQ(normalizeAngle360(angle), expected) << angle;
}

TEST(VectorMathTest, AngleToDirectionSectorsAreClosedBelow)
{
    // Sectors are 45 degrees wide and their numbers fall as the angle grows: 2 around 0, 1 around
    // 45, 0 around 90, then 7. A boundary belongs to the sector above it, so 22.4 is still 2 but
    // 22.5 is 1. Angles outside one turn wrap first: 382.5 - 360 = 22.5, again 1.
    const std::pair<float, int32_t> cases[] = {
        {0, 2},       {22.4f, 2},  {22.5f, 1},  {67.4f, 1},     {67.5f, 0},   {112.4f, 0},
        {112.5f, 7},  {157.4f, 7}, {157.5f, 6}, {180, 6},       {-180, 6},    {-157.6f, 6},
        {-157.5f, 5}, {-112.6f, 5}, {-112.5f, 4}, {-67.6f, 4}, {-67.5f, 3},  {-22.6f, 3},
        {-22.5f, 2},  {382.5f, 1}, {-270, 0},   {90, 0},        {-90, 4},
    };
    for (const auto& [angle, direction] : cases)
        EXPECT_EQ(angleToDirection(angle), direction) << angle;
}

// The angle, vector and name of each direction describe the same heading.
TEST(VectorMathTest, DirectionTableIsConsistent)
{
    for (int32_t direction = 0; direction < compassDirectionCount; ++direction)
    {
        SCOPED_TRACE(direction);
        const float angle = directionToAngle(direction);
        EXPECT_EQ(angleToDirection(angle), direction);
        const Vector3 v = directionVector(direction);
        EXPECT_EQ(v.z, 0.0f);
        // atan2 answers between -180 and 180 and the table may use another range, so the two are
        // compared around the circle. The length of a diagonal such as (1, -1) does not affect its
        // angle.
        EXPECT_NEAR(angleDistance(radiansToDegrees(std::atan2(v.y, v.x)), angle), 0.0f, 1e-4f);
    }
    EXPECT_EQ(directionToAngle(0), 90.0f);
    EXPECT_EQ(directionVector(static_cast<int32_t>(CompassDirection::SouthEast)), (Vector3{1, -1, 0}));
    // Invalid directions give zero results. Since angle 0 also lies in sector 2, the angle alone
    // cannot reveal that a direction was invalid.
    for (int32_t invalid : {-1, 8, 100})
    {
        EXPECT_EQ(directionToAngle(invalid), 0.0f);
        EXPECT_EQ(directionVector(invalid), Vector3{});
        EXPECT_EQ(directionToTileOffset(invalid), Vector2{});
    }
}

TEST(VectorMathTest, TileOffsetsUseTheGridCellSize)
{
    // The cell size is 4 and half of it is stored as well. The 0.5 offset plays no part in the
    // steps below, and a diagonal moves a full cell on both axes.
    setLevelGridConstants(4.0f, 0.5f);
    EXPECT_EQ(levelGridConstants.halfWidth, 2.0f);
    EXPECT_EQ(levelGridConstants.offset, 0.5f);
    EXPECT_EQ(directionToTileOffset(0), (Vector2{0, 4}));
    EXPECT_EQ(directionToTileOffset(3), (Vector2{4, -4}));
    EXPECT_EQ(directionToTileOffset(5), (Vector2{-4, -4}));
    EXPECT_EQ(directionToTileOffset(6), (Vector2{-4, 0}));
    // The constants are global, so a cell size of 4 would otherwise carry over into tests that run
    // later in the same process.
    setLevelGridConstants(0.0f, 0.0f);
}

TEST(VectorMathTest, AngleDistanceAndDifference)
{
    struct Case
    {
        float a, b, distance, difference;
    };
    // The distance has no sign; the difference is the short turn from a to b, so 350 to 10 is +20
    // and 10 to 350 is -20. For opposite angles the sign depends on the order: 0 to 180 gives 180,
    // but -90 to 90 gives -180, as if -90 were 270 and 90 - 270 were taken.
    const Case cases[] = {
        {350, 10, 20, 20}, {10, 350, 20, -20}, {0, 180, 180, 180}, {180, 0, 180, -180},
        {-90, 90, 180, -180}, {720, 45, 45, 45}, {-10, 10, 20, 20}, {90, 90, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(angleDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
        EXPECT_EQ(angleDifference(c.a, c.b), c.difference) << c.a << " " << c.b;
    }
}

TEST(VectorMathTest, ApproachAngleGoesTheShortWayWithoutOvershoot)
{
    struct Case
    {
        float current, target, step, result;
    };
    // The result is wrapped to 0..360: -30 counts as 330, and a step of 10 gives 340. A step
    // longer than the remaining way lands on the target, so 350 toward 10 with step 30 gives 10,
    // not 20.
    const Case cases[] = {
        {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5},   {10, 350, 30, 350},
        {0, 90, 10, 10},   {0, 90, 100, 90},  {-30, 0, 10, 340}, {370, 380, 5, 15},
        {45, 45, 10, 45},
    };
    for (const Case& c : cases)
        EXPECT_EQ(approachAngle(c.current, c.target, c.step), c.result) << c.current << " " << c.target;

    // Only yaw moves by the step; pitch and roll take the target's values at once.
    EulerAngles angles{350, 1, 2};
    approachYaw(angles, EulerAngles{10, -30, 5}, 5);
    EXPECT_EQ(angles.yaw, 355.0f);
    EXPECT_EQ(angles.pitch, -30.0f);
    EXPECT_EQ(angles.roll, 5.0f);
}

TEST(VectorMathTest, DirectionToAngles)
{
    struct Case
    {
        Vector3 v;
        float yaw, pitch;
    };
    // With x = 1 this z makes a slope of exactly 30 degrees, up or down.
    const float rise = std::tan(degreesToRadians(30.0f));
    // Pitch is negative going up and is kept between -360 and 0, so 30 degrees down is -330 and
    // straight down is -270 instead of 90. The zero vector gets the same pitch as straight down,
    // and yaw is 0 whenever x and y are both 0.
    const Case cases[] = {
        {{0, 0, -1}, 0, -270}, {{0, 0, 1}, 0, -90}, {{0, 0, 0}, 0, -270},
        {{1, 0, rise}, 0, -30}, {{1, 0, -rise}, 0, -330}, {{0, -1, 0}, 270, 0},
        {{-1, 0, 0}, 180, 0}, {{1, 1, 0}, 45, 0},
    };
    for (const Case& c : cases)
    {
        const EulerAngles angles = directionToAngles(c.v);
        EXPECT_NEAR(angles.yaw, c.yaw, 1e-4f) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_NEAR(angles.pitch, c.pitch, 1e-4f) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_EQ(angles.roll, 0.0f);
    }
}

TEST(VectorMathTest, RectsOverlapIncludesTouchingEdges)
{
    const Rect a{0, 0, 10, 10};
    // These two share just a corner and just an edge; the third lies wholly inside. Each of the
    // four misses below is clear of a different side.
    EXPECT_TRUE(rectsOverlap(a, {10, 10, 20, 20}));
    EXPECT_TRUE(rectsOverlap(a, {-5, 2, 0, 3}));
    EXPECT_TRUE(rectsOverlap(a, {2, 2, 3, 3}));
    EXPECT_FALSE(rectsOverlap(a, {10.5f, 0, 20, 10}));
    EXPECT_FALSE(rectsOverlap(a, {-20, 0, -0.5f, 10}));
    EXPECT_FALSE(rectsOverlap(a, {0, 10.5f, 10, 20}));
    EXPECT_FALSE(rectsOverlap(a, {0, -20, 10, -0.5f}));
}

TEST(VectorMathTest, DistancePointToSegment)
{
    const Vector2 a{0, 0};
    const Vector2 b{10, 0};
    EXPECT_EQ(distancePointToSegment(a, b, {5, 3}), 3.0f);
    EXPECT_EQ(distancePointToSegment(a, b, {-3, 4}), 5.0f);  // before the start: to a
    EXPECT_EQ(distancePointToSegment(a, b, {13, -4}), 5.0f); // past the end: to b
    EXPECT_EQ(distancePointToSegment(a, b, {10, 2}), 2.0f);
    // With equal ends the squared length is 0, so the usual projection would divide by zero; the
    // distance to the point is expected instead.
    EXPECT_EQ(distancePointToSegment(a, a, {3, 4}), 5.0f);   // a point segment
}

TEST(VectorMathTest, Vector2Operations)
{
    Vector2 zero;
    // normalize returns the length from before the call, and a zero vector stays zero instead of
    // turning into NaN.
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, Vector2{});
    EXPECT_EQ(zero.angleDegrees(), 0.0f);

    Vector2 v{3, 4};
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.normalize(), 5.0f);
    EXPECT_NEAR(v.x, 0.6f, 1e-7f);
    EXPECT_NEAR(v.y, 0.8f, 1e-7f);

    EXPECT_EQ((Vector2{-1, 0}).angleDegrees(), 180.0f);
    // For a negative zero y, atan2 alone would return -180, so two equal vectors would get
    // different angles.
    EXPECT_EQ((Vector2{-1, -0.0f}).angleDegrees(), 180.0f); // never -180
    EXPECT_NEAR((Vector2{0, -2}).angleDegrees(), -90.0f, 1e-5f);

    Vector2 turned{2, 0};
    // A positive angle turns counterclockwise, from +x toward +y, and keeps the length of 2.
    turned.rotate(90);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
    const Vector2 unit = Vector2::fromAngle(180);
    EXPECT_NEAR(unit.x, -1.0f, 1e-6f);
    EXPECT_NEAR(unit.y, 0.0f, 1e-6f);
}

TEST(VectorMathTest, Vector3Operations)
{
    Vector3 zero;
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, Vector3{});

    Vector3 v{2, 3, 6};
    // 4 + 9 + 36 = 49, so the former length is exactly 7.
    EXPECT_EQ(v.normalize(), 7.0f);
    EXPECT_NEAR(v.length(), 1.0f, 1e-6f);

    const Vector3 north = Vector3::fromYawPitch(90, 0);
    EXPECT_NEAR(north.x, 0.0f, 1e-6f);
    EXPECT_NEAR(north.y, 1.0f, 1e-6f);
    EXPECT_NEAR(Vector3::fromYawPitch(0, 90).z, -1.0f, 1e-6f); // positive pitch looks down

    const Vector3 a{4, 0, 8};
    const Vector3 b{0, 4, 0};
    // The weight belongs to the first vector, the reverse of std::lerp: 1 gives a and 0 gives b.
    // At 0.25, x is 4 * 0.25 = 1 and y is 4 * 0.75 = 3.
    EXPECT_EQ(Vector3::lerp(a, b, 1), a);
    EXPECT_EQ(Vector3::lerp(a, b, 0), b);
    EXPECT_EQ(Vector3::lerp(a, b, 0.25f), (Vector3{1, 3, 2}));

    EXPECT_TRUE(zero.isZero());
    // The test is exact, with no tolerance: negative zero equals zero, but even 1e-30 does not.
    EXPECT_TRUE((Vector3{-0.0f, 0, 0}).isZero());
    EXPECT_FALSE((Vector3{0, 0, 1e-30f}).isZero());
    EXPECT_FALSE((Vector3{0, std::nanf(""), 0}).isZero()) << "a NaN is not zero";
}

TEST(VectorMathTest, ParseVector2)
{
    EXPECT_EQ(parseVector2("1.5 -2"), (Vector2{1.5f, -2}));
    // Numbers after the second are ignored and missing ones are 0. A word that is no number still
    // takes its place as 0, so in "x 2" the 2 becomes y.
    EXPECT_EQ(parseVector2("  3 4 5"), (Vector2{3, 4}));
    EXPECT_EQ(parseVector2("7"), (Vector2{7, 0}));
    EXPECT_EQ(parseVector2(""), Vector2{});
    EXPECT_EQ(parseVector2("x 2"), (Vector2{0, 2}));
}
