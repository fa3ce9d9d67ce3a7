// A point in the zoned world: a zone (level) index and x, y inside that zone's rectangle. Every
// distance, range test and movement between objects first re-expresses one position in the
// other's zone, so that objects on both sides of a zone border see each other. A value type used
// on the main thread; it reads the zone geometry copied from the settings and the running world's
// topology (world/WorldTopology.h).
#pragma once

#include "core/Vector2.h"

#include <cstdint>

class BitStream;
struct WorldPosition3D;

// The index of a zone's neighbour in the world's neighbour list. Not the CompassDirection
// numbering.
enum class NeighborDirection : int32_t
{
    NorthWest = 0,
    North = 1,
    NorthEast = 2,
    East = 3,
    SouthEast = 4,
    South = 5,
    SouthWest = 6,
    West = 7
};
constexpr int32_t neighborDirectionCount = 8;

// Zone width and height (level tiles x tile size) and the "UseCollision" switch, copied from the
// settings once they are built. Every zone has this size; x runs east from 0 to width and y north
// from 0 to height.
struct ZoneGeometry
{
    float width = 0.0f;
    float height = 0.0f;
    bool useCollision = false;
};
extern ZoneGeometry zoneGeometry;
void setZoneGeometry(float width, float height, bool useCollision);

struct WorldPosition
{
    int32_t zone = -1;  // level index, -1 for none
    float x = 0.0f;     // east from the zone's west edge
    float y = 0.0f;     // north from the zone's south edge
    bool wraps = true;  // leaving the zone's rectangle moves the position into the neighbour

    static WorldPosition fromPosition3D(const WorldPosition3D& p);
    void assign(const WorldPosition& other) { *this = other; }

    // Re-expresses x and y in the frame of zone `target` (the zone field itself stays). Zones that
    // are not neighbours, and positions without a zone, end up 50 zones away, unless the world has
    // no star lanes and both zones lie on its grid at the same depth.
    void convertToZone(int32_t target);
    // Moves a position that has left its zone's rectangle (x or y below 0, or at least the width
    // or height) into the neighbouring zone on that side; without a neighbour nothing changes.
    void wrapToZone();
    // wrapToZone when collision is in use.
    void snapAndWrap();
    // Brings the point back inside its zone: below 0 becomes 0, width or more becomes width - 1.
    void clampToZone();

    // to - from, with `from` re-expressed in the zone of `to`.
    static Vector2 difference(const WorldPosition& from, const WorldPosition& to);
    // Square (not circular) range tests of b around a, edges included.
    static bool isWithinSquare(const WorldPosition& a, const WorldPosition& b, float range);
    static bool isWithinRect(const WorldPosition& a, const Vector2& halfExtents, const WorldPosition& b);
    // Distance from `point` to the segment from `start` to `end`, measured in the zone of `start`.
    static float distanceToSegment(const WorldPosition& start, const WorldPosition& end, const WorldPosition& point);

    // Reads the zone (signed 32-bit) and x and y (floats) and sets wraps. False, with the
    // position unchanged, when the stream has failed or holds a zone below -1 (the stream is then
    // marked failed so that the whole message is rejected).
    bool read(BitStream& stream);
};

// Shared with WorldPosition3D: how a neighbour's coordinates relate to a zone's own.
namespace world_position_detail
{
// The shift, in zone widths and heights, that re-expresses a point of zone s in the frame of its
// neighbour in `direction`.
struct NeighborShift
{
    float widths;
    float heights;
};
extern const NeighborShift neighborShifts[neighborDirectionCount];
// The order in which the neighbours are tried when looking for a target zone.
extern const int32_t neighborSearchOrder[neighborDirectionCount];
// The direction in which `target` neighbours `zone`, or -1.
int32_t neighborDirectionOf(int32_t zone, int32_t target);
// The neighbour of `zone` in `direction`, -1 when there is none or no world.
int32_t neighborOf(int32_t zone, int32_t direction);
}
