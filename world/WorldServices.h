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
#include <string>
#include <string_view>
#include <vector>

class DatabaseEntry;
class MonsterArchetype;
class MonsterType;

class DatabaseEntry;

// A zone's place on the sector grid. Rows grow to the north, columns to the east; a column or row
// of -1 means the zone is not on the grid.
struct LevelGridPosition
{
    int32_t column = -1;
    int32_t row = -1;
    int32_t depth = -1;
};

// One link of a level as the game rules see it: where it lies, the level it leads to and where it
// arrives there.
struct LevelLinkView
{
    WorldPosition position;
    int32_t target = -1;
    WorldPosition farEnd;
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
    // The world's name; "" without a world.
    virtual std::string getWorldName() const { return {}; }
    // The name of the world's history text (a text resource), shown by toggleWorldHistory; "" none.
    virtual std::string getHistoryTextName() const { return {}; }
    // Number of levels of the current world.
    virtual int32_t getLevelCount() const { return 0; }
    // Whether the area of `level` makes it a secret level; false for an index outside the world.
    virtual bool isSecretLevel(int32_t /*level*/) const { return false; }
    // The level the world's secret passage leads to: the first of its secret levels; -1 when it
    // has none.
    virtual int32_t getSecretLevelIndex() const { return -1; }
    // How many secret levels follow the first one's index, it included; 0 without any.
    virtual int32_t getSecretLevelCount() const { return 0; }
    // Fixes the monster level of `level`; nothing outside the world.
    virtual void setLevelMonsterLevel(int32_t /*level*/, int32_t /*monsterLevel*/) {}
    // The level the first down link of `level` names; -1 without one or outside the world.
    virtual int32_t getParentLevel(int32_t /*level*/) const { return -1; }
    // Whether `level` was added to the world as the secret level of another.
    virtual bool isAddedSecretLevel(int32_t /*level*/) const { return false; }
    // Whether the area of `level` lets objects carry traps; false for an index outside the world.
    virtual bool areTrapsAllowed(int32_t /*level*/) const { return false; }
    // The start position called `name` ("" for the area's default start) of the area of `level`.
    virtual Vector2 getAreaStartPosition(int32_t /*level*/, std::string_view /*name*/) const { return {}; }
    // Database id of the world's current size record; -1 without one.
    virtual int32_t getWorldSizeId() const { return -1; }
    // The factor of the current size for quest deadlines; 1 without a size.
    virtual float getQuestTimeMult() const { return 1.0f; }
    // Star-lane jumps between two levels; 0 for the same level, 100 when there is no route or it
    // is longer than 99 jumps.
    virtual int32_t jumpDistance(int32_t /*fromLevel*/, int32_t /*toLevel*/) const { return 0; }
    // The level's links, in creation order; false outside the list.
    virtual int32_t getLevelLinkCount(int32_t /*level*/) const { return 0; }
    virtual bool getLevelLink(int32_t /*level*/, int32_t /*index*/, LevelLinkView& /*out*/) const { return false; }
    // The world size's "SectionMinLevelsMult": how much more a bigger sector holds.
    virtual float getSectionMinLevelsMult() const { return 1.0f; }
    // The monster level of `level`; 1 for an index outside the world.
    virtual int32_t getLevelMonsterLevel(int32_t /*level*/) const { return 1; }
    // The "WeatherIntensityMult" of the area of `level`; weather fronts start only where it is
    // above 0. 0 outside the world.
    virtual float getLevelWeatherIntensityMult(int32_t /*level*/) const { return 0.0f; }
    // The name to show for `level` (a translation token or plain text); "" outside the world.
    virtual std::string getLevelDisplayName(int32_t /*level*/) const { return {}; }
    // Whether `level` hangs below another level; false outside the world.
    virtual bool isDungeonLevel(int32_t /*level*/) const { return false; }
    // The level at the top of `level`'s dungeon chain (the level itself when it is on the grid);
    // -1 outside the world.
    virtual int32_t getRootLevel(int32_t /*level*/) const { return -1; }
    // The first level whose area was loaded from `areaEntry`; -1 when none.
    virtual int32_t findLevelByAreaEntry(const DatabaseEntry* /*areaEntry*/) const { return -1; }
    // A level where monsters of the wanted level live, exact monster levels first; `fraction` in
    // [0, 1) chooses among the candidates. With maxJumps > 0 and fromLevel >= 0 only levels at
    // most that many jumps away count. -1 when no level fits.
    virtual int32_t pickLevelForMonsterLevel(int32_t /*wanted*/, float /*fraction*/, bool /*excludeDungeons*/,
                                             int32_t /*fromLevel*/, int32_t /*maxJumps*/) const
    {
        return -1;
    }
    // The galaxy setting that sends always-sent entities only to players on their own level.
    virtual bool limitsAlwaysSentToLevel() const { return false; }
    // The lowest and highest monster level among the levels; 1 without a world.
    virtual int32_t getLowestMonsterLevel() const { return 1; }
    virtual int32_t getHighestMonsterLevel() const { return 1; }
    // Width of the sector map's galaxy; 0 for a world without one.
    virtual float getGalaxyWidth() const { return 0.0f; }
    // The levels of the star systems, nearest a point of the sector map first (equals in level
    // order); none without a galaxy.
    virtual void listSystemsNearestFirst(float /*x*/, float /*y*/, std::vector<int32_t>& levels) const
    {
        levels.clear();
    }
    // The names of the world entry's "Modifier" list.
    virtual void getWorldModifierNames(std::vector<std::string>& /*names*/) const {}

    // Levels, for the game rules' population, purges and quests.
    // The block cell (row x blocks across + column) holding the position in its zone; -1 without
    // a world or for a point outside its zone's rectangle.
    virtual int32_t blockCellOfPosition(const WorldPosition& /*position*/) const { return -1; }
    // The centre of a block cell of a level; zone -1 without a world.
    virtual WorldPosition blockCellCenter(int32_t /*block*/, int32_t /*level*/) const { return {}; }
    // A random place inside the level (random stream 1); zone -1 outside the world.
    virtual WorldPosition randomPositionInLevel(int32_t /*level*/) const { return {}; }
    // The area's "CanBePurged"; false outside the world.
    virtual bool canLevelBePurged(int32_t /*level*/) const { return false; }

    // Spawn weights that world modifiers change and take back; nothing outside the world.
    // The monster types of the archetype on the level's lists get extra weight (factor x their
    // own) filed under the key.
    virtual void scaleLevelMonsterArchetypeChance(int32_t /*level*/, const MonsterArchetype* /*archetype*/,
                                                  float /*factor*/, int32_t /*key*/)
    {
    }
    // Every extra weight filed under the key leaves the level's monster table.
    virtual void removeLevelMonsterChanceMults(int32_t /*level*/, int32_t /*key*/) {}
    // A quest's monster type (with its relatives) spawns more often on the level by the multiplier,
    // filed under the key, until its weights under that key are removed.
    virtual void addLevelSpawnBoost(int32_t /*level*/, const MonsterType* /*type*/, float /*multiplier*/,
                                    int32_t /*key*/)
    {
    }
    // The level's area lets unique monsters appear in it.
    virtual bool areUniqueMonstersAllowed(int32_t /*level*/) const { return false; }
    // The level's spawn tables hold the type's family (a version counts as its base type).
    virtual bool levelHasMonsterType(int32_t /*level*/, const MonsterType* /*type*/) const { return false; }
    // The entry's weight in one of the level's spawn tables (SpawnTableKind) times the factor.
    virtual void scaleLevelSpawnChance(int32_t /*level*/, int32_t /*table*/, const DatabaseEntry* /*entry*/,
                                       float /*factor*/)
    {
    }

    // Maps, for the rules' placement and line tests. Without a built map nothing is solid.
    // Whether `level` has its map built.
    virtual bool isLevelLoaded(int32_t /*level*/) const { return false; }
    // The area block at the block cell of `level` is a special room; false outside the world.
    virtual bool isSpecialRoomCell(int32_t /*level*/, int32_t /*cell*/) const { return false; }
    // The collision cell under the position is solid.
    virtual bool isSolidAt(const WorldPosition& /*position*/) const { return false; }
    // Some collision cell within `radius` of the position is solid.
    virtual bool isSolidWithin(const WorldPosition& /*position*/, float /*radius*/) const { return false; }
    // The sight cell under the position blocks lines of sight.
    virtual bool blocksSightAt(const WorldPosition& /*position*/) const { return false; }

    // Watchers and level hooks, for the rules.
    // Keeps `level` (with its eight neighbours and, withLinks, the levels its links lead to)
    // built for the watcher `id` (an entity number); a watcher already known keeps its level.
    virtual void addWatcher(int32_t /*id*/, int32_t /*level*/, bool /*withLinks*/, bool /*withNeighbours*/) {}
    // Forgets the watcher registered under an entity number; the levels it kept stay counted.
    virtual void removeWatcher(int32_t /*id*/) {}
    // Follows a watcher's position; the level it is registered around, -1 for none.
    virtual int32_t updateWatcherPosition(int32_t /*id*/, const WorldPosition& /*position*/) { return -1; }
    // Moves the watcher `id` (creating it when absent) to `level` alone, without neighbours or
    // links: a travelling ship keeps the level it flies in built.
    virtual void setWatcherLevel(int32_t /*id*/, int32_t /*level*/) {}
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

    // The town of the first level and the world entry's start lists, for the rules' town NPCs,
    // town gates and first quests.
    // Where NPC slot `slot` of the town layout stands; zone -1 for a slot the layout lacks.
    virtual WorldPosition getNpcPosition(int32_t /*slot*/) const { return {}; }
    // The CompassDirection that slot faces; 0 for a slot beyond the layout's list.
    virtual int32_t getNpcDirection(int32_t /*slot*/) const { return 0; }
    virtual WorldPosition getTownCenterPosition() const { return {}; }
    // Where players arrive in the town without a covenant base of their own.
    virtual WorldPosition getPlayerGatePosition() const { return {}; }
    virtual bool facesNpcsTowardsTownCenter() const { return false; }
    // Town gate `index`; the town centre for an index outside the list.
    virtual WorldPosition getTownGatePosition(int32_t /*index*/) const { return getTownCenterPosition(); }
    // A house block of the level's area holds the position.
    virtual bool isHouseBlockAt(const WorldPosition& /*position*/) const { return false; }
    virtual bool allowsRandomStartingQuests() const { return false; }
    // The world entry's "BeginningQuest" list and its parallel "BeginningQuestCovenant" list ("" past
    // their ends).
    virtual int32_t getBeginningQuestCount() const { return 0; }
    virtual std::string getBeginningQuest(int32_t /*index*/) const { return {}; }
    virtual std::string getBeginningQuestCovenant(int32_t /*index*/) const { return {}; }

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
