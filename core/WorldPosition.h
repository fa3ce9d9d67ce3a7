// A point in the zoned world: a zone (level) index and x, y inside that zone's rectangle. Every
// distance, range test and movement between objects first re-expresses one position in the
// other's zone, so that objects on both sides of a zone border see each other. A value type used
// on the main thread; it reads the zone geometry copied from the settings and the running world's
// topology (world/WorldServices.h).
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
    // position moved by v in place, then wrapped into its zone; the same position is returned.
    static WorldPosition& offsetBy(WorldPosition& position, const Vector2& v);
    // source moved by v (keeping its zone and wraps flag), then wrapped into its zone.
    static WorldPosition offsetCopy(const WorldPosition& source, const Vector2& v);
    // The same zone and exactly the same x and y; the wraps flags are not compared.
    static bool equals(const WorldPosition& a, const WorldPosition& b);
    // Square (not circular) range tests of b around a, edges included.
    static bool isWithinSquare(const WorldPosition& a, const WorldPosition& b, float range);
    static bool isWithinRect(const WorldPosition& a, const Vector2& halfExtents, const WorldPosition& b);
    // Distance from `point` to the segment from `start` to `end`, measured in the zone of `start`.
    static float distanceToSegment(const WorldPosition& start, const WorldPosition& end, const WorldPosition& point);

    // Reads the zone (signed 32-bit) and x and y (floats) and sets wraps. False, with the
    // position unchanged, when the stream has failed or holds a zone below -1 (the stream is then
    // marked failed so that the whole message is rejected).
    bool read(BitStream& stream);
    // Writes what read reads: the zone, then x and y.
    void write(BitStream& stream) const;
};

// The planar distance between two positions, measured across the border of neighbouring zones.
float positionDistance(const WorldPosition& a, const WorldPosition& b);

// Shared with WorldPosition3D: how a point moves between a zone and its neighbours.
namespace world_position_detail
{
// Re-expresses x and y of `zone` in the frame of `target` when the two are neighbours; false,
// with nothing changed, when they are not or either is -1.
bool shiftToNeighbor(int32_t zone, int32_t target, float& x, float& y);
// Puts x and y this many zones east and south: where zones that cannot be related end up.
void shiftFar(float zones, float& x, float& y);
// Whether a point on the east or north edge (x == width, y == height) has left its zone.
enum class FarEdge
{
    Leaves,
    Stays
};
// Moves a point that has left its zone's rectangle into the neighbouring zone on that side;
// without a neighbour nothing changes.
void wrapIntoNeighbor(FarEdge farEdge, int32_t& zone, float& x, float& y);
}
