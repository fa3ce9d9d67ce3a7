/*
 * Carries points of the zoned world from one zone's frame to another. Converting re-expresses x
 * and y for a target zone and leaves the zone field alone, while wrapping changes zone and
 * coordinates together once a point has left its rectangle. Differences, distances and range tests
 * copy one position, convert the copy to the other's zone and then do plain planar arithmetic. The
 * zone size must be set through setZoneGeometry first, since with the default size of 0 every
 * shift is 0. Neighbours and grid places are asked of g_worldServices on each call, and without it
 * no zone has a neighbour.
 */
#include "core/WorldPosition.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/VectorMath.h"
#include "core/WorldPosition3D.h"
#include "world/WorldServices.h"

#include <cmath>

ZoneGeometry zoneGeometry;

void setZoneGeometry(float width, float height, bool useCollision)
{
    zoneGeometry.width = width;
    zoneGeometry.height = height;
    zoneGeometry.useCollision = useCollision;
}

namespace
{
// The shift, in zone widths and heights, that re-expresses a point of a zone in the frame of its
// neighbour in each direction.
struct NeighborShift
{
    float widths;
    float heights;
};
// Indexed by NeighborDirection, so the rows must keep that order. The signs run against the
// direction: with zones 100 wide, x = 105 is x = 5 in the frame of the eastern neighbour, a shift
// of -1 width.
const NeighborShift neighborShifts[neighborDirectionCount] = {
    {+1, -1}, // NW
    {0, -1},  // N
    {-1, -1}, // NE
    {-1, 0},  // E
    {-1, +1}, // SE
    {0, +1},  // S
    {+1, +1}, // SW
    {+1, 0},  // W
};

// The order in which the neighbours are tried when looking for a target zone.
const int32_t neighborSearchOrder[neighborDirectionCount] = {1, 5, 7, 3, 0, 2, 6, 4};

// The neighbour of `zone` in `direction`, -1 when there is none or no world.
int32_t neighborOf(int32_t zone, int32_t direction)
{
    return g_worldServices != nullptr ? g_worldServices->getNeighborLevel(zone, direction) : -1;
}

// The direction in which `target` neighbours `zone`, or -1.
int32_t neighborDirectionOf(int32_t zone, int32_t target)
{
    // The four sides are tried before the corners, so a zone that neighbours this one in several
    // directions is taken as a side neighbour.
    for (int32_t direction : neighborSearchOrder)
    {
        // A missing neighbour is also -1, so a target of -1 would match it; shiftToNeighbor
        // rejects -1 before it gets here.
        if (neighborOf(zone, direction) == target)
            return direction;
    }
    return -1;
}
}

namespace world_position_detail
{
bool shiftToNeighbor(int32_t zone, int32_t target, float& x, float& y)
{
    if (target == -1 || zone == -1)
        return false;
    const int32_t direction = neighborDirectionOf(zone, target);
    if (direction == -1)
        return false;
    x += neighborShifts[direction].widths * zoneGeometry.width;
    y += neighborShifts[direction].heights * zoneGeometry.height;
    return true;
}

void shiftFar(float zones, float& x, float& y)
{
    x += zones * zoneGeometry.width;
    y -= zones * zoneGeometry.height;
}

void wrapIntoNeighbor(FarEdge farEdge, int32_t& zone, float& x, float& y)
{
    const float width = zoneGeometry.width;
    const float height = zoneGeometry.height;
    const bool west = x < 0.0f;
    // With a width of 100, x = 100 leaves for the eastern neighbour under Leaves and remains in
    // the zone under Stays.
    const bool east = farEdge == FarEdge::Leaves ? x >= width : x > width;
    const bool south = y < 0.0f;
    const bool north = farEdge == FarEdge::Leaves ? y >= height : y > height;
    int32_t direction;
    // A point past two edges goes to the diagonal neighbour only: x = -5, y = -5 gives 6,
    // south-west. If that neighbour is missing the point stays put, even when a side neighbour
    // exists.
    if (west)
        direction = south ? 6 : (north ? 0 : 7);
    else if (east)
        direction = north ? 2 : (south ? 4 : 3);
    else if (south)
        direction = 5;
    else if (north)
        direction = 1;
    else
        return;
    const int32_t neighbor = neighborOf(zone, direction);
    if (neighbor == -1)
        return;
    zone = neighbor;
    // One call moves the point by one zone at most. With a width of 100, x = 250 becomes 150 in
    // the eastern neighbour and is still outside.
    x += neighborShifts[direction].widths * width;
    y += neighborShifts[direction].heights * height;
}
}

namespace
{
// Zones that cannot be placed relative to each other are put this many zones apart.
constexpr float farZones = 50.0f;

// The grid offset between two zones, when the world places them by the grid: no star lanes, both
// on the grid, same depth.
bool gridOffset(int32_t from, int32_t to, float& columns, float& rows)
{
    if (g_worldServices == nullptr || g_worldServices->usesStarLanes())
        return false;
    const LevelGridPosition a = g_worldServices->getLevelGridPosition(from);
    const LevelGridPosition b = g_worldServices->getLevelGridPosition(to);
    if (a.column == -1 || a.row == -1 || b.column == -1 || b.row == -1 || a.depth != b.depth)
        return false;
    // Subtracting in 64 bits keeps the difference of two extreme places from overflowing.
    columns = static_cast<float>(static_cast<int64_t>(b.column) - a.column);
    rows = static_cast<float>(static_cast<int64_t>(b.row) - a.row);
    return true;
}
}

WorldPosition WorldPosition::fromPosition3D(const WorldPosition3D& p)
{
    WorldPosition position;
    position.zone = p.zone;
    position.x = p.x;
    position.y = p.y;
    position.wraps = true;
    return position;
}

void WorldPosition::convertToZone(int32_t target)
{
    // The order matters: shiftToNeighbor already changes x and y when it returns true, so the same
    // zone is ruled out first and nothing may be shifted again afterwards.
    if (target == zone || world_position_detail::shiftToNeighbor(zone, target, x, y))
        return;
    float columns;
    float rows;
    if (target != -1 && zone != -1 && gridOffset(zone, target, columns, rows))
    {
        // With zones 100 wide and a target 3 columns to the east, x = 10 becomes -290, that is 290
        // west of the target's west edge. Higher rows lie further north, so y follows the same
        // rule.
        x -= columns * zoneGeometry.width;
        y -= rows * zoneGeometry.height;
        return;
    }
    world_position_detail::shiftFar(farZones, x, y);
}

void WorldPosition::wrapToZone()
{
    if (wraps)
        world_position_detail::wrapIntoNeighbor(world_position_detail::FarEdge::Leaves, zone, x, y);
}

void WorldPosition::snapAndWrap()
{
    if (zoneGeometry.useCollision)
        wrapToZone();
}

void WorldPosition::clampToZone()
{
    const float width = zoneGeometry.width;
    const float height = zoneGeometry.height;
    // Only points at or past the edge are pulled back to width - 1: with a width of 100, 99.5
    // stays and 100 becomes 99.
    if (x < 0.0f)
        x = 0.0f;
    else if (x >= width)
        x = width - 1.0f;
    if (y < 0.0f)
        y = 0.0f;
    else if (y >= height)
        y = height - 1.0f;
}

Vector2 WorldPosition::difference(const WorldPosition& from, const WorldPosition& to)
{
    // The copy keeps the caller's position intact. After the conversion its zone field no longer
    // matches its coordinates, so only x and y are used.
    WorldPosition moved = from;
    moved.convertToZone(to.zone);
    return {to.x - moved.x, to.y - moved.y};
}

WorldPosition& WorldPosition::offsetBy(WorldPosition& position, const Vector2& v)
{
    position.x += v.x;
    position.y += v.y;
    position.wrapToZone();
    return position;
}

WorldPosition WorldPosition::offsetCopy(const WorldPosition& source, const Vector2& v)
{
    WorldPosition moved = source;
    // offsetBy hands back a reference to the local, which the return by value copies in time.
    return offsetBy(moved, v);
}

bool WorldPosition::equals(const WorldPosition& a, const WorldPosition& b)
{
    // One spot written in the frames of two neighbouring zones does not compare equal, as nothing
    // is converted here.
    return a.zone == b.zone && a.x == b.x && a.y == b.y;
}

float positionDistance(const WorldPosition& a, const WorldPosition& b)
{
    return WorldPosition::difference(a, b).length();
}

bool WorldPosition::isWithinSquare(const WorldPosition& a, const WorldPosition& b, float range)
{
    return isWithinRect(a, {range, range}, b);
}

bool WorldPosition::isWithinRect(const WorldPosition& a, const Vector2& halfExtents, const WorldPosition& b)
{
    // Measured in the zone of a; the sign of the difference drops out in fabs.
    const Vector2 d = difference(b, a);
    return std::fabs(d.x) <= halfExtents.x && std::fabs(d.y) <= halfExtents.y;
}

float WorldPosition::distanceToSegment(const WorldPosition& start, const WorldPosition& end, const WorldPosition& point)
{
    // Both other points are brought into the frame of start, as the segment arithmetic knows
    // nothing of zones.
    WorldPosition endHere = end;
    endHere.convertToZone(start.zone);
    WorldPosition pointHere = point;
    pointHere.convertToZone(start.zone);
    return distancePointToSegment({start.x, start.y}, {endHere.x, endHere.y}, {pointHere.x, pointHere.y});
}

void WorldPosition::write(BitStream& stream) const
{
    stream.writeInt(32, zone);
    stream.writeFloat(x);
    stream.writeFloat(y);
}

bool WorldPosition::read(BitStream& stream)
{
    // Everything is read into locals first, so that a failure at any point leaves the position as
    // it was.
    const int32_t readZone = stream.readInt(32);
    const float readX = stream.readFloat();
    const float readY = stream.readFloat();
    if (stream.hasFailed())
        return false;
    if (readZone < -1)
    {
        logPrint(LogError, "Bad zone %d in a world position\n", readZone);
        stream.markFailed();
        return false;
    }
    zone = readZone;
    x = readX;
    y = readY;
    // The flag is not part of the message, so a position sent with wraps off arrives with it on.
    wraps = true;
    return true;
}
