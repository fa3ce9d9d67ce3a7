// A point in the zoned world with a height: a zone index and x, y, z, for effects, projectiles and
// sounds. Re-expression between zones is as for WorldPosition but coarser (no grid placement,
// non-neighbours 5 zones apart) and a point on the east or north edge still belongs to its zone.
// A value type used on the main thread.
#pragma once

#include "core/Vector3.h"
#include "core/WorldPosition.h"

#include <cstdint>

struct WorldPosition3D
{
    int32_t zone = -1;  // level index, -1 for none
    float x = 0.0f;     // east from the zone's west edge
    float y = 0.0f;     // north from the zone's south edge
    float z = 0.0f;     // height
    bool wraps = true;  // leaving the zone's rectangle moves the position into the neighbour

    // A position without a zone at the vector's coordinates.
    static WorldPosition3D fromVector(const Vector3& v);
    void assign(const WorldPosition3D& other) { *this = other; }

    // Re-expresses x and y in the frame of zone `target`; a zone that is not a neighbour (or a
    // missing zone on either side) ends up 5 zones away. z is untouched.
    void convertToZone(int32_t target);
    // Moves a position beyond its zone's rectangle (below 0, or strictly beyond the width or
    // height) into the neighbouring zone on that side; without a neighbour nothing changes.
    void wrapToZone();

    // to - from in three components, with `from` re-expressed in the zone of `to`.
    static Vector3 difference(const WorldPosition3D& from, const WorldPosition3D& to);
    // source moved by v (keeping its zone and wraps flag), then wrapped into its zone.
    static WorldPosition3D offsetCopy(const WorldPosition3D& source, const Vector3& v);
};
