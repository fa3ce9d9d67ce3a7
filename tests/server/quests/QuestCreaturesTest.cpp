// The creatures a quest places: a monster group led by its first member, the NPC to rescue at
// its share of the primary's health, a restored quest that finds its living monster again
// instead of making a second one, and the NPC kinds named by the definition.
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace testing_support;

namespace
{
const char* const questCreaturesEntries =
    "QuestGroup\n{\n\tType Quest\n\tQuestType KillMonsterGroup\n\tHasWorldLevel 1\n}\n"
    "QuestRescue\n{\n\tType Quest\n\tQuestType RescueNpc\n\tHasWorldLevel 1\n\tMinHealth 0.5\n\tMaxHealth 0.5\n"
    "\tNeedRandomNpcName 1\n}\n"
    "QuestRescueWhole\n{\n\tType Quest\n\tQuestType RescueNpc\n\tHasWorldLevel 1\n\tEntitiesAlreadySpawned 1\n}\n"
    "QuestRescueSliver\n{\n\tType Quest\n\tQuestType RescueNpc\n\tHasWorldLevel 1\n\tEntitiesAlreadySpawned 1\n"
    "\tMaxHealth 0.001\n}\n"
    "QuestSpotted\n{\n\tType Quest\n\tQuestType UniqueMonsterSpotted\n\tHasWorldLevel 1\n}\n"
    "QuestGuardedRescue\n{\n\tType Quest\n\tQuestType RescueNpc\n\tHasWorldLevel 1\n\tNeedsGuard 1\n}\n"
    "QuestGuardedSpotted\n{\n\tType Quest\n\tQuestType UniqueMonsterSpotted\n\tHasWorldLevel 1\n\tNeedsGuard 1\n}\n"
    "QuestBoss\n{\n\tType Quest\n\tQuestType Boss\n\tHasWorldLevel 1\n}\n"
    "QuestUprising\n{\n\tType Quest\n\tQuestType Uprising\n\tHasWorldLevel 1\n}\n"
    "QuestSabotage\n{\n\tType Quest\n\tQuestType Sabotage\n\tHasWorldLevel 1\n\tPickRandomCovenantPlanet 1\n}\n"
    "ArchetypeBeast\n{\n\tType MonsterArchetype\n\tFactionName Beasts\n\tInitChance 1\n\tSpawnChance 1\n"
    "\tCanBeSpawned 1\n\tCanBeBoss 1\n}\n"
    "ArchetypeNpcRescue\n{\n\tType MonsterArchetype\n\tFactionName Townsfolk\n\tInitChance 1\n\tSpawnChance 1\n}\n"
    "MonsterBeastA\n{\n\tType MonsterType\n\tArchetype ArchetypeBeast\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterBeastB\n{\n\tType MonsterType\n\tArchetype ArchetypeBeast\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterBeastC\n{\n\tType MonsterType\n\tArchetype ArchetypeBeast\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterCastaway\n{\n\tType MonsterType\n\tArchetype ArchetypeNpcRescue\n\tMinLevel 1\n\tMaxLevel 20\n}\n";

class QuestCreaturesTest : public QuestFixture
{
protected:
    QuestCreaturesTest()
    {
        setUpGame(questCreaturesEntries, 1);
        settings.buildMonsterRegistries();
    }

    int32_t countActorsOf(const MonsterType* type)
    {
        int32_t n = 0;
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
            if (const auto* actor = dynamic_cast<const Actor*>(game->getEntity(number));
                actor && actor->monsterType == type)
                ++n;
        return n;
    }
};

TEST_F(QuestCreaturesTest, AMonsterGroupFollowsItsFirstMember)
{
    Quest* quest = addQuest("QuestGroup");
    for (const char* name : {"MonsterBeastA", "MonsterBeastB", "MonsterBeastC"})
    {
        QuestTarget target;
        target.monsterType = settings.findMonsterType(name);
        quest->targets.push_back(target);
    }
    quest->generateCreatureContent(false, nullptr, nullptr, nullptr);
    ASSERT_FALSE(quest->aborted);
    auto* leader = dynamic_cast<Actor*>(quest->getSecondaryEntity());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->monsterType, quest->targets[0].monsterType);
    for (const QuestTarget& target : quest->targets)
    {
        EXPECT_EQ(target.required, 1);
        ASSERT_EQ(countActorsOf(target.monsterType), 1) << target.monsterType->getEntry()->name();
        const Actor* member = Quest::findActorOfType(target.monsterType, -1);
        EXPECT_TRUE(member->specialMonster);
        EXPECT_EQ(member->position.zone, questWorld.targetLevel);
        if (member != leader)
        {
            EXPECT_EQ(member->getLeader(), leader);
        }
    }
}

TEST_F(QuestCreaturesTest, TheNpcToRescueStartsAtItsShareOfThePrimarysHealth)
{
    auto* giver = spawn<Actor>(1, 20.0f, 20.0f);
    giver->maxHealth = 200;
    giver->health = 200;
    Quest* quest = addQuest("QuestRescue", giver);
    quest->generateCreatureContent(false, nullptr, nullptr, nullptr);
    ASSERT_FALSE(quest->aborted);
    const auto* npc = dynamic_cast<const Actor*>(quest->getSecondaryEntity());
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->monsterType, settings.findMonsterType("MonsterCastaway"));
    EXPECT_EQ(npc->health, 100);
    EXPECT_TRUE(npc->ignoresHate()) << "it starts no fight and hate passes it by";
    EXPECT_TRUE(npc->specialMonster);
    EXPECT_EQ(npc->nameIndex, static_cast<int32_t>(quest->nameSeeds[1]));
}

// The NPC to rescue never starts dead: a definition without a health range (neither MinHealth
// nor MaxHealth, as most rescues) leaves its health whole, and a share that rounds to nothing
// leaves it 1.
TEST_F(QuestCreaturesTest, TheNpcToRescueNeverStartsDead)
{
    struct Case
    {
        const char* quest;
        int32_t expected;
    };
    for (const Case& c : {Case{"QuestRescueWhole", 80}, Case{"QuestRescueSliver", 1}})
    {
        auto* giver = spawn<Actor>(1, 20.0f, 20.0f);
        giver->maxHealth = giver->health = 200;
        auto* castaway = spawn<Actor>(1, 30.0f, 30.0f);
        castaway->maxHealth = castaway->health = 80;
        Quest* quest = addQuest(c.quest, giver, castaway);
        quest->generateCreatureContent(false, nullptr, nullptr, nullptr);
        ASSERT_FALSE(quest->aborted) << c.quest;
        ASSERT_EQ(quest->getSecondaryEntity(), castaway) << c.quest;
        EXPECT_EQ(castaway->health, c.expected) << c.quest;
    }
}

// A boss quest draws a boss type no other quest holds and places it at boss rarity; a second
// quest finds none left.
TEST_F(QuestCreaturesTest, ABossQuestPlacesAFreeBossType)
{
    Quest* held = addQuest("QuestBoss");
    held->monsterType = settings.findMonsterType("MonsterBeastB");
    Quest* other = addQuest("QuestBoss");
    other->monsterType = settings.findMonsterType("MonsterBeastC");

    Quest* quest = addQuest("QuestBoss");
    quest->generateCreatureContent(false, nullptr, nullptr, nullptr);
    ASSERT_FALSE(quest->aborted);
    EXPECT_EQ(quest->monsterType, settings.findMonsterType("MonsterBeastA")) << "the only free boss type";
    const auto* boss = dynamic_cast<const Actor*>(quest->getSecondaryEntity());
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->monsterType, quest->monsterType);
    EXPECT_EQ(boss->rarity, MonsterRarity::Boss);
    EXPECT_TRUE(boss->specialMonster);

    Quest* late = addQuest("QuestBoss");
    late->generateCreatureContent(false, nullptr, nullptr, nullptr);
    EXPECT_TRUE(late->aborted);
}

// A quest read back from a save whose monster still lives takes it again.
TEST_F(QuestCreaturesTest, ARestoredQuestAdoptsItsLivingMonster)
{
    const MonsterType* beast = settings.findMonsterType("MonsterBeastA");
    auto* living = spawn<Actor>(2, 20.0f, 20.0f);
    living->monsterType = beast;
    living->maxHealth = 10;
    living->health = 10;
    Quest* quest = addQuest("QuestSpotted");
    quest->monsterType = beast;

    quest->generateCreatureContent(true, nullptr, nullptr, nullptr);
    EXPECT_EQ(quest->getSecondaryEntity(), living);
    EXPECT_TRUE(living->specialMonster);
    EXPECT_EQ(countActorsOf(beast), 1);
}

// The crowd of an uprising is what is left of its count, gathered in one block and marked.
TEST_F(QuestCreaturesTest, AnUprisingGathersTheRestOfItsCountInOneBlock)
{
    const MonsterType* beast = settings.findMonsterType("MonsterBeastA");
    Quest* quest = addQuest("QuestUprising");
    quest->monsterType = beast;
    quest->requiredCount = 4;
    quest->progress = 1;
    quest->generateCreatureContent(false, nullptr, nullptr, nullptr);
    ASSERT_FALSE(quest->aborted);
    ASSERT_EQ(countActorsOf(beast), 3);
    std::vector<const Actor*> crowd;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* actor = dynamic_cast<const Actor*>(game->getEntity(number)); actor && actor->monsterType == beast)
            crowd.push_back(actor);
    for (const Actor* rebel : crowd)
    {
        EXPECT_TRUE(rebel->uprising);
        EXPECT_TRUE(rebel->specialMonster);
        EXPECT_EQ(questWorld.blockCellOfPosition(rebel->position), questWorld.blockCellOfPosition(crowd[0]->position));
    }
}

// A guarded creature's guard is the content of the block it was placed in: filled (forced) at
// once when the first target level is loaded, else when it loads, and only once. A sighted
// monster that was not placed in a block, and a quest without the option, leave nothing to fill.
TEST_F(QuestCreaturesTest, AGuardedCreaturesBlockIsFilledOnceInItsLevel)
{
    struct Case
    {
        const char* entry;
        bool loadedAtSetUp;
        bool sighted;  // a living monster of the type is handed over as the entity argument
        bool guarded;
    };
    const Case cases[] = {
        {"QuestGuardedRescue", false, false, true},
        {"QuestGuardedRescue", true, false, true},
        {"QuestGuardedSpotted", false, false, true},
        {"QuestGuardedSpotted", true, false, true},
        {"QuestGuardedSpotted", false, true, false},
        {"QuestRescue", false, false, false},
        {"QuestSpotted", true, false, false},
    };
    const MonsterType* beast = settings.findMonsterType("MonsterBeastA");
    const int32_t level = questWorld.targetLevel;
    rulesSpawner.spawnableBlocks = true;
    game->worldRunning = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + (c.loadedAtSetUp ? " loaded" : "") + (c.sighted ? " sighted" : ""));
        questWorld.loaded.clear();
        if (c.loadedAtSetUp)
            questWorld.loaded.insert(level);
        rulesSpawner.populated.clear();
        Actor* seen = nullptr;
        if (c.sighted)
        {
            seen = spawn<Actor>(level, 40.0f, 40.0f);
            seen->monsterType = beast;
        }
        Quest* quest = addQuest(c.entry);
        quest->monsterType = beast;
        quest->generateCreatureContent(false, nullptr, seen, nullptr);
        ASSERT_FALSE(quest->aborted);
        const Entity* creature = quest->getSecondaryEntity();
        ASSERT_NE(creature, nullptr);
        const int32_t block = questWorld.blockCellOfPosition(creature->position);
        ASSERT_GE(block, 0);
        const std::vector<std::tuple<int32_t, int32_t, bool>> filled = {{level, block, true}};
        const std::vector<std::tuple<int32_t, int32_t, bool>> none;

        if (c.guarded && !c.loadedAtSetUp)
        {
            EXPECT_EQ(quest->guardSlot, block) << "waits for the level";
            EXPECT_EQ(rulesSpawner.populated, none);
        }
        else
        {
            EXPECT_EQ(quest->guardSlot, -1);
            EXPECT_EQ(rulesSpawner.populated, c.guarded ? filled : none);
        }
        questWorld.loaded.insert(level);
        Game::onLevelBuilt(level);
        Game::onLevelBuilt(level);
        EXPECT_EQ(quest->guardSlot, -1);
        EXPECT_EQ(rulesSpawner.populated, c.guarded ? filled : none) << "once, in the creature's block";
        game->removeQuest(quest->questId);
    }
}

namespace
{
class QuestCreaturesPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};
}

// Without the cross-race roll a sabotage goes to another planet of the giver's own covenant, on
// whose level the quest then lies, and both names come from the planets; a covenant with one
// planet has no target and the quest is not made.
TEST_F(QuestCreaturesTest, ASabotageGoesToAnotherPlanetOfTheGiversCovenant)
{
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto planetAt = [&](int32_t zone, int32_t seed) {
        auto* planet = spawn<QuestCreaturesPlanet>(zone, 20.0f, 20.0f);
        planet->covenantIndex = race->covenantIndex;
        planet->nameSeed = seed;
        return planet;
    };
    QuestCreaturesPlanet* home = planetAt(1, 11);
    Quest* alone = addQuest("QuestSabotage", home);
    alone->generateCreatureContent(false, nullptr, nullptr, nullptr);
    EXPECT_TRUE(alone->aborted) << "no other planet";

    QuestCreaturesPlanet* colony = planetAt(questWorld.targetLevel, 22);
    Quest* quest = addQuest("QuestSabotage", home);
    quest->generateCreatureContent(false, nullptr, nullptr, nullptr);
    ASSERT_FALSE(quest->aborted);
    EXPECT_EQ(quest->getSecondaryEntity(), colony);
    EXPECT_EQ(quest->getFirstTargetLevel(), colony->position.zone);
    EXPECT_EQ(quest->nameSeeds[0], 11u);
    EXPECT_EQ(quest->nameSeeds[1], 22u);
}
}
