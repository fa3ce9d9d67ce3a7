// What a new quest is about: a faction war's chance from the reputation and ReputationMult, an
// escort that needs two different levels, a monster group that needs twice its size in free
// unique types. Draws are replayed on a second generator to find seeds on either side of a
// threshold.
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/player/PersistentCharacter.h"
#include "server/player/PersistentWorld.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;

namespace
{
const char* const questSubjectsEntries =
    "QuestWar\n{\n\tType Quest\n\tQuestType War\n}\n"
    "QuestWarA\n{\n\tType Quest\n\tQuestType War\n\tReputationMult 1.5\n}\n"
    "QuestWarB\n{\n\tType Quest\n\tQuestType War\n\tReputationMult 2\n}\n"
    "QuestWarC\n{\n\tType Quest\n\tQuestType War\n\tReputationMult 3\n}\n"
    "QuestEscort\n{\n\tType Quest\n\tQuestType Escort\n\tHasWorldLevel 1\n}\n"
    "QuestGroup\n{\n\tType Quest\n\tQuestType KillMonsterGroup\n\tMinCount 2\n\tMaxCount 3\n}\n"
    "QuestMonster\n{\n\tType Quest\n\tQuestType MonsterQuest\n}\n"
    "QuestMonsterOwn\n{\n\tType Quest\n\tQuestType MonsterQuest\n\tOwnKind 1\n}\n"
    "QuestPlague\n{\n\tType Quest\n\tQuestType Plague\n\tStatusEffect Sick\n}\n"
    "QuestHero\n{\n\tType Quest\n\tQuestType UniqueMonsterSpotted\n\tFallenHero 1\n}\n"
    "QuestStartWar\n{\n\tType Quest\n\tQuestType StartWar\n}\n"
    "QuestProtect\n{\n\tType Quest\n\tQuestType ProtectCovenant\n}\n"
    "Sick\n{\n\tType StatusEffect\n}\n"
    "ArchetypeFox\n{\n\tType MonsterArchetype\n\tFactionName Foxes\n\tInitChance 1\n\tSpawnChance 1\n"
    "\tCanBeSpawned 1\n\tCanBeQuestGoal 1\n\tQuestItemName \"fox tail\"\n}\n"
    "ArchetypeHen\n{\n\tType MonsterArchetype\n\tFactionName Hens\n\tInitChance 1\n\tSpawnChance 1\n"
    "\tCanBeSpawned 1\n\tCanBeQuestGoal 1\n}\n"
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
        setUpGame(questSubjectsEntries, 1);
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

// A parent's two monsters become goal (one to kill) and giver (none to kill), in swapped order on
// a draw below one half; OwnKind makes the goal the giver's own kind.
TEST_F(QuestSubjectsTest, AMonsterQuestTakesItsParentsMonstersAsGoalAndGiver)
{
    Quest* parent = addQuest("QuestWar");
    parent->targets.assign(2, QuestTarget());
    parent->targets[0].monsterType = settings.findMonsterType("MonsterFox");
    parent->targets[1].monsterType = settings.findMonsterType("MonsterHen");
    const uint32_t keep = seedWhere([](RandomSystem& r) { return r.nextFloat(0) >= 0.5f; });
    const uint32_t swap = seedWhere([](RandomSystem& r) { return r.nextFloat(0) < 0.5f; });
    struct Row
    {
        const char* entry;
        uint32_t seed;
        const char* goal;
        const char* giver;
    };
    for (const Row& row : {Row{"QuestMonster", keep, "MonsterFox", "MonsterHen"},
                           Row{"QuestMonster", swap, "MonsterHen", "MonsterFox"},
                           Row{"QuestMonsterOwn", keep, "MonsterHen", "MonsterHen"}})
    {
        SCOPED_TRACE(std::string(row.entry) + (row.seed == keep ? " kept" : " swapped"));
        Quest* quest = addQuest(row.entry);
        random.setState(0, row.seed);
        quest->chooseSubjects(parent, nullptr, nullptr, 0);
        ASSERT_FALSE(quest->aborted);
        ASSERT_EQ(quest->targets.size(), 2u);
        EXPECT_EQ(quest->targets[0].monsterType, settings.findMonsterType(row.goal));
        EXPECT_EQ(quest->targets[0].required, 1);
        EXPECT_EQ(quest->targets[1].monsterType, settings.findMonsterType(row.giver));
        EXPECT_EQ(quest->targets[1].required, 0);
    }
}

// The plague's carrier is the regular type with a quest item; its first victim (the only player
// here) is listed and falls sick.
TEST_F(QuestSubjectsTest, APlagueChoosesACarrierWithAQuestItemAndMakesItsFirstVictimSick)
{
    Quest* quest = addQuest("QuestPlague");
    quest->chooseSubjects(nullptr, nullptr, nullptr, 0);
    ASSERT_FALSE(quest->aborted);
    EXPECT_EQ(quest->monsterType, settings.findMonsterType("MonsterFox"));
    ASSERT_EQ(quest->victims.size(), 1u);
    EXPECT_EQ(quest->victims[0].sentient.getAs<Entity>(), players[0]);
    EXPECT_TRUE(players[0]->hasStatusEffectNamed("Sick"));
}

namespace
{
// A persistent world that proposes the covenants the test names.
class ProposingWorld : public PersistentWorld
{
public:
    Covenant* chooseKeepAliveCovenant(const std::vector<Covenant*>&) const override { return keepAlive; }
    std::pair<Covenant*, Covenant*> chooseWarPair(const std::vector<Covenant*>&) const override { return war; }
    Covenant* keepAlive = nullptr;
    std::pair<Covenant*, Covenant*> war;
};
}

// A fallen hero is drawn among those who died within the world's monster levels, and the unique
// type that killed it becomes the quest's monster; without such a hero the quest is not made.
TEST_F(QuestSubjectsTest, AFallenHeroQuestTakesAHeroAndItsKiller)
{
    ProposingWorld heroes;
    PersistentWorld* previous = g_persistentWorld;
    g_persistentWorld = &heroes;
    questWorld.lowestLevel = 1;
    questWorld.highestLevel = 10;
    Quest* none = addQuest("QuestHero");
    none->chooseSubjects(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(none->aborted) << "no hero";

    for (const int32_t areaLevel : {30, 5})
    {
        auto hero = std::make_unique<PersistentCharacter>();
        hero->name = areaLevel == 5 ? "Ada" : "Bo";
        hero->areaLevel = areaLevel;
        hero->killerType = settings.findMonsterType("MonsterHenB");
        hero->inventory->setGroupSize(InventoryGroupIndex::Equipment, 1);
        hero->inventory->placeItem(0, InventoryGroupIndex::Equipment, new Item(), 0, true);
        heroes.appendFallenHero(std::move(hero));
    }
    Quest* quest = addQuest("QuestHero");
    quest->chooseSubjects(nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE(quest->aborted);
    EXPECT_EQ(heroes.getFallenHeroName(quest->fallenHeroIndex), "Ada") << "the hero who fell within the levels";
    EXPECT_EQ(quest->monsterType, settings.findMonsterType("MonsterHenB"));
    game->reset();
    g_persistentWorld = previous;
}

// The covenant goals take the persistent world's proposal only when it fits the goal.
TEST_F(QuestSubjectsTest, CovenantGoalsTakeTheRegistrysProposalWhenItFits)
{
    ProposingWorld registry;
    PersistentWorld* previous = g_persistentWorld;
    g_persistentWorld = &registry;
    auto* a = new ActorCovenant();
    auto* b = new ActorCovenant();
    game->addCovenant(a);
    game->addCovenant(b);
    game->makeFirstContact(a, b);
    registry.war = {a, b};
    registry.keepAlive = a;

    Quest* war = addQuest("QuestStartWar");
    war->chooseSubjects(nullptr, nullptr, nullptr, 0);
    ASSERT_FALSE(war->aborted);
    EXPECT_EQ(war->covenantIndex, a->covenantIndex);
    EXPECT_EQ(war->secondCovenantIndex, b->covenantIndex);
    // At war already: nothing to start.
    game->setCovenantRelation(a->covenantIndex, b->covenantIndex, CovenantTreaty::War, true, nullptr);
    Quest* again = addQuest("QuestStartWar");
    again->chooseSubjects(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(again->aborted);

    // A covenant to protect must be fighting someone; the peaceful proposal is refused.
    registry.keepAlive = new ActorCovenant();
    game->addCovenant(registry.keepAlive);
    Quest* protect = addQuest("QuestProtect");
    protect->chooseSubjects(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(protect->aborted);
    g_persistentWorld = previous;
}
}
