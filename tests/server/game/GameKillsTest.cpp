// Consequences of kills and monster upgrades: the respawn rules (town with TownIsFirstLevel, a
// player's kill, a monster that never respawns), fear and legend by the victim's rarity, the level
// flagged when cleared, and the upgrade of a killer by rarity (a boss never, a rare killer whose
// upgrade comes out a boss is kept, a risen dead never), and each level's bonus chest by its depth.
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/objects/Chest.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using testing_support::RulesFixture;

// Makes monsters of the rarity the test sets and records the ranges asked for.
class UpgradeSpawner : public testing_support::RulesSpawner
{
public:
    Actor* spawnMonsterByEntry(const WorldPosition& position, const DatabaseEntry*, int32_t, int32_t lowest,
                        int32_t highest) override
    {
        ranges.push_back({lowest, highest});
        auto* monster = new Actor();
        monster->monsterType = madeType;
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
    const MonsterType* madeType = nullptr;
    std::vector<std::pair<int32_t, int32_t>> ranges;
};

class GameKillsTest : public RulesFixture
{
protected:
    GameKillsTest()
    {
        g_spawnSystem = &upgrades;
        define("Brute\n{\n\tType MonsterType\n\tUpgradeChanceMult 1\n}\n");
        define("EnhancementNewUndead\n{\n\tType MonsterEnhancement\n\tEffectType OnlyOneExact\n}\n");
        settings.monsterKillMonsterUpgradeChance = 1.0f;
        settings.monsterRespawnTime = 100.0f;
        settings.monsterRespawnTimePlayerKilled = 200.0f;
        for (MonsterType* type : {&normal, &rare, &boss, &unique})
            type->entry = entry("Brute");
        rare.rarity = MonsterRarity::Rare;
        boss.rarity = MonsterRarity::Boss;
        unique.rarity = MonsterRarity::Unique;
    }
    ~GameKillsTest() override
    {
        game->reset();
        g_spawnSystem = &rulesSpawner;
    }

    Actor* monster(const MonsterType* type, int32_t zone, float x, float y)
    {
        auto* actor = spawn<Actor>(zone, x, y);
        actor->monsterType = type;
        actor->setHome(at(zone, x, y));
        return actor;
    }

    UpgradeSpawner upgrades;
    MonsterType normal;
    MonsterType rare;
    MonsterType boss;
    MonsterType unique;
};

TEST_F(GameKillsTest, RespawnsFollowTheHomeLevelTheKillerAndTheMonstersFlags)
{
    Player* player = connectPlayer("Ann", 1, 60.0f, 60.0f);
    struct Case
    {
        int32_t zone;
        bool townIsFirstLevel;
        bool byPlayer;
        bool respawns;
        float delay; // 0: no respawn
    };
    const Case cases[] = {
        {0, true, false, true, 0.0f}, {0, false, false, true, 100.0f}, {1, true, true, true, 200.0f},
        {1, false, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        settings.townIsFirstLevel = c.townIsFirstLevel;
        Actor* victim = monster(&normal, c.zone, 10.0f, 10.0f);
        victim->respawns = c.respawns;
        LevelRecord* record = game->getLevelRecord(c.zone);
        ASSERT_NE(record, nullptr);
        record->respawns.clear();
        game->onActorKilled(victim, c.byPlayer ? player : nullptr);
        if (c.delay == 0.0f)
            EXPECT_TRUE(record->respawns.empty()) << (&c - cases);
        else
        {
            ASSERT_EQ(record->respawns.size(), 1u) << (&c - cases);
            EXPECT_NEAR(record->respawns[0].totalDelay, c.delay, c.delay * 0.051f) << (&c - cases);
        }
    }
}

TEST_F(GameKillsTest, APlayersKillAddsFearAndLegendByRarityAndClearsTheLevel)
{
    settings.fearChangeMonsterKilled[MonsterRarity::Rare] = 2.0f;
    settings.legendChangeMonsterKilled[MonsterRarity::Rare] = 3.0f;
    Player* player = connectPlayer("Ann", 2, 60.0f, 60.0f);
    Actor* victim = monster(&rare, 2, 10.0f, 10.0f);
    victim->health = 0;
    victim->maxHealth = 1;
    game->onActorKilled(victim, player);
    EXPECT_EQ(game->fearPoints, 2.0f);
    EXPECT_EQ(game->legendPoints, 3.0f);
    // The player got no experience for it, yet the level is flagged: no notice later either.
    EXPECT_TRUE(game->isLevelFlagged(2));
    game->onActorKilled(victim, nullptr);
    EXPECT_EQ(game->fearPoints, 2.0f) << "a monster's kill adds nothing";
}

TEST_F(GameKillsTest, KillersGrowByRarityButBossesAndUnwantedResultsDoNot)
{
    connectPlayer("Ann", 2, 20.0f, 20.0f);
    struct Case
    {
        const MonsterType* killer;
        const MonsterType* result;
        std::vector<std::pair<int32_t, int32_t>> ranges;
        bool killerRemoved;
    };
    const Case cases[] = {
        {&normal, &rare, {{1, 2}}, true},
        {&rare, &boss, {{5, 6}}, false},  // a boss is not what a rare killer becomes
        {&rare, &unique, {{5, 6}}, true},
        {&boss, &unique, {}, false},      // a boss never grows
    };
    for (const Case& c : cases)
    {
        upgrades.ranges.clear();
        upgrades.madeType = c.result;
        Actor* killer = monster(c.killer, 2, 30.0f, 30.0f);
        killer->facing = 270.0f;
        Actor* victim = monster(&normal, 2, 32.0f, 30.0f);
        const int32_t before = game->countEntities();
        game->upgradeMonsterAfterKill(victim, killer);
        EXPECT_EQ(upgrades.ranges, c.ranges) << (&c - cases);
        EXPECT_EQ(killer->isBeingRemoved(), c.killerRemoved) << (&c - cases);
        EXPECT_EQ(game->countEntities(), before + (c.killerRemoved ? 1 : 0)) << (&c - cases);
        game->updateDelayedEvents(0.0f);
    }
}

// A risen dead (it bears the mark, a monster enhancement) never grows from a kill, whatever the
// draw; the same killer without the mark does.
TEST_F(GameKillsTest, TheRisenDeadNeverGrowFromAKill)
{
    connectPlayer("Ann", 2, 20.0f, 20.0f);
    upgrades.madeType = &rare;
    for (const bool risen : {true, false})
    {
        upgrades.ranges.clear();
        Actor* killer = monster(&normal, 2, 30.0f, 30.0f);
        if (risen)
            NewUndeadMark::layOn(*killer, killer);
        ASSERT_EQ(NewUndeadMark::isBorneBy(*killer), risen);
        game->upgradeMonsterAfterKill(monster(&normal, 2, 32.0f, 30.0f), killer);
        EXPECT_EQ(upgrades.ranges.empty(), risen) << risen;
        EXPECT_EQ(killer->isBeingRemoved(), !risen) << risen;
        game->updateDelayedEvents(0.0f);
    }
}

// Levels at the depths the test gives, some added as secret levels of others; every level's
// random spot is (20, 30).
class DepthWorld : public testing_support::RulesWorld
{
public:
    LevelGridPosition getLevelGridPosition(int32_t level) const override
    {
        LevelGridPosition grid;
        grid.column = level;
        grid.row = 0;
        grid.depth = depths.count(level) ? depths.at(level) : 0;
        return grid;
    }
    bool isAddedSecretLevel(int32_t level) const override { return addedSecrets.count(level) != 0; }
    WorldPosition randomPositionInLevel(int32_t level) const override
    {
        WorldPosition p;
        p.zone = level;
        p.x = 20.0f;
        p.y = 30.0f;
        return p;
    }
    std::map<int32_t, int32_t> depths;
    std::set<int32_t> addedSecrets;
};

// Records the chests it is asked to make.
class ChestRecorder : public testing_support::RulesSpawner
{
public:
    Chest* createChest(int32_t levelIndex, const DatabaseEntry* entry, int32_t level) override
    {
        made = SpawnSystem::createChest(levelIndex, entry, level);
        return made;
    }
    Chest* made = nullptr;
};

class BonusChestTest : public RulesFixture
{
protected:
    BonusChestTest()
    {
        depthWorld.levelCount = 8;
        g_worldServices = &depthWorld;
        g_spawnSystem = &recorder;
        define("ChestN { Type Chest OpenTime 0 }\nChestD { Base ChestN }\nChestGd { Base ChestN }\n"
               "ChestGr { Base ChestN }\n");
        settings.bonusChestGoodDepth = 3;
        settings.bonusChestGreatDepth = 6;
        settings.bonusChestNormalName = "ChestN";
        settings.bonusChestDecentName = "ChestD";
        settings.bonusChestGoodName = "ChestGd";
        settings.bonusChestGreatName = "ChestGr";
        game->resizeLevelRecords();
    }
    ~BonusChestTest() override
    {
        game->reset();
        g_spawnSystem = &rulesSpawner;
        g_worldServices = &rules;
    }

    // The name of the chest placed in the level, or "" when none was.
    std::string place(int32_t level)
    {
        recorder.made = nullptr;
        game->placeBonusChest(level);
        auto* chest = dynamic_cast<Chest*>(recorder.made);
        if (!chest || chest->isBeingRemoved())
            return "";
        EXPECT_TRUE(chest->bonusChest);
        EXPECT_TRUE(chest->notifyGameWhenOpened);
        EXPECT_EQ(chest->facing, -135.0f);
        EXPECT_EQ(chest->position.zone, level);
        EXPECT_EQ(chest->position.x, 20.0f);
        EXPECT_EQ(chest->destination.y, 30.0f);
        EXPECT_EQ(game->getEntity(chest->entityNumber), chest);
        return chest->getEntry()->name();
    }

    DepthWorld depthWorld;
    ChestRecorder recorder;
};

TEST_F(BonusChestTest, TheLevelsDepthChoosesTheChestOnceAndNeverForTheFirstOrASecretArea)
{
    struct Case
    {
        int32_t level;
        int32_t depth;
        bool addedSecret;
        bool secretArea;
        const char* chest;
    };
    const Case cases[] = {
        {0, 0, false, false, ""},        // the first level never has one
        {1, 2, false, false, "ChestN"},
        {2, 2, true, false, "ChestD"},   // added as another level's secret
        {3, 3, false, false, "ChestGd"}, // depth at the good threshold
        {4, 5, true, false, "ChestGd"},  // depth wins over the added secret
        {5, 6, true, false, "ChestGr"},
        {6, 9, false, true, ""},         // the area itself is a secret level
        {8, 9, false, false, ""},        // past the last level
        {-1, 9, false, false, ""},
    };
    for (const Case& c : cases)
    {
        depthWorld.depths[c.level] = c.depth;
        if (c.addedSecret)
            depthWorld.addedSecrets.insert(c.level);
        if (c.secretArea)
            depthWorld.secretLevels.insert(c.level);
        EXPECT_EQ(place(c.level), c.chest) << (&c - cases);
        if (*c.chest)
        {
            EXPECT_EQ(place(c.level), "") << "placed twice: " << (&c - cases);
        }
    }
}

TEST_F(BonusChestTest, AnOpenedBonusChestKeepsItsLevelFromGettingAnother)
{
    depthWorld.depths[7] = 1;
    game->placeBonusChest(7);
    auto* chest = dynamic_cast<Chest*>(recorder.made);
    ASSERT_NE(chest, nullptr);
    Player* player = connectPlayer("Ann", 7, 22.0f, 30.0f);
    chest->open(player);
    EXPECT_FALSE(chest->closed);
    EXPECT_TRUE(game->bonusChestTaken[7]);

    // The map is built again: the placed mark is gone, the taken one stays.
    game->bonusChestPlaced[7] = false;
    EXPECT_EQ(place(7), "");
    game->bonusChestTaken[7] = false;
    EXPECT_EQ(place(7), "ChestN");
}
}
