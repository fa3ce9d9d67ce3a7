// What a quest rolls again from its seed: counts, rewards, cost and deadline replayed draw by draw
// on stream 3; the target levels and their cache; the reward queries with the distance factor;
// the time left; and the kill counting by quest type.
#include "tests/model/QuestFixtures.h"

#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using quest_testing::TestQuest;

const char* const questRollsQuests = R"(
QDefaults { Type Quest BaseOnly 1 NpcReward None ReturnNpcType None NeedNpcType None MinItemRarity Normal
            RequiresEmptySlotType None XpMinRewardPerMonster 10 XpMaxRewardPerMonster 20
            MoneyRewardMinMultiplier 1 MoneyRewardMaxMultiplier 2 CostMinMultiplier 3 CostMaxMultiplier 5 }
KillZero { Base QDefaults QuestType KillMonsters }
KillFixed { Base QDefaults QuestType KillMonsters Count 3 }
KillRange { Base QDefaults QuestType KillMonsters MinCount 3 MaxCount 6 }
KillMult { Base QDefaults QuestType KillMonsters MinCountMult 0.5 MaxCountMult 1.5 }
KillHuge { Base QDefaults QuestType KillMonsters MinCountMult 30 MaxCountMult 50 }
PoisonZero { Base QDefaults QuestType DeadlyPoison }
DungeonHunt { Base QDefaults QuestType KillMonsters Count 5 DungeonCountMult 1.5 HasWorldLevel 1 }
PlainHunt { Base QDefaults QuestType KillMonsters Count 5 HasWorldLevel 1 }
Lair { Base QDefaults QuestType Boss }
Feud { Base QDefaults QuestType Revenge }
Rescue { Base QDefaults QuestType RescueNpc }
Timed { Base QDefaults QuestType ScoutLocation MinTime 100 MaxTime 200 UseDifficultyTimeMult 1 UseWorldSizeTimeMult 1 }
Untimed { Base QDefaults QuestType ScoutLocation }
Far { Base QDefaults QuestType ScoutLocation HasWorldLevel 1 MaxLevelsAway 4 RelationReward 2 LevelBonus 2
      AboveGroundOnly 1 }
Town { Base QDefaults QuestType ScoutLocation HasWorldLevel 1 InTown 1 }
Convoy { Base QDefaults QuestType Escort HasWorldLevel 1 MaxLevelsAway 2 }
Besieged { Base QDefaults QuestType Siege HasWorldLevel 1 MinCount 2 MaxCount 2 }
Deep { Base QDefaults QuestType ScoutLocation HasWorldLevel 1 DefaultArea Depths }
Nowhere { Base QDefaults QuestType ScoutLocation }
Mines { Base QDefaults QuestType Traps HasWorldLevel 1 }
Freight { Base QDefaults QuestType Delivery HasWorldLevel 1 }
Sweep { Base QDefaults QuestType ClearLevel HasWorldLevel 1 MinCount 5 MaxCount 5 }
Pack { Base QDefaults QuestType KillMonsterGroup }
Rivals { Base QDefaults QuestType MonsterQuest MinCountMult 0.5 MaxCountMult 0.5 }
Revolt { Base QDefaults QuestType Uprising HasWorldLevel 1 Count 3 }
)";

const char* const distanceSettings = R"(
    QuestPerLevelDistanceXpBonus 0.1
    QuestPerLevelDistanceMoneyBonus -0.1
    QuestPerLevelDistanceRelationBonus 0.1
)";

class QuestRollsTest : public quest_testing::QuestFixture
{
protected:
    void SetUp() override
    {
        buildQuests(questRollsQuests, distanceSettings);
        world.names = {"Town", "Lane", "Pit", "Reach", "Rim", "Void", "Core", "Depths", "Edge", "Gate"};
        world.pickAnswer = [](int32_t wanted) { return wanted >= 0 && wanted < 10 ? wanted : -1; };
    }

    // A quest of the definition with its monster set by its start, as the server's start does.
    void createWith(TestQuest& quest, const char* definition, const char* monsterName, int32_t level, uint32_t seed,
                    int32_t origin = -1)
    {
        const MonsterType* chosen = monsterName ? monster(monsterName) : nullptr;
        quest.onStart = [chosen, origin](TestQuest& q, bool, const QuestBase*) {
            q.monsterType = chosen;
            q.setOriginLevel(origin);
        };
        create(quest, definition, level, seed);
    }

    // Stream 3 as the set-up sees it: set to the seed again.
    static RandomSystem setUpReplay(uint32_t seed)
    {
        RandomSystem replay(0u);
        replay.setState(3, seed);
        return replay;
    }
};
}

TEST_F(QuestRollsTest, CountsComeFromTheirRanges)
{
    const uint32_t seed = 31337u;
    struct Case
    {
        const char* definition;
        const char* monster;
        int32_t lo; // the range the count is drawn from, worked out from the rules
        int32_t hi;
    };
    const Case cases[] = {
        {"KillZero", "Skiff", 2, 2},        // spawn chance 0: the kill range's floor of 2
        {"PoisonZero", "Skiff", 1, 1},      // the item range's floor of 1
        {"KillZero", nullptr, 2, 2},        // no monster counts as spawn chance 0
        {"KillFixed", "Raider", 3, 3},      // Count
        {"KillRange", "Raider", 3, 6},      // MinCount..MaxCount
        {"KillMult", "Raider", 5, 15},      // 0.5 x 10 .. 1.5 x 10
        {"KillMult", "Asteroid", 2, 6},     // 0.5 x 4 = 2 .. 1.5 x 4 = 6
        {"KillHuge", "Raider", 100, 100},   // both held at 100
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.definition) + " " + (c.monster ? c.monster : "none"));
        TestQuest quest;
        createWith(quest, c.definition, c.monster, 3, seed);
        RandomSystem replay = setUpReplay(seed);
        EXPECT_EQ(quest.requiredCount, replay.randomIntRange(c.lo, c.hi, 3));
    }
}

TEST_F(QuestRollsTest, DungeonLevelsScaleTheCountOnceTheWorldIsThere)
{
    useWorld();
    world.roots = {{2, 0}}; // level 2 hangs below level 0
    world.generated = false;
    TestQuest quest;
    createWith(quest, "DungeonHunt", "Raider", 2, 1u, 0);
    EXPECT_EQ(quest.requiredCount, 5);
    EXPECT_TRUE(quest.pendingWorldSetup) << "the factor waits for the world";

    // The next initialisation with the same quest runs again: 1.5 x 5 = 7.5, rounded up.
    world.generated = true;
    ASSERT_TRUE(quest.initialize(quest.startTime, 2, 1u, entry("DungeonHunt"), 0));
    quest.rollFromSeed(false);
    quest.setupFromDefinition(false);
    EXPECT_EQ(quest.getFirstTargetLevel(), 2);
    EXPECT_EQ(quest.requiredCount, 8);
    EXPECT_FALSE(quest.pendingWorldSetup);

    // Above ground the count stays; a definition without the factor never scales it.
    TestQuest above;
    createWith(above, "DungeonHunt", "Raider", 3, 1u, 0);
    EXPECT_EQ(above.requiredCount, 5);
    TestQuest plain;
    createWith(plain, "PlainHunt", "Raider", 2, 1u, 0);
    EXPECT_EQ(plain.getFirstTargetLevel(), 2);
    EXPECT_EQ(plain.requiredCount, 5);
}

// Each reward replays the set-up's draws: the experience roll, then the money roll, then the cost.
TEST_F(QuestRollsTest, RewardsReplayTheSetUpDraws)
{
    const uint32_t seed = 2024u;
    const int32_t level = 3;
    const float money = g_gameSettings->averageMoneyForLevel(level); // per monster
    struct Case
    {
        const char* definition;
        float xpMult; // XpMultMonster of the rarity the type rolls with
        bool cost;
    };
    for (const Case& c : {Case{"Lair", 10.0f, false}, Case{"Feud", 4.0f, false}, Case{"Rescue", 1.0f, true},
                          Case{"KillFixed", 1.0f, false}})
    {
        SCOPED_TRACE(c.definition);
        TestQuest quest;
        createWith(quest, c.definition, "Raider", level, seed);
        const int32_t count = quest.requiredCount;
        RandomSystem replay = setUpReplay(seed);
        if (std::string(c.definition) == "KillFixed")
            replay.randomIntRange(3, 3, 3); // the count's own draw comes first
        const int32_t xp = replay.randomIntRange(10 * count, 20 * count, 3);
        EXPECT_EQ(quest.xpReward, static_cast<int32_t>(c.xpMult * static_cast<float>(xp)));
        const float perQuest = money * static_cast<float>(count);
        EXPECT_EQ(quest.moneyReward, static_cast<int32_t>(replay.randomFloatRange(perQuest, perQuest * 2.0f, 3)));
        if (c.cost)
        {
            EXPECT_EQ(quest.cost, static_cast<int32_t>(replay.randomFloatRange(money * 3.0f, money * 5.0f, 3)));
        }
    }

    // Item quests assign their rewards from the count without a rarity factor.
    TestQuest poison;
    createWith(poison, "PoisonZero", "Skiff", level, seed);
    RandomSystem replay = setUpReplay(seed);
    EXPECT_EQ(poison.requiredCount, replay.randomIntRange(1, 1, 3));
    EXPECT_EQ(poison.xpReward, replay.randomIntRange(10, 20, 3));
    EXPECT_EQ(poison.moneyReward, static_cast<int32_t>(replay.randomFloatRange(money, money * 2.0f, 3)));
}

TEST_F(QuestRollsTest, DeadlineScalesByDifficultyAndWorldSize)
{
    useWorld();
    world.questTimeMult = 1.5f;
    game.difficulty = CovenantDifficultyLevel::Hard; // 0.8
    const uint32_t seed = 99u;
    const TimeSpan start(2, 23, 59, 0.0f);
    TestQuest quest;
    quest.game = &game;
    quest.createWithParent(4, seed, start, entry("Timed"), nullptr);

    RandomSystem replay = setUpReplay(seed);
    replay.randomIntRange(10, 20, 3);             // experience
    replay.randomFloatRange(0.0f, 1.0f, 3);       // money
    const float duration = replay.randomFloatRange(100.0f, 200.0f, 3) * 0.8f * 1.5f;
    const TimeSpan expected = start.addSeconds(duration);
    EXPECT_EQ(quest.deadline.days, expected.days);
    EXPECT_EQ(quest.deadline.hours, expected.hours);
    EXPECT_EQ(quest.deadline.minutes, expected.minutes);
    EXPECT_FLOAT_EQ(quest.deadline.seconds, expected.seconds);
    EXPECT_NEAR(quest.getTimeLeft(start), duration, 0.01f);
    EXPECT_EQ(quest.getTimeLeft(quest.deadline), 0.0f) << "exactly at the deadline";
    EXPECT_EQ(quest.getTimeLeft(quest.deadline.addSeconds(5.0f)), 0.0f);

    // Without a time limit the deadline keeps what it held.
    TestQuest untimed;
    untimed.deadline = TimeSpan(7, 0, 0, 0.0f);
    untimed.game = &game;
    untimed.createWithParent(4, seed, start, entry("Untimed"), nullptr);
    EXPECT_EQ(untimed.deadline.days, 7);
}

TEST_F(QuestRollsTest, TargetLevelsFollowTheDefinitionAndStayCached)
{
    useWorld();
    world.areaLevel = 7;
    struct Case
    {
        const char* definition;
        int32_t level;
        int32_t first;
        int32_t second;
    };
    for (const Case& c : {Case{"Town", 5, 0, 0}, Case{"Convoy", 5, 4, 5}, Case{"Besieged", 5, 1, -1},
                          Case{"Deep", 5, 7, -1}, Case{"Far", 5, 7, -1}, Case{"Nowhere", 5, -1, -1},
                          Case{"Far", 9, -1, -1}})
    {
        SCOPED_TRACE(std::string(c.definition) + " at level " + std::to_string(c.level));
        TestQuest quest;
        createWith(quest, c.definition, nullptr, c.level, 5u, 3);
        world.picks.clear();
        EXPECT_EQ(quest.getFirstTargetLevel(), c.first);
        EXPECT_EQ(quest.getSecondTargetLevel(), c.second);
    }

    // The pick gets the level with its bonus, the draw, the dungeon rule, the origin and the reach.
    TestQuest far;
    createWith(far, "Far", nullptr, 5, 5u, 3);
    world.picks.clear();
    far.firstTargetLevel = -1;
    EXPECT_EQ(far.getFirstTargetLevel(), 7);
    ASSERT_EQ(world.picks.size(), 1u);
    EXPECT_EQ(world.picks[0].wanted, 7);
    EXPECT_EQ(world.picks[0].fraction, far.levelPick);
    EXPECT_TRUE(world.picks[0].excludeDungeons);
    EXPECT_EQ(world.picks[0].fromLevel, 3);
    EXPECT_EQ(world.picks[0].maxJumps, 4);
    far.getFirstTargetLevel();
    EXPECT_EQ(world.picks.size(), 1u) << "cached";
    far.setOriginLevel(3);
    far.getFirstTargetLevel();
    EXPECT_EQ(world.picks.size(), 1u) << "the same origin keeps the cache";
    far.setOriginLevel(2);
    far.getFirstTargetLevel();
    EXPECT_EQ(world.picks.size(), 2u) << "another origin clears it";
}

TEST_F(QuestRollsTest, InvolvedLevelsAreTheTargetsAndSomeOrigins)
{
    useWorld();
    struct Case
    {
        const char* definition;
        int32_t asked;
        bool involved;
    };
    // Level 4 quests pick level 4; the origin is level 1.
    for (const Case& c : {Case{"Far", 6, true}, Case{"Far", 4, false}, Case{"Far", 1, false},
                          Case{"Convoy", 3, true}, Case{"Convoy", 4, true}, Case{"Mines", 4, false},
                          Case{"Freight", 4, true}, Case{"Freight", 1, true}, Case{"Nowhere", 4, false}})
    {
        SCOPED_TRACE(std::string(c.definition) + " asked " + std::to_string(c.asked));
        TestQuest quest;
        createWith(quest, c.definition, nullptr, 4, 5u, 1);
        EXPECT_EQ(quest.involvesLevel(c.asked), c.involved);
    }
    TestQuest done;
    createWith(done, "Freight", nullptr, 4, 5u, 1);
    done.completed = true;
    EXPECT_FALSE(done.involvesLevel(4));
}

TEST_F(QuestRollsTest, RewardQueriesScaleByGiverAndDistance)
{
    useWorld();
    world.jumps = {{{0, 7}, 3}};
    game.leaderRatio = 2.0f;
    TestQuest quest;
    createWith(quest, "Far", nullptr, 5, 5u, 0); // picks level 5 + 2 = 7, three jumps from level 0
    ASSERT_EQ(quest.getFirstTargetLevel(), 7);
    quest.xpReward = 1001;
    quest.moneyReward = 1000;

    // 0.1 over three jumps multiplies by 1.3; -0.1 divides by 1.3.
    EXPECT_EQ(quest.getXpRewardFor(5), 1301);                    // floor(1001 x 1.3)
    EXPECT_EQ(quest.getMoneyReward(true), 1538);                 // floor(1000 x 2 / 1.3)
    EXPECT_EQ(quest.getMoneyReward(false), 500);                 // 1000 x RaceToRaceQuestMoneyRewardMult 0.5
    EXPECT_FLOAT_EQ(quest.getRelationReward(), 2.0f * 2.0f * 1.3f);
    // Below the quest level the level difference adds its factor: two levels at 2 each.
    EXPECT_EQ(quest.getXpRewardFor(3), 5205);                    // floor(4 x 1001 x 1.3)

    // Without a way between the levels (no target level) the distance factor is 1.
    TestQuest nowhere;
    createWith(nowhere, "Nowhere", nullptr, 5, 5u, 0);
    nowhere.xpReward = 1001;
    EXPECT_EQ(nowhere.getXpRewardFor(5), 1001);
}

TEST_F(QuestRollsTest, KillsCountByQuestType)
{
    useWorld();
    struct Case
    {
        const char* definition;
        const char* questMonster;
        const char* killed;
        int32_t where;
        bool counts;
    };
    // The quests are of level 3 and take place on level 3.
    const Case cases[] = {
        {"KillFixed", "Raider", "Raider", 9, true},   // anywhere
        {"KillFixed", "Raider", "Redbeard", 9, true}, // a version of the quest's monster
        {"KillFixed", "Raider", "Skiff", 9, false},
        {"Sweep", nullptr, "Skiff", 3, true},         // anything on the level
        {"Sweep", nullptr, "Asteroid", 3, false},     // but nothing inanimate
        {"Sweep", nullptr, "Skiff", 2, false},
        {"Revolt", "Raider", "Raider", 3, true},      // only on its level
        {"Revolt", "Raider", "Raider", 2, false},
        {"Lair", "Raider", "Raider", 3, false},       // counted elsewhere
        {"KillFixed", "Raider", nullptr, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.definition) + " killing " + (c.killed ? c.killed : "nothing") + " on " +
                     std::to_string(c.where));
        TestQuest quest;
        createWith(quest, c.definition, c.questMonster, 3, 5u, 0);
        const int32_t before = quest.progress;
        EXPECT_EQ(quest.countKill(c.killed ? monster(c.killed) : nullptr, c.where), c.counts);
        EXPECT_EQ(quest.progress, before + (c.counts ? 1 : 0));
    }

    // A kill quest completes with its last kill; after that nothing counts.
    TestQuest hunt;
    createWith(hunt, "KillFixed", "Raider", 3, 5u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(hunt.countKill(monster("Raider"), 0));
    EXPECT_TRUE(hunt.completed);
    EXPECT_FALSE(hunt.countKill(monster("Raider"), 0));

    // Target lists count on the first open target of the kind.
    TestQuest pack;
    pack.onStart = [this](TestQuest& q, bool, const QuestBase*) {
        q.targets = {QuestTarget{0, 0, monster("Skiff"), 0}, QuestTarget{0, 0, monster("Raider"), 0}};
    };
    create(pack, "Pack", 3, 5u);
    EXPECT_EQ(pack.targets[1].required, 1);
    EXPECT_TRUE(pack.countKill(monster("Raider"), 0));
    EXPECT_FALSE(pack.countKill(monster("Raider"), 0)) << "that target is full";
    EXPECT_TRUE(pack.countKill(monster("Skiff"), 0));
    EXPECT_TRUE(pack.isComplete(true));

    // A MonsterQuest's second target is full from the start (required 0).
    TestQuest rivals;
    rivals.onStart = [this](TestQuest& q, bool, const QuestBase*) {
        q.targets = {QuestTarget{0, 0, monster("Raider"), 0}, QuestTarget{0, 0, monster("Skiff"), 0}};
    };
    create(rivals, "Rivals", 3, 5u);
    EXPECT_EQ(rivals.targets[0].required, 5); // 0.5 x spawn chance 10
    EXPECT_EQ(rivals.targets[1].required, 0);
    EXPECT_FALSE(rivals.countKill(monster("Skiff"), 0));
    EXPECT_TRUE(rivals.countKill(monster("Raider"), 0));
    EXPECT_EQ(rivals.targets[0].killed, 1);

    // A failed quest counts nothing.
    TestQuest failedHunt;
    createWith(failedHunt, "KillFixed", "Raider", 3, 5u);
    failedHunt.fail(false, 0);
    EXPECT_FALSE(failedHunt.countKill(monster("Raider"), 0));
}
