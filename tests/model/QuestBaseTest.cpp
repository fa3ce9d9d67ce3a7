// The quest's life cycle: initialisation that keeps a set-up it already holds, the seed roll
// replayed draw by draw on stream 3, completion and progress, copies, and the item and win rules.
#include "tests/model/QuestFixtures.h"

#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/ItemBase.h"

#include <gtest/gtest.h>

namespace
{
using quest_testing::TestQuest;

const char* const quests = R"(
QDefaults { Type Quest BaseOnly 1 NpcReward None ReturnNpcType None NeedNpcType None MinItemRarity Normal
            RequiresEmptySlotType None XpMinRewardPerMonster 10 XpMaxRewardPerMonster 20
            MoneyRewardMinMultiplier 1 MoneyRewardMaxMultiplier 2 DungeonCountMult 1 }
Hunt { Base QDefaults QuestType KillMonsters NeedsMonsterType 1 MinCount 3 MaxCount 6 TitleText HuntTitle }
Forced { Base QDefaults QuestType KillMonsters ForceLevel 9 Count 2 }
Hiring { Base QDefaults QuestType Recruit MinLevelChange -5 MaxLevelChange 2 Count 1 }
Mines { Base QDefaults QuestType Traps MinCount 4 MaxCount 9 }
Statue { Base QDefaults QuestType Petrify Count 1 }
Feud { Base QDefaults QuestType Revenge TextList "the captain" TextList "the pilot" Text "" TitleText FeudTitle }
Cargo { Base QDefaults QuestType MonsterQuestItem Count 2 CanPickupExtra 0 }
Antidote { Base QDefaults QuestType DeadlyPoison DefaultItem Beacon Count 1 }
Fuel { Base QDefaults QuestType PoisonedSupply Count 1 TextList "the tanks" }
Shortage { Base QDefaults QuestType NeededItem DefaultItem Crate }
Gather { Base QDefaults QuestType Delivery NpcGatherSuccessChance 0.5 }
Loans { Base QDefaults QuestType Debt }
Spoiler { Base QDefaults QuestType PreventWinType PreventsWinDiplomatic 1 PreventsWinMilitary 1
          PreventsWinEconomic 1 PreventsWinFear 1 PreventsWinLegend 1 }
Pack { Base QDefaults QuestType KillMonsterGroup }
Chart { Base QDefaults QuestType TreasureMap }
)";

class QuestBaseTest : public quest_testing::QuestFixture
{
protected:
    void SetUp() override { buildQuests(quests); }

    // The first draws of stream 3 after it is set to the seed, as the seed roll makes them.
    static RandomSystem replayFrom(uint32_t seed)
    {
        RandomSystem replay(0u);
        replay.setState(3, seed);
        return replay;
    }
};
}

TEST_F(QuestBaseTest, InitializeKeepsTheSetUpItAlreadyHolds)
{
    TestQuest quest;
    quest.onStart = [this](TestQuest& q, bool, const QuestBase*) { q.monsterType = monster("Raider"); };
    create(quest, "Hunt", 5, 77u, TimeSpan(1, 2, 3, 4.0f));
    ASSERT_TRUE(quest.isValid());
    EXPECT_EQ(quest.questType, QuestType::KillMonsters);
    EXPECT_EQ(quest.startTime.hours, 2);
    const int32_t rolled = quest.requiredCount;
    EXPECT_GE(rolled, 3);
    EXPECT_LE(rolled, 6);

    // The same level, seed and definition change nothing, rolled values included.
    quest.progress = 2;
    quest.xpReward = 999;
    EXPECT_FALSE(quest.initialize(TimeSpan(), 5, 77u, entry("Hunt"), 0));
    EXPECT_EQ(quest.xpReward, 999);
    EXPECT_EQ(quest.progress, 2);
    EXPECT_EQ(quest.requiredCount, rolled);

    // A set-up that waited for the world starts again from a clear quest.
    quest.pendingWorldSetup = true;
    EXPECT_TRUE(quest.initialize(TimeSpan(), 5, 77u, entry("Hunt"), 0));
    EXPECT_EQ(quest.xpReward, 0);
    EXPECT_EQ(quest.progress, 0);
    EXPECT_FALSE(quest.pendingWorldSetup);

    // Another seed is another quest; a forced level replaces the one asked for.
    EXPECT_TRUE(quest.initialize(TimeSpan(), 5, 78u, entry("Hunt"), 0));
    EXPECT_TRUE(quest.initialize(TimeSpan(), 5, 78u, entry("Forced"), 0));
    EXPECT_EQ(quest.level, 9);

    // An entry that names no quest, or level -1, leaves an empty quest.
    EXPECT_FALSE(quest.initialize(TimeSpan(), 5, 78u, entry("Raider"), 0));
    EXPECT_FALSE(quest.isValid());
    EXPECT_EQ(quest.level, 5) << "the level is kept, the definition is not";
    EXPECT_FALSE(quest.initialize(TimeSpan(), -1, 78u, entry("Hunt"), 0));
    EXPECT_FALSE(quest.isValid());
}

// Each case replays stream 3 from the seed: the level pick first, then the draws of its type.
TEST_F(QuestBaseTest, SeedRollDrawsInTheFixedOrder)
{
    const uint32_t seed = 424242u;
    struct Case
    {
        const char* definition;
        int32_t level;
        int32_t npcs;
    };
    for (const Case& c : {Case{"Hiring", 1, 0}, Case{"Mines", 4, 0}, Case{"Statue", 4, 3}, Case{"Statue", 4, 0},
                          Case{"Feud", 4, 0}, Case{"Hunt", 4, 0}})
    {
        SCOPED_TRACE(std::string(c.definition) + " with " + std::to_string(c.npcs) + " NPCs");
        TestQuest quest;
        quest.game = &game;
        for (int32_t i = 0; i < c.npcs; ++i)
            quest.npcs.push_back({"Npc" + std::to_string(i), NpcType::Normal});
        ASSERT_TRUE(quest.initialize(TimeSpan(), c.level, seed, entry(c.definition), 0));
        quest.rollFromSeed(false);

        RandomSystem replay = replayFrom(seed);
        EXPECT_EQ(quest.levelPick, replay.nextFloat(3));
        EXPECT_EQ(quest.firstTargetLevel, -1);
        const std::string name = c.definition;
        if (name == "Hiring")
        {
            // clamp(1 - 5) = 1 .. clamp(1 + 2) = 3
            EXPECT_EQ(quest.recruitLevel, replay.randomIntRange(1, 3, 3));
            EXPECT_GE(quest.recruitLevel, 1);
            EXPECT_LE(quest.recruitLevel, 3);
            EXPECT_EQ(quest.requiredCount, 1);
        }
        else if (name == "Mines")
            EXPECT_EQ(quest.requiredCount, replay.randomIntRange(4, 9, 3));
        else if (name == "Statue")
            EXPECT_EQ(quest.townNpcIndex, c.npcs == 0 ? -1 : replay.randomIntRange(0, c.npcs - 1, 3));
        else if (name == "Feud")
        {
            EXPECT_EQ(quest.townNpcIndex, replay.randomInt(2, 3));
            EXPECT_EQ(quest.textIndex, replay.randomIntRange(0, 1, 3));
        }
        else
        {
            EXPECT_EQ(quest.requiredCount, 1);
            EXPECT_EQ(quest.textIndex, -1);
            EXPECT_EQ(quest.townNpcIndex, 0);
        }
    }

    // keepCount leaves a count alone.
    TestQuest kept;
    kept.game = &game;
    ASSERT_TRUE(kept.initialize(TimeSpan(), 4, seed, entry("Hunt"), 0));
    kept.requiredCount = 17;
    kept.rollFromSeed(true);
    EXPECT_EQ(kept.requiredCount, 17);
}

TEST_F(QuestBaseTest, CompletionCountsTargetsOrProgress)
{
    TestQuest quest;
    create(quest, "Forced", 1, 5u);
    ASSERT_EQ(quest.requiredCount, 2);
    EXPECT_FALSE(quest.isComplete(true));
    quest.progress = 2;
    EXPECT_TRUE(quest.isComplete(true));
    EXPECT_FALSE(quest.isComplete(false)) << "the stored flag was never set";

    // With targets the progress is ignored.
    quest.targets = {QuestTarget{1, 1, nullptr, 0}, QuestTarget{0, 2, nullptr, 0}};
    EXPECT_FALSE(quest.isComplete(true));
    quest.targets[1].killed = 2;
    quest.progress = 0;
    EXPECT_TRUE(quest.isComplete(true));
    EXPECT_TRUE(quest.recheckComplete());
    EXPECT_TRUE(quest.completed);
    quest.failed = true;
    EXPECT_FALSE(quest.isComplete(true));
    EXPECT_FALSE(quest.isComplete(false));

    // Progress is not clamped, and nothing is added once the count is reached.
    TestQuest counting;
    create(counting, "Forced", 1, 5u);
    counting.requiredCount = 10;
    counting.progress = 8;
    counting.addProgress(5);
    EXPECT_EQ(counting.progress, 13);
    EXPECT_TRUE(counting.completed);
    counting.addProgress(5);
    EXPECT_EQ(counting.progress, 13);

    // Merging takes the larger counts, target by target when the lists match.
    TestQuest other;
    create(other, "Forced", 1, 5u);
    other.progress = 20;
    other.targets = {QuestTarget{3, 5, nullptr, 0}, QuestTarget{0, 5, nullptr, 0}};
    counting.targets = {QuestTarget{1, 5, nullptr, 0}, QuestTarget{4, 5, nullptr, 0}};
    counting.mergeProgress(&other);
    counting.mergeProgress(nullptr);
    EXPECT_EQ(counting.progress, 20);
    EXPECT_EQ(counting.targets[0].killed, 3);
    EXPECT_EQ(counting.targets[1].killed, 4);

    // complete() fills every count; fail() marks the failure and its kind.
    counting.complete();
    EXPECT_EQ(counting.targets[0].killed, 5);
    counting.fail(true, 3);
    EXPECT_TRUE(counting.failed);
    EXPECT_TRUE(counting.obsolete);
}

TEST_F(QuestBaseTest, CopiesTakeTheSourcesStateAndItsCompletion)
{
    TestQuest source;
    source.onStart = [this](TestQuest& q, bool, const QuestBase*) { q.monsterType = monster("Raider"); };
    create(source, "Hunt", 3, 9001u);
    source.questId = 12;
    source.setNameSeed(0, 555u);
    source.nameIsMale[0] = true;
    source.covenantIndex = 2;
    source.originLevel = 4;
    source.questItem = entry("Crate");
    source.progress = 1;

    for (bool sourceFailed : {false, true})
    {
        SCOPED_TRACE(sourceFailed ? "failed source" : "completed source");
        source.completed = true;
        source.failed = sourceFailed;
        TestQuest copy;
        copy.game = &game;
        copy.copyFrom(&source);
        EXPECT_EQ(copy.starts, 1);
        EXPECT_FALSE(copy.lastRestoring);
        EXPECT_EQ(copy.questId, 12);
        EXPECT_EQ(copy.monsterType, monster("Raider"));
        EXPECT_EQ(copy.nameSeeds[0], 555u);
        EXPECT_TRUE(copy.nameIsMale[0]);
        EXPECT_EQ(copy.covenantIndex, 2);
        EXPECT_EQ(copy.originLevel, 4);
        EXPECT_EQ(copy.questItem, entry("Crate"));
        EXPECT_EQ(copy.requiredCount, source.requiredCount) << "rolled again from the same seed";
        EXPECT_EQ(copy.xpReward, source.xpReward);
        EXPECT_EQ(copy.moneyReward, source.moneyReward);
        EXPECT_EQ(copy.completed, !sourceFailed);
        EXPECT_EQ(copy.progress, sourceFailed ? 1 : copy.requiredCount);

        // Copying again over a copy that holds the set-up already rolls the same rewards, not twice.
        copy.copyFrom(&source);
        EXPECT_EQ(copy.xpReward, source.xpReward);
        EXPECT_EQ(copy.moneyReward, source.moneyReward);
    }

    // A quest whose set-up adds one reward roll: a copy made again over an equal copy holds the
    // rewards once, not twice.
    TestQuest chart;
    create(chart, "Chart", 3, 4u);
    ASSERT_GT(chart.xpReward, 0);
    TestQuest chartCopy;
    chartCopy.copyFrom(&chart);
    chartCopy.copyFrom(&chart);
    EXPECT_EQ(chartCopy.xpReward, chart.xpReward);
    EXPECT_EQ(chartCopy.moneyReward, chart.moneyReward);

    // A target-list quest's monster is its first target's.
    TestQuest pack;
    create(pack, "Pack", 3, 1u);
    pack.targets = {QuestTarget{0, 1, monster("Skiff"), 0}, QuestTarget{0, 1, monster("Raider"), 0}};
    TestQuest packCopy;
    packCopy.copyFrom(&pack);
    EXPECT_EQ(packCopy.monsterType, monster("Skiff"));
    EXPECT_EQ(packCopy.getMonsterType(1), monster("Raider"));
    EXPECT_EQ(packCopy.getMonsterType(2), monster("Skiff")) << "past the list: the quest's own";
    packCopy.copyFrom(nullptr);
    EXPECT_EQ(packCopy.targets.size(), 2u);
}

TEST_F(QuestBaseTest, ItemsTimeAndWinRules)
{
    // needsItem by type: the default item, else the monster's own entry; the quest item.
    TestQuest cargo;
    cargo.onStart = [this](TestQuest& q, bool, const QuestBase*) { q.monsterType = monster("Raider"); };
    create(cargo, "Cargo", 2, 3u);
    EXPECT_TRUE(cargo.needsItem(entry("Raider")));
    EXPECT_FALSE(cargo.needsItem(entry("Crate")));
    cargo.progress = cargo.requiredCount;
    EXPECT_FALSE(cargo.needsItem(entry("Raider"))) << "count reached, no extra pickups";

    TestQuest antidote;
    create(antidote, "Antidote", 2, 3u);
    EXPECT_TRUE(antidote.needsItem(entry("Beacon")));
    antidote.failed = true;
    EXPECT_FALSE(antidote.needsItem(entry("Beacon")));

    TestQuest fuel;
    create(fuel, "Fuel", 2, 3u);
    fuel.questItem = entry("Crate");
    EXPECT_TRUE(fuel.needsItem(entry("Crate")));
    EXPECT_FALSE(fuel.needsItem(entry("Beacon")));

    // isNeededItem: the definition's item at or above the quest level.
    TestQuest shortage;
    create(shortage, "Shortage", 4, 3u);
    ItemBase crate;
    crate.setEntry(entry("Crate"));
    crate.egoLevel = 3;
    EXPECT_FALSE(shortage.isNeededItem(&crate));
    crate.egoLevel = 4;
    EXPECT_TRUE(shortage.isNeededItem(&crate));
    EXPECT_FALSE(shortage.isNeededItem(nullptr));
    shortage.completed = true;
    EXPECT_FALSE(shortage.isNeededItem(&crate));

    // Gathering runs late strictly after start + seconds; only gatherers and debts ask.
    TestQuest gather;
    create(gather, "Gather", 2, 3u, TimeSpan(0, 1, 0, 0.0f));
    EXPECT_FALSE(gather.isGatherOverdue(TimeSpan(0, 1, 1, 0.0f), 60.0f));
    EXPECT_TRUE(gather.isGatherOverdue(TimeSpan(0, 1, 1, 0.5f), 60.0f));
    TestQuest loans;
    create(loans, "Loans", 2, 3u);
    EXPECT_TRUE(loans.isGatherOverdue(TimeSpan(1, 0, 0, 0.0f), 60.0f));
    EXPECT_FALSE(fuel.isGatherOverdue(TimeSpan(1, 0, 0, 0.0f), 60.0f));

    // The victory checks' numbers 38..42, nothing else.
    TestQuest spoiler;
    create(spoiler, "Spoiler", 2, 3u);
    for (int32_t kind : {38, 39, 40, 41, 42})
        EXPECT_TRUE(spoiler.preventsWin(kind)) << kind;
    for (int32_t kind : {0, 37, 43})
        EXPECT_FALSE(spoiler.preventsWin(kind)) << kind;
    EXPECT_FALSE(fuel.preventsWin(38));
}
