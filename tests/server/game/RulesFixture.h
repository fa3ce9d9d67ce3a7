// The Game's small world for its rules: four levels of 64 x 64 units cut into 4 x 4 blocks of 16,
// levels 0 and 1 side by side (1 east of 0), 2 and 3 alone; a definition database written by the
// test with its "GameSystem" entry read into the Game's own settings; a spawn system that fills
// the blocks it is told to and makes monsters where asked; and a record of the spawn weights the
// world modifiers change. Main thread only.
#pragma once

#include "definitions/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace testing_support
{
// Answers the Game's questions about its world from public fields that a test fills beforehand,
// and keeps the changes the Game asks for in lists that the test reads afterwards. The spawner
// works the same way, but also puts real actors into the Game's entity table. The fixture points
// the global services at these two objects and sets block sizes that must agree with the numbers
// written into the world's cell arithmetic. A test sets its fields, loads its rules, drives the
// Game and then compares the records.
class RulesWorld : public WorldServices
{
public:
    // The two links mirror each other, so going east from 0 and then west from 1 leads back to 0.
    // Any other pair of level and direction answers -1, for no neighbor.
    int32_t getNeighborLevel(int32_t level, int32_t direction) const override
    {
        if (level == 0 && direction == static_cast<int32_t>(NeighborDirection::East))
            return 1;
        if (level == 1 && direction == static_cast<int32_t>(NeighborDirection::West))
            return 0;
        return -1;
    }
    int32_t getLevelCount() const override { return levelCount; }
    bool isSecretLevel(int32_t level) const override { return secretLevels.count(level) != 0; }
    // Levels that exist have monster level 3 and an index out of range gets 1, so a test can tell
    // the two answers apart.
    int32_t getLevelMonsterLevel(int32_t level) const override { return level >= 0 && level < levelCount ? 3 : 1; }
    int32_t worldDifficultyLevel() const override { return difficulty; }
    int32_t getLowestMonsterLevel() const override { return lowestLevel; }
    int32_t getHighestMonsterLevel() const override { return highestLevel; }
    float getGalaxyWidth() const override { return galaxyWidth; }
    void getWorldModifierNames(std::vector<std::string>& names) const override { names = modifierNames; }
    // Blocks are numbered row by row from 0: the point (40, 20) lies in column 2 of row 1, so it
    // is block 1 * 4 + 2 = 6. The range check must come first. An x of 64 would otherwise count as
    // column 4, which is the first block of the next row, and the cast would round an x of -5 up
    // into column 0.
    int32_t blockCellOfPosition(const WorldPosition& p) const override
    {
        if (p.zone < 0 || p.zone >= levelCount || p.x < 0.0f || p.y < 0.0f || p.x >= 64.0f || p.y >= 64.0f)
            return -1;
        return static_cast<int32_t>(p.y / 16.0f) * 4 + static_cast<int32_t>(p.x / 16.0f);
    }
    // The inverse of blockCellOfPosition: block 6 gives (2 * 16 + 8, 1 * 16 + 8) = (40, 24). The
    // block is not checked, so 16 gives y = 72, a point outside the level.
    WorldPosition blockCellCenter(int32_t block, int32_t level) const override
    {
        WorldPosition p;
        p.zone = level;
        p.x = static_cast<float>(block % 4) * 16.0f + 8.0f;
        p.y = static_cast<float>(block / 4) * 16.0f + 8.0f;
        return p;
    }
    bool canLevelBePurged(int32_t level) const override { return unpurgeable.count(level) == 0; }
    // Records the request without applying it. The archetype is kept as a bare pointer, so it must
    // outlive the comparison.
    void scaleLevelMonsterArchetypeChance(int32_t level, const MonsterArchetype* archetype, float factor,
                                          int32_t key) override
    {
        monsterScales.push_back({level, archetype, factor, key});
    }
    void removeLevelMonsterChanceMults(int32_t level, int32_t key) override { monsterRemovals.push_back({level, key}); }
    void scaleLevelSpawnChance(int32_t level, int32_t table, const DatabaseEntry* entry, float factor) override
    {
        spawnScales.push_back({level, table, entry, factor});
    }

    // The town of level 0.
    WorldPosition getNpcPosition(int32_t slot) const override
    {
        // The sign is tested before the cast, because a negative slot would turn into a huge
        // unsigned index. A slot the test has not filled gives a default position.
        return slot >= 0 && static_cast<size_t>(slot) < npcPositions.size() ? npcPositions[static_cast<size_t>(slot)]
                                                                           : WorldPosition();
    }
    int32_t getNpcDirection(int32_t slot) const override
    {
        return slot >= 0 && static_cast<size_t>(slot) < npcDirections.size() ? npcDirections[static_cast<size_t>(slot)]
                                                                            : 0;
    }
    WorldPosition getTownCenterPosition() const override { return townCenter; }
    bool facesNpcsTowardsTownCenter() const override { return faceTownCenter; }
    WorldPosition getTownGatePosition(int32_t index) const override
    {
        // A gate the test has not placed falls back to the town center.
        return index >= 0 && static_cast<size_t>(index) < townGates.size() ? townGates[static_cast<size_t>(index)]
                                                                           : townCenter;
    }
    // The set holds block numbers without a level, so block 9 is a house on each level. A point
    // outside the world asks for block -1, which is no house unless a test inserts it.
    bool isHouseBlockAt(const WorldPosition& p) const override { return houseBlocks.count(blockCellOfPosition(p)) != 0; }
    std::string getLevelDisplayName(int32_t level) const override
    {
        const auto named = levelNames.find(level);
        // A name given by the test wins, even for level 0. Without one, level 0 answers the town's
        // message key and other levels an empty string.
        return named != levelNames.end() ? named->second : level == 0 ? "$$TownName$$" : "";
    }
    bool isSpecialRoomCell(int32_t level, int32_t cell) const override
    {
        return specialRoomCells.count({level, cell}) != 0;
    }
    bool allowsRandomStartingQuests() const override { return randomStartingQuests; }
    int32_t getBeginningQuestCount() const override { return static_cast<int32_t>(beginningQuests.size()); }
    std::string getBeginningQuest(int32_t i) const override { return beginningQuests.at(static_cast<size_t>(i)); }
    // The count comes from beginningQuests alone, so a test must give both lists the same length;
    // at() throws on a missing covenant.
    std::string getBeginningQuestCovenant(int32_t i) const override
    {
        return beginningQuestCovenants.at(static_cast<size_t>(i));
    }

    int32_t levelCount = 4;
    int32_t difficulty = 0;
    int32_t lowestLevel = 1;
    int32_t highestLevel = 50;
    float galaxyWidth = 0.0f;
    std::set<int32_t> secretLevels;
    std::set<int32_t> unpurgeable;
    std::vector<std::string> modifierNames;
    std::vector<WorldPosition> npcPositions;
    std::vector<int32_t> npcDirections;
    WorldPosition townCenter;
    bool faceTownCenter = false;
    std::vector<WorldPosition> townGates;
    std::set<int32_t> houseBlocks;
    std::map<int32_t, std::string> levelNames;
    // Unlike houseBlocks, these cells are tied to their level.
    std::set<std::pair<int32_t, int32_t>> specialRoomCells; // level, block cell
    bool randomStartingQuests = false;
    std::vector<std::string> beginningQuests;
    std::vector<std::string> beginningQuestCovenants;
    // Level, archetype, factor and key, in the order of the calls.
    std::vector<std::tuple<int32_t, const MonsterArchetype*, float, int32_t>> monsterScales;
    std::vector<std::pair<int32_t, int32_t>> monsterRemovals;
    std::vector<std::tuple<int32_t, int32_t, const DatabaseEntry*, float>> spawnScales;
};

class RulesSpawner : public FixtureSpawner
{
public:
    void clearWorldModifierEnhancements() override { ++newGames; }
    // The call is noted before the answer is chosen, so refused blocks appear in the record too.
    // The flag stored is the opposite of respawning: true marks a first fill.
    bool populateLevelBlock(int32_t level, int32_t block, bool /*monsterCountFlag*/, bool respawning) override
    {
        populated.push_back({level, block, !respawning});
        return refusedBlocks.count(block) == 0;
    }
    // The place is recorded even when no monster results, so a test can count failed attempts. On
    // success the actor is in the Game's table; if the table refuses it, it is deleted here and
    // the caller gets null, as with failMonsters.
    Actor* spawnLevelMonster(const WorldPosition& position) override
    {
        monsterPlaces.push_back(position);
        if (failMonsters)
            return nullptr;
        auto* monster = new Actor();
        monster->position = position;
        monster->destination = position;
        monster->petrified = true;
        if (g_game->addEntity(monster, 0, false) < 0)
        {
            delete monster;
            return nullptr;
        }
        return monster;
    }
    void addWorldModifierEnhancement(const DatabaseEntry* enhancement, float factor) override
    {
        enhancementScales.push_back({enhancement, factor});
    }

    std::vector<std::tuple<int32_t, int32_t, bool>> populated;
    std::set<int32_t> refusedBlocks;
    std::vector<WorldPosition> monsterPlaces;
    bool failMonsters = false;
    std::vector<std::pair<const DatabaseEntry*, float>> enhancementScales;
    int32_t newGames = 0; // resets for a new game
};

class RulesFixture : public EntityFixture
{
protected:
    RulesFixture()
    {
        g_worldServices = &rules;
        g_spawnSystem = &rulesSpawner;
        // Four blocks of 16 make the level's 64 units. These values must change together with the
        // constants in RulesWorld, or the Game and its world would disagree about which block
        // holds a point.
        settings.blocksAcross = 4;
        settings.blocksDown = 4;
        settings.blockWidth = 16.0f;
        settings.blockHeight = 16.0f;
        settings.levelWidth = 64.0f;
        settings.levelHeight = 64.0f;
    }
    ~RulesFixture() override
    {
        // Entities and modifiers leave while this fixture's world and spawner still exist.
        game->reset();
        // This fixture's members are destroyed before the base destructor runs, so the globals
        // must go back to the base's own objects here or they would dangle.
        g_spawnSystem = &spawner;
        g_worldServices = &world;
    }

    // Loads a "GameSystem" entry with the given key lines (and further entries) and reads it
    // into the Game's own settings.
    void loadRules(const std::string& keys, const std::string& moreEntries = "")
    {
        // The closing brace follows the keys directly, so the last key line must end with its own
        // line break. The entry has to be defined before loadSettings reads it.
        define("GameSystem\n{\n\tType Info\n" + keys + "}\n" + moreEntries);
        game->loadSettings();
    }

    RulesWorld rules;
    RulesSpawner rulesSpawner;
};
}
