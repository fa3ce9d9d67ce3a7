// The Game's record of one level of the World: which block cells the spawn system has filled
// (and filled ever, and must never purge), the quadtree of the entities standing on the level,
// the monsters waiting to come back, and when a player last saw the level, so that a crowded
// entity table can be relieved by emptying the level nobody has seen for the longest time. Held
// in the Game's level records at the level's index, made when a world is made or loaded (or the
// level is first touched) and dropped when the Game is reset; saved with the world. Main thread
// only.
#pragma once

#include "core/TimeSpan.h"
#include "core/WorldPosition.h"
#include "world/Quadtree.h"

#include <cstdint>
#include <memory>
#include <vector>

// A monster to bring back at a place once its delay has run down.
struct RespawnRecord
{
    WorldPosition position;
    bool active = true;
    float totalDelay = 0.0f;     // seconds
    float remainingDelay = 0.0f; // seconds
};

struct LevelRecord
{
    bool initialized = false;          // the three block sets are sized (blocks across x down)
    std::vector<bool> populated;       // filled by the spawn system and not purged since
    int32_t populatedCount = 0;        // set bits of populated
    std::vector<bool> everPopulated;   // filled at least once in this world
    std::vector<bool> protectedBlocks; // never purged, and populated through purges
    std::unique_ptr<Quadtree> quadtree; // entity numbers by position on the level
    float levelWidth = 0.0f;           // world units, from the level geometry
    float levelHeight = 0.0f;
    std::vector<RespawnRecord> respawns; // in the order they were queued
    int32_t pendingKills = 0;          // kills since the last respawn pass
    TimeSpan lastVisit;                // game clock when a player was last here, or the last purge
    bool levelFlag = false;            // kept for the quest upkeep
};
