#include "core/WorldPosition3D.h"

using namespace world_position_detail;

namespace
{
// Zones that are not neighbours are put this many zones apart.
constexpr float farZones = 5.0f;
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
    const float width = zoneGeometry.width;
    const float height = zoneGeometry.height;
    if (target == zone)
        return;
    if (target != -1 && zone != -1)
    {
        const int32_t direction = neighborDirectionOf(zone, target);
        if (direction != -1)
        {
            x += neighborShifts[direction].widths * width;
            y += neighborShifts[direction].heights * height;
            return;
        }
    }
    x += farZones * width;
    y -= farZones * height;
}

void WorldPosition3D::wrapToZone()
{
    if (!wraps)
        return;
    const float width = zoneGeometry.width;
    const float height = zoneGeometry.height;
    const bool west = x < 0.0f;
    const bool east = x > width;
    const bool south = y < 0.0f;
    const bool north = y > height;
    int32_t direction;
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
    x += neighborShifts[direction].widths * width;
    y += neighborShifts[direction].heights * height;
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
    moved.wrapToZone();
    return moved;
}
