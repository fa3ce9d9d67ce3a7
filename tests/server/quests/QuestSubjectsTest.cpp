// What a new quest is about: a faction war's chance from the reputation and ReputationMult, an
// escort that needs two different levels, a monster group that needs twice its size in free
// unique types. Draws are replayed on a second generator to find seeds on either side of a
// threshold.
#include "definitions/MonsterType.h"
#include "server/covenants/FactionSystem.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;

namespace
{
const char* const entries =
    "QuestWar\n{\n\tType Quest\n\tQuestType War\n}\n"
    "QuestWarA\n{\n\tType Quest\n\tQuestType War\n\tReputationMult 1.5\n}\n"
    "QuestWarB\n{\n\tType Quest\n\tQuestType War\n\tReputationMult 2\n}\n"
    "QuestWarC\n{\n\tType Quest\n\tQuestType War\n\tReputationMult 3\n}\n"
    "QuestEscort\n{\n\tType Quest\n\tQuestType Escort\n\tHasWorldLevel 1\n}\n"
    "QuestGroup\n{\n\tType Quest\n\tQuestType KillMonsterGroup\n\tMinCount 2\n\tMaxCount 3\n}\n"
    "ArchetypeFox\n{\n\tType MonsterArchetype\n\tFactionName Foxes\n\tInitChance 1\n\tSpawnChance 1\n}\n"
    "ArchetypeHen\n{\n\tType MonsterArchetype\n\tFactionName Hens\n\tInitChance 1\n\tSpawnChance 1\n}\n"
    "MonsterFox\n{\n\tType MonsterType\n\tArchetype ArchetypeFox\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterHen\n{\n\tType MonsterType\n\tArchetype ArchetypeHen\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterFoxA\n{\n\tType MonsterType\n\tArchetype ArchetypeFox\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterFoxB\n{\n\tType MonsterType\n\tArchetype ArchetypeFox\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterFoxC\n{\n\tType MonsterType\n\tArchetype ArchetypeFox\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterHenA\n{\n\tType MonsterType\n\tArchetype ArchetypeHen\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterHenB\n{\n\tType MonsterType\n\tArchetype ArchetypeHen\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n";

// Monster level m lies on level m / 2: an escort of quest level 5 starts and ends on level 2,
// one of level 4 goes from level 1 to level 2.
class HalvingWorld : public QuestWorld
{
public:
    int32_t pickLevelForMonsterLevel(int32_t monsterLevel, float, bool, int32_t, int32_t) const override
    {
        return monsterLevel / 2;
    }
};

class QuestSubjectsTest : public QuestFixture
{
protected:
    QuestSubjectsTest()
    {
        setUpGame(entries, 1);
        settings.buildMonsterRegistries();
        previousFactions = g_factionSystem;
        g_factionSystem = &factions;
        factions.maxDislikeReputation = 20.0f;
        foxes = factions.getOrAddFaction("Foxes")->index;
        hens = factions.getOrAddFaction("Hens")->index;
    }
    ~QuestSubjectsTest() override { g_factionSystem = previousFactions; }

    // A stream-0 seed whose first draws, replayed, satisfy the test.
    static uint32_t seedWhere(const std::function<bool(RandomSystem&)>& wanted)
    {
        for (uint32_t seed = 1; seed < 100000; ++seed)
        {
            RandomSystem replay(0u);
            replay.setState(0, seed);
            if (wanted(replay))
                return seed;
        }
        ADD_FAILURE() << "no seed found";
        return 0;
    }

    Actor* actorOf(const char* typeName)
    {
        auto* actor = spawn<Actor>(1, 20.0f, 20.0f);
        actor->monsterType = settings.findMonsterType(typeName);
        return actor;
    }

    FactionSystem factions;
    FactionSystem* previousFactions = nullptr;
    int32_t foxes = -1;
    int32_t hens = -1;
};

// t = r x mult below 50, r / mult (at most 100) above it, r at 50; the war starts when a draw
// in [0, 10000) is below (100 - t)^2. Every row here makes t = 50: the war starts on a draw
// under 2,500 and not on one above it.
TEST_F(QuestSubjectsTest, AFactionWarStartsWithTheChanceOfItsReputation)
{
    struct Row
    {
        float reputation;
        const char* entryName; // its ReputationMult: 1.5, 2, 3
    };
    const Row rows[] = {{75.0f, "QuestWarA"}, {25.0f, "QuestWarB"}, {50.0f, "QuestWarC"}};
    const uint32_t below = seedWhere([](RandomSystem& r) {
        const int32_t draw = r.randomInt(10000, 0);
        return draw >= 1000 && draw < 2500;
    });
    const uint32_t above = seedWhere([](RandomSystem& r) {
        const int32_t draw = r.randomInt(10000, 0);
        return draw >= 2500 && draw < 5000;
    });
    for (const Row& row : rows)
    {
        factions.getFaction(foxes)->setReputation(hens, row.reputation);
        for (const uint32_t seed : {below, above})
        {
            SCOPED_TRACE(std::to_string(row.reputation) + " seed " + std::to_string(seed));
            factions.makePeace(foxes, hens);
            Quest* quest = addQuest(row.entryName);
            Actor* fox = actorOf("MonsterFox");
            Actor* hen = actorOf("MonsterHen");
            random.setState(0, seed);
            quest->chooseSubjects(nullptr, fox, hen, 0);
            const bool started = seed == below;
            EXPECT_EQ(quest->aborted, !started);
            EXPECT_EQ(factions.isAtWar(foxes, hens), started);
            if (started)
            {
                ASSERT_EQ(quest->targets.size(), 2u);
                EXPECT_EQ(quest->targets[0].monsterType, settings.findMonsterType("MonsterFox"));
                EXPECT_EQ(quest->targets[1].required, 1);
            }
        }
    }

    // A faction that dislikes the other makes no war, whatever the draw.
    factions.makePeace(foxes, hens);
    factions.getFaction(foxes)->setReputation(hens, 10.0f);
    Quest* quest = addQuest("QuestWar");
    Actor* fox = actorOf("MonsterFox");
    Actor* hen = actorOf("MonsterHen");
    random.setState(0, below);
    quest->chooseSubjects(nullptr, fox, hen, 0);
    EXPECT_TRUE(quest->aborted);
}

TEST_F(QuestSubjectsTest, AnEscortNeedsTwoDifferentLevels)
{
    HalvingWorld halving;
    g_worldServices = &halving;
    for (const int32_t level : {5, 4})
    {
        auto* quest = new Quest();
        ASSERT_TRUE(quest->initialize(game->clock, level, 5, entry("QuestEscort"), 0));
        quest->chooseSubjects(nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(quest->aborted, level == 5) << "level " << level;
        delete quest;
    }
    g_worldServices = &questWorld;
}

// Five free unique types: a group of three needs six and fails; a group of two may form.
TEST_F(QuestSubjectsTest, AMonsterGroupNeedsTwiceItsSizeInFreeUniqueTypes)
{
    const uint32_t three = seedWhere([](RandomSystem& r) { return r.nextFloat(0) >= 0.5f && r.nextFloat(0) >= 0.5f; });
    const uint32_t two = seedWhere([](RandomSystem& r) { return r.nextFloat(0) < 0.5f; });
    for (const uint32_t seed : {three, two})
    {
        Quest* quest = addQuest("QuestGroup");
        quest->level = 5;
        random.setState(0, seed);
        quest->chooseSubjects(nullptr, nullptr, nullptr, 0);
        if (seed == three)
        {
            EXPECT_TRUE(quest->aborted) << "a group of three";
        }
        else
        {
            EXPECT_FALSE(quest->aborted) << "a group of two";
            ASSERT_EQ(quest->targets.size(), 2u);
            EXPECT_NE(quest->targets[0].monsterType, quest->targets[1].monsterType);
            for (const QuestTarget& target : quest->targets)
            {
                EXPECT_EQ(target.required, 1);
                EXPECT_EQ(target.killed, 0);
                EXPECT_EQ(target.monsterType->getRarity(), MonsterRarity::Unique);
            }
        }
        game->removeQuest(quest->questId);
    }
}
}
