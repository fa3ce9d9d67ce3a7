// Test support for quests: a quest double that answers the abstract slots of QuestBase (its game,
// the town's NPCs) and counts its starts, a game double with covenant names, a leader ratio and a
// difficulty, a world double with named levels, dungeons, jumps and a recorded level pick, and a
// fixture that builds the settings from quest, monster and item entries written in the test.
// Main thread only.
#pragma once

#include "core/RandomSystem.h"
#include "model/GameBase.h"
#include "model/QuestBase.h"
#include "tests/model/ModelDatabaseFixture.h"
#include "world/WorldServices.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quest_testing
{
// Covenant names by index, a fixed leader ratio and a difficulty.
struct QuestGame : GameBase
{
    DeltaMessage* getBaseline(int32_t) override { return nullptr; }
    std::string& getCovenantName(std::string& text, int32_t index) override
    {
        text = index >= 0 && index < static_cast<int32_t>(covenants.size()) ? covenants[static_cast<size_t>(index)]
                                                                             : std::string();
        return text;
    }
    void applyWorldModifiers(const DatabaseEntry*, int32_t, float&) override {}
    float getLeaderStrengthRatio(int32_t) override { return leaderRatio; }
    void loadSettings() override {}
    int32_t getDifficulty() const override { return difficulty; }

    std::vector<std::string> covenants;
    float leaderRatio = 1.0f;
    int32_t difficulty = 1;
};

// Levels by index with names, dungeon roots and jumps between pairs; the last level pick asked
// for is recorded and answered with pickAnswer.
struct QuestWorld : WorldServices
{
    struct Pick
    {
        int32_t wanted = 0;
        float fraction = 0.0f;
        bool excludeDungeons = false;
        int32_t fromLevel = -1;
        int32_t maxJumps = 0;
    };

    bool isGenerated() const override { return generated; }
    int32_t getLevelCount() const override { return static_cast<int32_t>(names.size()); }
    std::string getLevelDisplayName(int32_t level) const override
    {
        return level >= 0 && level < getLevelCount() ? names[static_cast<size_t>(level)] : std::string();
    }
    bool isDungeonLevel(int32_t level) const override { return roots.count(level) != 0; }
    int32_t getRootLevel(int32_t level) const override
    {
        const auto found = roots.find(level);
        return found == roots.end() ? level : found->second;
    }
    int32_t jumpDistance(int32_t from, int32_t to) const override
    {
        const auto found = jumps.find({from, to});
        return found == jumps.end() ? 0 : found->second;
    }
    int32_t findLevelByAreaEntry(const DatabaseEntry* area) const override { return area ? areaLevel : -1; }
    float getQuestTimeMult() const override { return questTimeMult; }
    int32_t pickLevelForMonsterLevel(int32_t wanted, float fraction, bool excludeDungeons, int32_t fromLevel,
                                     int32_t maxJumps) const override
    {
        picks.push_back({wanted, fraction, excludeDungeons, fromLevel, maxJumps});
        return pickAnswer ? pickAnswer(wanted) : -1;
    }

    bool generated = true;
    std::vector<std::string> names;                      // display names by level index
    std::map<int32_t, int32_t> roots;                    // dungeon level -> root level
    std::map<std::pair<int32_t, int32_t>, int32_t> jumps; // (from, to) -> jumps
    int32_t areaLevel = -1;
    float questTimeMult = 1.0f;
    std::function<int32_t(int32_t)> pickAnswer;          // wanted monster level -> level index
    mutable std::vector<Pick> picks;
};

// The client-side shape of a quest: the base's set-up, a game and a town of NPCs; start is counted
// and may run a test's own step (the server's choice of names and monsters, say).
class TestQuest : public QuestBase
{
public:
    GameBase* getGame() const override { return game; }
    int32_t getTownNpcCount() const override { return static_cast<int32_t>(npcs.size()); }
    void getTownNpcName(std::string& text, int32_t index) const override { text = npcs.at(static_cast<size_t>(index)).first; }
    int32_t getTownNpcType(int32_t index) const override { return npcs.at(static_cast<size_t>(index)).second; }
    void start(bool restoring, const QuestBase* parent, EntityBase*, int32_t, int32_t) override
    {
        ++starts;
        lastRestoring = restoring;
        if (onStart)
            onStart(*this, restoring, parent);
    }

    GameBase* game = nullptr;
    std::vector<std::pair<std::string, int32_t>> npcs; // name and NpcType of each town NPC
    std::function<void(TestQuest&, bool, const QuestBase*)> onStart;
    int32_t starts = 0;
    bool lastRestoring = false;
};

// Settings keys every quest test needs: reward multipliers by rarity, the monster colours and
// the money of a level (average 10 x 0.1 = 1 copper at level 1, +0.4 per level).
inline const char* const questSettings = R"(
    XpMultMonsterNormal 1
    XpMultMonsterUnique 4
    XpMultMonsterLegend 6
    XpMultMonsterBoss 10
    MonsterUniqueColor Orange
    MonsterLegendColor Red
    MonsterBossColor Pink
    ItemNormalColor White
    ItemUniqueColor Orange
    MoneyChance 0.1
    MinMoneyBase 5
    MaxMoneyBase 15
    MinMoneyPerLevel 2
    MaxMoneyPerLevel 6
    DifficultyTimeMultEasy 1.5
    DifficultyTimeMultAverage 1
    DifficultyTimeMultHard 0.8
    MaxXpLevelDiff 10
    EasyGoalEachLevel 0.5
    HardGoalEachLevel 2
    RaceToRaceQuestMoneyRewardMult 0.5
)";

// Monsters of every rarity the quest rules tell apart, and a few items.
inline const char* const questMonsters = R"(
ArchetypeDefaults { Type MonsterArchetype BaseOnly 1 LightType Normal LootRarity Normal }
Ships { Base ArchetypeDefaults QuestItemName "hull plate" SpawnChance 0 }
Rocks { Base ArchetypeDefaults QuestItemName "core" Inanimate 1 }
Raider { Type MonsterType Archetype Ships Name "Raider" PluralName "Raiders" SpawnChance 10 Level 1 Rarity Normal }
Skiff { Type MonsterType Archetype Ships Name "Skiff" Level 1 Rarity Normal }
Redbeard { Type MonsterType Base Raider BaseMonsterType Raider Name "Redbeard" Rarity Unique SpawnChance 1 }
Asteroid { Type MonsterType Archetype Rocks Name "Asteroid" SpawnChance 4 Level 1 Rarity Normal }
ItemDefaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None }
Crate { Base ItemDefaults Name "Crate" NamePlural "Crates" ItemLevel 4 }
Beacon { Base ItemDefaults Name "Beacon" }
Relic { Base ItemDefaults Name "Relic" Unique 1 }
Cache { Type Chest Name "Old cache" }
Depths { Type Area }
)";

class QuestFixture : public testing_support::ModelDatabaseFixture
{
protected:
    QuestFixture() : previousWorld(g_worldServices) { g_worldServices = nullptr; }
    ~QuestFixture() override { g_worldServices = previousWorld; }

    // The quest entries of the test with the monsters and items above; extra settings keys after
    // the common ones.
    void buildQuests(const std::string& quests, const std::string& settingsKeys = "")
    {
        build(std::string(questMonsters) + quests, std::string(questSettings) + settingsKeys);
    }
    const MonsterType* monster(const char* name) { return g_gameSettings->findMonsterType(name); }
    void useWorld() { g_worldServices = &world; }

    // A quest set up the way a server or client creates one: initialise, roll, start, set up.
    void create(TestQuest& quest, const char* definition, int32_t level, uint32_t seed,
                const TimeSpan& time = TimeSpan())
    {
        quest.game = &game;
        quest.createWithParent(level, seed, time, entry(definition), nullptr);
    }

    QuestGame game;
    QuestWorld world;
    WorldServices* previousWorld; // restored afterwards
};
}
