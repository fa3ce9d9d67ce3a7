// What world positions need to know of the generated world: which zone lies next to which, where
// zones sit on the sector's grid, and whether the world joins its zones by star lanes. The world
// implements it and installs itself in g_worldTopology while it exists; with none installed every
// zone stands alone. Main thread only; the answers do not change while a game runs.
#pragma once

#include <cstdint>

// A zone's place on the sector grid. Rows grow to the north, columns to the east; a column or row
// of -1 means the zone is not on the grid.
struct LevelGridPosition
{
    int32_t column = -1;
    int32_t row = -1;
    int32_t depth = -1;
};

class WorldTopology
{
public:
    virtual ~WorldTopology() = default;

    // The zone next to `level` in a NeighborDirection (0 NW, 1 N, 2 NE, 3 E, 4 SE, 5 S, 6 SW,
    // 7 W); -1 when there is none or `level` is not a zone of the world.
    virtual int32_t getNeighborLevel(int32_t /*level*/, int32_t /*direction*/) const { return -1; }
    // Where `level` sits on the grid.
    virtual LevelGridPosition getLevelGridPosition(int32_t /*level*/) const { return {}; }
    // The world's "AddStarLanes" setting: with star lanes, zones that are not neighbours are far
    // apart whatever their grid places.
    virtual bool usesStarLanes() const { return true; }
};

// The topology of the running world, or null when no world exists.
inline WorldTopology* g_worldTopology = nullptr;
