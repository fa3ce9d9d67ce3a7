/*
 * Exercises positions that are stored as a zone number plus coordinates inside that zone, flat and
 * 3-D. The fixture sets a global zone size of 200 x 100 and installs a small scripted topology as
 * the global world services, which the position code asks for neighbour links and grid places.
 * Tests steer the outcome by cutting links, switching star lanes or removing the services, then
 * compare coordinates worked out by hand. Both globals must be set before a position is converted
 * or wrapped, and are reset after each test.
 */
#include "core/WorldPosition.h"

#include "core/BitStream.h"
#include "core/WorldPosition3D.h"
#include "world/WorldServices.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// A 3x3 block of zones on the grid at depth 0, zone = row x 3 + column with rows growing north,
// each joined to its grid neighbours; zone 9 sits on the grid at depth 1, zone 10 off the grid.
// Neighbour links can be cut to exercise the grid and far-away placements.
class GridTopology : public WorldServices
{
public:
    int32_t getNeighborLevel(int32_t level, int32_t direction) const override
    {
        // Zones 9 and 10 and the "no zone" value -1 have no links at all. A link counts as cut as
        // soon as its key is in the map, whatever bool is stored there.
        if (level < 0 || level >= 9 || direction < 0 || direction >= 8 || cut.count({level, direction}) != 0)
            return -1;
        // Column and row steps by direction, clockwise from north-west: 0 is north-west, 1 north,
        // 3 east, 5 south, 7 west. Tests that cut a link by number depend on this order.
        static const int steps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
        const int column = level % 3 + steps[direction][0];
        const int row = level / 3 + steps[direction][1];
        // Column and row are checked before they are combined. East of zone 5 is column 3 of row
        // 1, which would otherwise come out as 1 x 3 + 3 = 6, a zone on the far side of the block.
        if (column < 0 || column > 2 || row < 0 || row > 2)
            return -1;
        return row * 3 + column;
    }
    LevelGridPosition getLevelGridPosition(int32_t level) const override
    {
        if (level >= 0 && level < 9)
            return {level % 3, level / 3, 0};
        if (level == 9)
            return {5, 5, 1};
        // Also the answer for zone -1 and for numbers above 10, so a lookup without a real zone
        // lands off the grid too.
        return {-1, 4, 0};
    }
    bool usesStarLanes() const override { return starLanes; }

    // With star lanes on, flat positions ignore grid places and only neighbour links bring zones
    // together. Tests for grid placement must switch this off.
    bool starLanes = true;
    std::map<std::pair<int32_t, int32_t>, bool> cut; // (zone, direction) links that are missing
};

constexpr int32_t centre = 4; // column 1, row 1

// Zone geometry and world services are process-wide, so each test starts from the same values and
// leaves neither behind for the next one.
class WorldPositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setZoneGeometry(200.0f, 100.0f, true);
        g_worldServices = &topology;
    }
    void TearDown() override
    {
        // The pointer refers to the topology member, which dies with the fixture, so it must be
        // cleared here.
        g_worldServices = nullptr;
        setZoneGeometry(0.0f, 0.0f, false);
    }

    // Leaves wraps at its default of true. Tests for positions that must not wrap clear the flag
    // afterwards.
    static WorldPosition at(int32_t zone, float x, float y)
    {
        WorldPosition p;
        p.zone = zone;
        p.x = x;
        p.y = y;
        return p;
    }

    // GoogleTest builds a new fixture for every test, so changes to starLanes or cut never reach
    // the next test.
    GridTopology topology;
};
}

TEST_F(WorldPositionTest, Defaults)
{
    const WorldPosition p;
    EXPECT_EQ(p.zone, -1);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_TRUE(p.wraps);
    const WorldPosition3D q = WorldPosition3D::fromVector({1, 2, 3});
    EXPECT_EQ(q.zone, -1);
    EXPECT_EQ(q.z, 3.0f);
    EXPECT_TRUE(q.wraps);

    WorldPosition3D high;
    high.zone = 7;
    high.x = 4;
    high.y = 5;
    high.z = 6;
    high.wraps = false;
    // The flat copy drops z and does not take over the wrap flag: the source has wraps false, the
    // result is back at the default true.
    const WorldPosition flat = WorldPosition::fromPosition3D(high);
    EXPECT_EQ(flat.zone, 7);
    EXPECT_EQ(flat.x, 4.0f);
    EXPECT_EQ(flat.y, 5.0f);
    EXPECT_TRUE(flat.wraps);
}

// A point of the centre zone seen from each neighbour, W = 200, H = 100.
TEST_F(WorldPositionTest, ConvertToEachNeighbour)
{
    struct Case
    {
        int32_t target;
        float x, y;
    };
    // Moving to a neighbour shifts the point by one zone size against the direction of travel.
    // Zone 6 lies north-west, so (30, 10) becomes 30 + 200 = 230 and 10 - 100 = -90.
    const Case cases[] = {
        {6, 230, -90}, {7, 30, -90}, {8, -170, -90}, {5, -170, 10},
        {2, -170, 110}, {1, 30, 110}, {0, 230, 110}, {3, 230, 10},
    };
    for (const Case& c : cases)
    {
        WorldPosition p = at(centre, 30, 10);
        p.convertToZone(c.target);
        EXPECT_EQ(p.x, c.x) << "to zone " << c.target;
        EXPECT_EQ(p.y, c.y) << "to zone " << c.target;
        EXPECT_EQ(p.zone, centre); // only the coordinates change
    }
}

// Neighbour links and grid offsets must agree wherever both apply.
TEST_F(WorldPositionTest, GridPlacementAgreesWithNeighbourLinks)
{
    for (int32_t direction = 0; direction < 8; ++direction)
    {
        // The target has to be looked up before the link is cut, since the topology answers -1 for
        // it afterwards.
        const int32_t target = topology.getNeighborLevel(centre, direction);
        WorldPosition linked = at(centre, 30, 10);
        linked.convertToZone(target);

        // Star lanes off and the link missing leave the grid places as the only way to relate the
        // two zones.
        topology.starLanes = false;
        topology.cut[{centre, direction}] = true;
        WorldPosition placed = at(centre, 30, 10);
        placed.convertToZone(target);
        topology.cut.clear();
        topology.starLanes = true;

        EXPECT_EQ(placed.x, linked.x) << "direction " << direction;
        EXPECT_EQ(placed.y, linked.y) << "direction " << direction;
    }
}

TEST_F(WorldPositionTest, ZonesThatAreNotNeighboursAreFarApart)
{
    struct Case
    {
        bool starLanes;
        int32_t from, to;
        float x, y;
    };
    // Zones that cannot be related are put 50 zone sizes apart, always as +50 W and -50 H: 10
    // becomes 10010 in x and -4990 in y. The sign does not depend on which zone comes first, and a
    // conversion to the same zone changes nothing.
    const Case cases[] = {
        {true, 0, 8, 10 + 50 * 200, 10 - 50 * 100},  // star lanes: grid places do not count
        {false, 0, 8, 10 - 2 * 200, 10 - 2 * 100},   // no star lanes: two columns east, two rows north
        {false, 8, 0, 10 + 2 * 200, 10 + 2 * 100},
        {false, 0, 9, 10 + 50 * 200, 10 - 50 * 100}, // other depth
        {false, 0, 10, 10 + 50 * 200, 10 - 50 * 100}, // off the grid
        {false, 10, 0, 10 + 50 * 200, 10 - 50 * 100},
        {false, -1, 0, 10 + 50 * 200, 10 - 50 * 100}, // no zone
        {false, 0, -1, 10 + 50 * 200, 10 - 50 * 100},
        {false, 3, 3, 10, 10},
    };
    for (const Case& c : cases)
    {
        topology.starLanes = c.starLanes;
        WorldPosition p = at(c.from, 10, 10);
        p.convertToZone(c.to);
        EXPECT_EQ(p.x, c.x) << c.from << " to " << c.to << " lanes " << c.starLanes;
        EXPECT_EQ(p.y, c.y) << c.from << " to " << c.to << " lanes " << c.starLanes;
    }
}

TEST_F(WorldPositionTest, WithoutAWorldEveryZoneStandsAlone)
{
    g_worldServices = nullptr;
    WorldPosition p = at(centre, 10, 10);
    // Zone 5 is the eastern neighbour in the topology, which would give 10 - 200 = -190. Without
    // services the far-away offset applies instead.
    p.convertToZone(5);
    EXPECT_EQ(p.x, 10 + 50 * 200.0f);
    WorldPosition edge = at(centre, 250, 10);
    edge.wrapToZone();
    EXPECT_EQ(edge.zone, centre);
    EXPECT_EQ(edge.x, 250.0f);
}

TEST_F(WorldPositionTest, WrapToZone)
{
    struct Case
    {
        float x, y;
        int32_t zone;
        float wrappedX, wrappedY;
    };
    // A zone covers 0 up to but not including W and H, so 199.5 stays while 200 moves on. A
    // position out on both axes takes one diagonal link, and one more than a zone away keeps the
    // rest: 450 becomes 250 in zone 5, still outside.
    const Case cases[] = {
        {250, 50, 5, 50, 50},     // east
        {200, 50, 5, 0, 50},      // x = W is already outside
        {-1, 50, 3, 199, 50},     // west
        {0, 0, 4, 0, 0},          // the south-west corner is inside
        {199.5f, 99.5f, 4, 199.5f, 99.5f},
        {50, 100, 7, 50, 0},      // north: y - H
        {50, -10, 1, 50, 90},     // south
        {-10, -10, 0, 190, 90},   // south-west: x + W, y + H
        {-10, 120, 6, 190, 20},   // north-west
        {210, 120, 8, 10, 20},    // north-east
        {210, -5, 2, 10, 95},     // south-east
        {450, 50, 5, 250, 50},    // one step at a time
    };
    for (const Case& c : cases)
    {
        WorldPosition p = at(centre, c.x, c.y);
        p.wrapToZone();
        EXPECT_EQ(p.zone, c.zone) << c.x << "," << c.y;
        EXPECT_EQ(p.x, c.wrappedX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.wrappedY) << c.x << "," << c.y;
    }

    // No neighbour: the position stays outside its zone.
    WorldPosition edgeOfWorld = at(5, 250, 100);
    // Both axes are out, which points north-east, where zone 5 has no link. The position then
    // stays whole, although zone 8 lies directly to the north.
    edgeOfWorld.wrapToZone();
    EXPECT_EQ(edgeOfWorld.zone, 5);
    EXPECT_EQ(edgeOfWorld.x, 250.0f);

    WorldPosition fixed = at(centre, 250, 50);
    // Zone 5 is there to the east, so only the cleared flag keeps this position in place.
    fixed.wraps = false;
    fixed.wrapToZone();
    EXPECT_EQ(fixed.zone, centre);
}

TEST_F(WorldPositionTest, SnapAndWrapFollowsCollision)
{
    WorldPosition p = at(centre, 250, 50);
    // The third argument alone decides here. While it is false the position keeps x = 250 in the
    // centre zone; once it is true the same call wraps it to x = 50 in zone 5.
    setZoneGeometry(200.0f, 100.0f, false);
    p.snapAndWrap();
    EXPECT_EQ(p.zone, centre);
    setZoneGeometry(200.0f, 100.0f, true);
    p.snapAndWrap();
    EXPECT_EQ(p.zone, 5);
    EXPECT_EQ(p.x, 50.0f);
}

TEST_F(WorldPositionTest, ClampToZoneStopsOneUnitInside)
{
    struct Case
    {
        float x, y, clampedX, clampedY;
    };
    // Only values outside the zone are pulled in, to 0 or to W - 1 and H - 1. 199.5 is above 199
    // but still inside, so it is left alone, while 200 becomes 199.
    const Case cases[] = {
        {-5, -5, 0, 0}, {200, 100, 199, 99}, {350, 20, 199, 20}, {199.5f, 99.5f, 199.5f, 99.5f}, {0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        WorldPosition p = at(centre, c.x, c.y);
        p.clampToZone();
        EXPECT_EQ(p.x, c.clampedX);
        EXPECT_EQ(p.y, c.clampedY);
    }
}

TEST_F(WorldPositionTest, DifferenceAcrossTheBorder)
{
    const WorldPosition a = at(centre, 190, 10);
    const WorldPosition b = at(5, 5, 10);
    // The result is second minus first. In zone 5's frame a lies at 190 - 200 = -10, so the step
    // to 5 is 15.
    EXPECT_EQ(WorldPosition::difference(a, b), (Vector2{15, 0}));
    EXPECT_EQ(WorldPosition::difference(b, a), (Vector2{-15, 0}));
    // Neither argument changes.
    EXPECT_EQ(a.x, 190.0f);
    EXPECT_EQ(b.x, 5.0f);

    // A position without a zone is far from everything.
    const Vector2 far = WorldPosition::difference(at(-1, 0, 0), at(centre, 0, 0));
    // The signs show that the first position is the one converted: it lands at (10000, -5000) in
    // the centre's frame, and (0, 0) minus that is (-10000, 5000). Converting the second instead
    // would flip both signs.
    EXPECT_EQ(far, (Vector2{-50 * 200.0f, 50 * 100.0f}));
}

TEST_F(WorldPositionTest, RangeTestsAreSquaresWithEdgesIncluded)
{
    const WorldPosition a = at(centre, 100, 50);
    EXPECT_TRUE(WorldPosition::isWithinSquare(a, at(centre, 90, 60), 10));     // (10, -10)
    EXPECT_FALSE(WorldPosition::isWithinSquare(a, at(centre, 89.5f, 50), 10)); // (10.5, 0)
    // Each axis is 9 units off, about 12.7 in a straight line. A round range of 10 would reject
    // this point, the square one accepts it.
    EXPECT_TRUE(WorldPosition::isWithinSquare(a, at(centre, 109, 59), 10));    // a corner counts
    // Across the border into the western neighbour.
    const WorldPosition nearWestEdge = at(centre, 3, 50);
    // x = 195 in zone 3 is -5 in the centre's frame, 8 units from x = 3.
    EXPECT_TRUE(WorldPosition::isWithinSquare(nearWestEdge, at(3, 195, 50), 10));
    // Equal coordinates do not help when one side has no zone, because the far-away offset is
    // added first.
    EXPECT_FALSE(WorldPosition::isWithinSquare(nearWestEdge, at(-1, 3, 50), 10));

    // The vector holds half extents: up to 20 units either way in x and 5 in y. The offsets here
    // are exactly 20 and 5; one more unit in y is out.
    EXPECT_TRUE(WorldPosition::isWithinRect(a, {20, 5}, at(centre, 80, 55)));
    EXPECT_FALSE(WorldPosition::isWithinRect(a, {20, 5}, at(centre, 80, 56)));
}

TEST_F(WorldPositionTest, DistanceToSegmentAcrossZones)
{
    const WorldPosition start = at(centre, 190, 50);
    const WorldPosition end = at(5, 10, 50);    // x 210 in the start's frame
    const WorldPosition point = at(8, 0, 0);    // (200, 100) in the start's frame
    // In the start's frame the segment runs from (190, 50) to (210, 50). The point's foot at x =
    // 200 lies within it, so the distance is the vertical 100 - 50 = 50.
    EXPECT_EQ(WorldPosition::distanceToSegment(start, end, point), 50.0f);
}

TEST_F(WorldPositionTest, Positions3D)
{
    WorldPosition3D from;
    from.zone = centre;
    from.x = 190;
    from.y = 10;
    from.z = 1;
    WorldPosition3D to = from;
    to.zone = 5;
    to.x = 5;
    to.z = 4;
    EXPECT_EQ(WorldPosition3D::difference(from, to), (Vector3{15, 0, 3}));

    // Not neighbours (even with grid placement available): 5 zones apart; z untouched.
    topology.starLanes = false;
    WorldPosition3D far = from;
    far.convertToZone(9);
    EXPECT_EQ(far.x, 190 + 5 * 200.0f);
    EXPECT_EQ(far.y, 10 - 5 * 100.0f);
    EXPECT_EQ(far.z, 1.0f);
    WorldPosition3D gridOnly = from;
    // With the link to the east cut and star lanes off, a flat position would still be placed by
    // the grid, at 190 - 200 = -10. The 3-D one knows only links and goes 5 zones away.
    topology.cut[{centre, 3}] = true;
    gridOnly.convertToZone(5);
    EXPECT_EQ(gridOnly.x, 190 + 5 * 200.0f);
    topology.cut.clear();
    WorldPosition3D none = from;
    none.zone = -1;
    none.convertToZone(centre);
    EXPECT_EQ(none.x, 190 + 5 * 200.0f);
}

// A 3-D position on the east or north edge stays in its zone; a 2-D one moves on.
TEST_F(WorldPositionTest, Wrap3DOnlyBeyondTheEdge)
{
    struct Case
    {
        float x, y;
        int32_t zone;
        float wrappedX, wrappedY;
    };
    // The upper edges belong to the zone here: x = 200 and y = 100 stay, 200.5 becomes 0.5 in zone
    // 5. The lower edges act as for flat positions, with -1 wrapping to 199 or 99.
    const Case cases[] = {
        {200, 50, centre, 200, 50}, {200, 100, centre, 200, 100}, {200.5f, 50, 5, 0.5f, 50},
        {50, 101, 7, 50, 1},        {-1, -1, 0, 199, 99},         {201, -1, 2, 1, 99},
        {-1, 101, 6, 199, 1},
    };
    for (const Case& c : cases)
    {
        WorldPosition3D p;
        p.zone = centre;
        p.x = c.x;
        p.y = c.y;
        p.z = 7;
        p.wrapToZone();
        EXPECT_EQ(p.zone, c.zone) << c.x << "," << c.y;
        EXPECT_EQ(p.x, c.wrappedX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.wrappedY) << c.x << "," << c.y;
        EXPECT_EQ(p.z, 7.0f);
    }
    WorldPosition flat = at(centre, 200, 50);
    flat.wrapToZone();
    EXPECT_EQ(flat.zone, 5);
}

TEST_F(WorldPositionTest, OffsetCopyWraps)
{
    WorldPosition3D source;
    source.zone = centre;
    source.x = 150;
    source.y = 50;
    source.z = 2;
    const WorldPosition3D moved = WorldPosition3D::offsetCopy(source, {100, 10, -1});
    EXPECT_EQ(moved.zone, 5);
    EXPECT_EQ(moved.x, 50.0f);
    EXPECT_EQ(moved.y, 60.0f);
    EXPECT_EQ(moved.z, 1.0f);
    EXPECT_EQ(source.zone, centre);

    // The copy takes over the cleared flag and so keeps 150 + 100 = 250 in its old zone.
    source.wraps = false;
    const WorldPosition3D kept = WorldPosition3D::offsetCopy(source, {100, 0, 0});
    EXPECT_EQ(kept.zone, centre);
    EXPECT_EQ(kept.x, 250.0f);
    EXPECT_FALSE(kept.wraps);
}

TEST_F(WorldPositionTest, OffsetCopy2DWrapsIntoTheNeighbour)
{
    WorldPosition source = at(centre, 150, 50);
    // The sum (250, 110) is out on both axes and wraps through one diagonal link to zone 8, less
    // (200, 100).
    const WorldPosition moved = WorldPosition::offsetCopy(source, {100, 60});
    EXPECT_EQ(moved.zone, 8) << "east and north of the centre";
    EXPECT_EQ(moved.x, 50.0f);
    EXPECT_EQ(moved.y, 10.0f);
    EXPECT_EQ(source.zone, centre);
    EXPECT_EQ(source.x, 150.0f);

    const WorldPosition inside = WorldPosition::offsetCopy(source, {-20, 5});
    EXPECT_EQ(inside.zone, centre);
    EXPECT_EQ(inside.x, 130.0f);
    EXPECT_EQ(inside.y, 55.0f);

    source.wraps = false;
    const WorldPosition kept = WorldPosition::offsetCopy(source, {100, 0});
    EXPECT_EQ(kept.zone, centre);
    EXPECT_EQ(kept.x, 250.0f);
    EXPECT_FALSE(kept.wraps);
}

TEST_F(WorldPositionTest, ReadFromStreamInBothForms)
{
    for (bool packed : {false, true})
    {
        SCOPED_TRACE(packed);
        BitStream stream;
        stream.setBitPacked(packed);
        stream.writeInt(32, 5);
        stream.writeFloat(12.5f);
        stream.writeFloat(-3.25f);
        // Minus one is accepted as a zone, and the large y that follows is read as it stands: read
        // does not limit coordinates to the zone size.
        stream.writeInt(32, -1);
        stream.writeFloat(0.0f);
        stream.writeFloat(1e6f);
        stream.rewind();

        WorldPosition p = at(2, 1, 1);
        // Cleared on purpose: a successful read must put the flag back to true, as it is not part
        // of the stream.
        p.wraps = false;
        ASSERT_TRUE(p.read(stream));
        EXPECT_EQ(p.zone, 5);
        EXPECT_EQ(p.x, 12.5f);
        EXPECT_EQ(p.y, -3.25f);
        EXPECT_TRUE(p.wraps);
        ASSERT_TRUE(p.read(stream));
        EXPECT_EQ(p.zone, -1);
        EXPECT_EQ(p.y, 1e6f);
        EXPECT_FALSE(stream.hasFailed());
    }
}

TEST_F(WorldPositionTest, ReadRejectsShortStreamsAndBadZones)
{
    BitStream shortStream;
    shortStream.writeInt(32, 3);
    // The zone and x are there but y is missing. The read must not leave a half-filled position,
    // so zone 2 and x = 7 stay.
    shortStream.writeFloat(1.0f);
    shortStream.rewind();
    WorldPosition p = at(2, 7, 8);
    EXPECT_FALSE(p.read(shortStream));
    EXPECT_EQ(p.zone, 2);
    EXPECT_EQ(p.x, 7.0f);

    // Created after the short read, so the single expected line belongs to the bad zone.
    CapturedLog log;
    BitStream badZone;
    badZone.writeInt(32, -7);
    badZone.writeFloat(1.0f);
    badZone.writeFloat(2.0f);
    badZone.rewind();
    EXPECT_FALSE(p.read(badZone));
    // All three values were present, yet the stream itself is marked as failed, so the caller can
    // notice the bad zone there too.
    EXPECT_TRUE(badZone.hasFailed());
    EXPECT_EQ(p.zone, 2);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
}

// offsetBy moves the position itself, one zone step at most; the zone is 200 x 100, the centre
// zone 4 has neighbours on every side.
TEST_F(WorldPositionTest, OffsetByWrapsInPlaceOneStepAtMost)
{
    struct Case
    {
        const char* what;
        WorldPosition from;
        Vector2 by;
        int32_t zone;
        float x;
        float y;
    };
    WorldPosition unwrapped = at(centre, 199, 50);
    unwrapped.wraps = false;
    // With wrapping off the sum is kept even when both axes leave the zone: (199 + 2, 50 - 60) is
    // (201, -10). At the world's edge 201 stays for lack of a neighbour.
    const Case cases[] = {
        {"east, W - 1 + 2", at(centre, 199, 50), {2, 0}, 5, 1, 50},
        {"east at the world's edge", at(5, 199, 50), {2, 0}, 5, 201, 50},
        {"wrapping off", unwrapped, {2, -60}, centre, 201, -10},
        {"south-west corner, one diagonal step", at(centre, 1, 1), {-2, -2}, 0, 199, 99},
        {"north-east corner", at(centre, 199, 99), {2, 2}, 8, 1, 1},
        {"more than a zone away stays outside", at(centre, 100, 50), {350, 0}, 5, 250, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WorldPosition p = c.from;
        // The call returns the very object it was given, not a copy, which the address comparison
        // checks.
        WorldPosition& same = WorldPosition::offsetBy(p, c.by);
        EXPECT_EQ(&same, &p);
        EXPECT_EQ(p.zone, c.zone);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.wraps, c.from.wraps);
    }
}

TEST_F(WorldPositionTest, EqualityIgnoresTheWrapFlagAndDistanceCrossesTheBorder)
{
    WorldPosition a = at(centre, 10, 20);
    WorldPosition b = a;
    b.wraps = false;
    EXPECT_TRUE(WorldPosition::equals(a, b));
    EXPECT_FALSE(WorldPosition::equals(a, at(centre, 10, 20.5f)));
    // Equality compares the stored zone and coordinates without converting.
    EXPECT_FALSE(WorldPosition::equals(a, at(5, 10, 20)));

    // 3 units west of the eastern border and 1 unit east of it, 4 units apart vertically.
    EXPECT_FLOAT_EQ(positionDistance(at(centre, 197, 50), at(5, 0, 54)), 5.0f);
    // Swapping the arguments must not matter: x = 197 is -3 in zone 5's frame, so the legs are 3
    // and 4 again.
    EXPECT_FLOAT_EQ(positionDistance(at(5, 0, 54), at(centre, 197, 50)), 5.0f);
}
