// What the engine core, the definitions and the game rules need of the generated world: which
// zone lies next to which and where zones sit on the sector's grid, the levels with their secret
// flags and start positions, the difficulty that shifts monster levels, the built maps' solid and
// sight cells, the watchers and the hooks that follow maps being built and released. The world
// implements it and installs itself in g_worldServices while it exists; with none installed, or
// for a question the world leaves unanswered, every zone stands alone, there are no levels, no
// map is built and monsters keep their data levels. Main thread only; the topology does not
// change while a game runs.
#pragma once

#include "core/Vector2.h"
#include "core/WorldPosition.h"

#include <cstdint>
#include <string_view>

// A zone's place on the sector grid. Rows grow to the north, columns to the east; a column or row
// of -1 means the zone is not on the grid.
struct LevelGridPosition
{
    int32_t column = -1;
    int32_t row = -1;
    int32_t depth = -1;
};

class WorldServices
{
public:
    virtual ~WorldServices() = default;

    // Topology, for re-expressing world positions between zones.
    // The zone next to `level` in a NeighborDirection (0 NW, 1 N, 2 NE, 3 E, 4 SE, 5 S, 6 SW,
    // 7 W); -1 when there is none or `level` is not a zone of the world.
    virtual int32_t getNeighborLevel(int32_t /*level*/, int32_t /*direction*/) const { return -1; }
    // Where `level` sits on the grid.
    virtual LevelGridPosition getLevelGridPosition(int32_t /*level*/) const { return {}; }
    // The world's "AddStarLanes" setting: with star lanes, zones that are not neighbours are far
    // apart whatever their grid places.
    virtual bool usesStarLanes() const { return true; }

    // Levels, for the rules.
    // Whether a world has been generated (and not reset since).
    virtual bool isGenerated() const { return false; }
    // Number of levels of the current world.
    virtual int32_t getLevelCount() const { return 0; }
    // Whether the area of `level` makes it a secret level; false for an index outside the world.
    virtual bool isSecretLevel(int32_t /*level*/) const { return false; }
    // The start position called `name` ("" for the area's default start) of the area of `level`.
    virtual Vector2 getAreaStartPosition(int32_t /*level*/, std::string_view /*name*/) const { return {}; }
    // Database id of the world's current size record; -1 without one.
    virtual int32_t getWorldSizeId() const { return -1; }
    // The factor of the current size for quest deadlines; 1 without a size.
    virtual float getQuestTimeMult() const { return 1.0f; }
    // Star-lane jumps between two levels; 0 for the same level.
    virtual int32_t jumpDistance(int32_t /*fromLevel*/, int32_t /*toLevel*/) const { return 0; }
    // The monster level of `level`; 1 for an index outside the world.
    virtual int32_t getLevelMonsterLevel(int32_t /*level*/) const { return 1; }
    // The galaxy setting that sends always-sent entities only to players on their own level.
    virtual bool limitsAlwaysSentToLevel() const { return false; }

    // Maps, for the rules' placement and line tests. Without a built map nothing is solid.
    // Whether `level` has its map built.
    virtual bool isLevelLoaded(int32_t /*level*/) const { return false; }
    // The collision cell under the position is solid.
    virtual bool isSolidAt(const WorldPosition& /*position*/) const { return false; }
    // Some collision cell within `radius` of the position is solid.
    virtual bool isSolidWithin(const WorldPosition& /*position*/, float /*radius*/) const { return false; }
    // The sight cell under the position blocks lines of sight.
    virtual bool blocksSightAt(const WorldPosition& /*position*/) const { return false; }

    // Watchers and level hooks, for the rules.
    // Forgets the watcher registered under an entity number.
    virtual void removeWatcher(int32_t /*id*/) {}
    // Functions the world calls with a level index after that level's map is built and after the
    // map is released; they stay registered while the world exists.
    using LevelCallback = void (*)(int32_t level);
    virtual void addLevelCallbacks(LevelCallback /*built*/, LevelCallback /*released*/) {}

    // Gates, for the players' known-gate tables.
    // Whether `level` has a gate; false outside the world.
    virtual bool levelHasGate(int32_t /*level*/) const { return false; }
    // The number of sections the world was laid out in.
    virtual int32_t getSectionCount() const { return 0; }
    // The first level with a gate among the levels of an area of `section`: with `level` -1 the
    // section's start area (without one, the first of its areas), else the area of `level`. -1
    // when that area has no level with a gate, belongs to another section, or is not there.
    virtual int32_t getSectionGateLevel(int32_t /*section*/, int32_t /*level*/) const { return -1; }

    // Difficulty, for the monster levels.
    // The world's WorldDifficultyLevel, 0 (Normal, which leaves monster levels alone) to 7
    // (Ultimate4).
    virtual int32_t worldDifficultyLevel() const { return 0; }
    // The level offset of the world's monsters, chosen with the world.
    virtual int32_t monsterStartLevel() const { return 0; }

    // Rendering.
    // Every level of the world rebuilds its ground geometry (the ground detail changed).
    virtual void rebuildLevelGrounds() {}
};

// The running world, or null when no world exists.
inline WorldServices* g_worldServices = nullptr;
