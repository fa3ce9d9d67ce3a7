/*
 * Gives positions with a height the same zone arithmetic as WorldPosition by calling its shared
 * helpers on x and y, while z is only added or subtracted. The zone size and neighbours come from
 * the same shared state.
 */
#include "core/WorldPosition3D.h"

namespace
{
// Zones that are not neighbours are put this many zones apart.
constexpr float worldPosition3DFarZones = 5.0f;
}

WorldPosition3D WorldPosition3D::fromVector(const Vector3& v)
{
    WorldPosition3D position;
    position.zone = -1;
    position.x = v.x;
    position.y = v.y;
    position.z = v.z;
    position.wraps = true;
    return position;
}

void WorldPosition3D::convertToZone(int32_t target)
{
    if (target == zone || world_position_detail::shiftToNeighbor(zone, target, x, y))
        return;
    world_position_detail::shiftFar(worldPosition3DFarZones, x, y);
}

void WorldPosition3D::wrapToZone()
{
    // With Stays, a point exactly on the east or north edge keeps its zone, unlike in
    // WorldPosition.
    if (wraps)
        world_position_detail::wrapIntoNeighbor(world_position_detail::FarEdge::Stays, zone, x, y);
}

Vector3 WorldPosition3D::difference(const WorldPosition3D& from, const WorldPosition3D& to)
{
    WorldPosition3D moved = from;
    moved.convertToZone(to.zone);
    return {to.x - moved.x, to.y - moved.y, to.z - moved.z};
}

WorldPosition3D WorldPosition3D::offsetCopy(const WorldPosition3D& source, const Vector3& v)
{
    WorldPosition3D moved = source;
    moved.x = source.x + v.x;
    moved.y = source.y + v.y;
    moved.z = source.z + v.z;
    moved.wraps = source.wraps;
    // Must follow the three sums, since it judges the moved coordinates.
    moved.wrapToZone();
    return moved;
}
