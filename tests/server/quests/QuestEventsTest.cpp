// The events of an open quest: the timer's multiplier for the number of players, the hidden
// quest found late, the end rules (EndChance, EndOnSuccess, DontEndNearPlayer, a vendor leaving
// without a word), the debtor paid by a town NPC, the invasion waves, and the dead rising on a
// planet.
#include "core/Log.h"
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/NewUndeadMark.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const std::string levels = "\tMinEventLevelDiff -100\n\tMaxEventLevelDiff 100\n\tMinEventTime 10\n\tMaxEventTime 10\n";
const std::string questEventsEntries =
    "QuestNever\n{\n\tType Quest\n\tQuestType ClearLevel\n\tMaxEventTime 0\n\tEndChance 1\n}\n"
    "QuestHiddenOne\n{\n\tType Quest\n\tQuestType ClearLevel\n" + levels + "}\n"
    "QuestEnemy\n{\n\tType Quest\n\tQuestType ClearLevel\n\tEndOnSuccess 1\n" + levels + "}\n"
    "QuestEnemyEnds\n{\n\tType Quest\n\tQuestType ClearLevel\n\tEndOnSuccess 1\n\tEndChance 1\n" + levels + "}\n"
    "QuestGuarded\n{\n\tType Quest\n\tQuestType ClearLevel\n\tEndChance 1\n\tDontEndNearPlayer 1\n"
    "\tPlayerNearDistance 50\n" + levels + "}\n"
    "QuestVendor\n{\n\tType Quest\n\tQuestType WanderingVendor\n\tEndChance 1\n" + levels + "}\n"
    "QuestDebt\n{\n\tType Quest\n\tQuestType Debt\n}\n"
    "QuestWavesEnding\n{\n\tType Quest\n\tQuestType TownAttack\n\tNumWaves 2\n\tEndChance 1\n" + levels + "}\n"
    "QuestCorrosion\n{\n\tType Quest\n\tQuestType ClearLevel\n\tTechnologyDestructionChance 1\n" + levels + "}\n"
    "QuestDebtFood\n{\n\tType Quest\n\tQuestType Debt\n\tSolveConditionFood 1\n}\n"
    "QuestZombies\n{\n\tType Quest\n\tQuestType ClearLevel\n\tZombieChance 1\n" + levels + "}\n"
    "EnhancementNewUndead\n{\n\tType MonsterEnhancement\n\tEffectType OnlyOneExact\n\tCanAddToDead 1\n}\n"
    "QuestWaves\n{\n\tType Quest\n\tQuestType TownAttack\n\tNumWaves 3\n\tTimeBetweenWaves 120\n"
    "\tTimeBetweenWavesChange -30\n\tTimeBetweenWavesMin 70\n\tMinCount 4\n\tMaxCount 4\n"
    "\tExtraMonstersPerWave 1.5\n}\n"
    "QuestNoWaves\n{\n\tType Quest\n\tQuestType TownAttack\n\tMinCount 2\n\tMaxCount 2\n}\n"
    "ArchetypeTown\n{\n\tType MonsterArchetype\n\tNpc 1\n\tNpcType Normal\n\tFactionName Townsfolk\n}\n"
    "ArchetypeRaider\n{\n\tType MonsterArchetype\n\tFactionName Raiders\n\tInitChance 1\n\tSpawnChance 1\n"
    "\tCanBeSpawned 1\n}\n"
    "MonsterTownsman\n{\n\tType MonsterType\n\tArchetype ArchetypeTown\n\tMinLevel 1\n\tMaxLevel 50\n}\n"
    "MonsterRaider\n{\n\tType MonsterType\n\tArchetype ArchetypeRaider\n\tMinLevel 1\n\tMaxLevel 50\n}\n";

std::vector<std::string> questEventsLogged;
void questEventsCaptureLog(int /*level*/, const char* text)
{
    questEventsLogged.emplace_back(text);
}

class QuestEventsPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

class QuestEventsTest : public QuestFixture
{
protected:
    void setUp(int32_t playerCount)
    {
        setUpGame(questEventsEntries, playerCount);
        settings.buildMonsterRegistries();
    }

    // A master a player holds, so that it stays to be looked at once it has ended.
    Quest* held(const char* name, Entity* primary = nullptr)
    {
        Quest* quest = addQuest(name, primary);
        EXPECT_TRUE(players[0]->giveQuest(quest->questId)) << name;
        return quest;
    }

    // The quest's first step starts its timer; the second, with events forced, runs one event.
    bool runOneEvent(Quest& quest)
    {
        EXPECT_FALSE(quest.runEventStep(0.05f));
        game->forceQuestEvents = true;
        const bool ended = quest.runEventStep(0.05f);
        game->forceQuestEvents = false;
        return ended;
    }
};

TEST_F(QuestEventsTest, TheEventTimeGrowsOrShrinksWithThePlayers)
{
    setUp(3);
    Quest* quest = addQuest("QuestEnemy");
    struct Case
    {
        float perPlayer;
        float mult;
    };
    for (const Case c : {Case{-0.25f, 1.0f / 1.5f}, Case{0.25f, 1.5f}, Case{0.0f, 1.0f}})
    {
        settings.eventTimeMultPerPlayer = c.perPlayer;
        EXPECT_FLOAT_EQ(quest->getEventTimeMult(), c.mult) << c.perPlayer;
    }
    settings.eventTimeMultPerPlayer = 0.25f;
    quest->runEventStep(0.05f);
    EXPECT_TRUE(quest->eventTimer.active);
    EXPECT_FLOAT_EQ(quest->eventTimer.duration, 15.0f);
}

TEST_F(QuestEventsTest, AQuestWithoutMaxEventTimeNeverHasEvents)
{
    setUp(1);
    Quest* quest = addQuest("QuestNever");
    EXPECT_FALSE(runOneEvent(*quest));
    EXPECT_FALSE(quest->eventTimer.active);
    EXPECT_FALSE(quest->failed);
}

// The hidden quest's timer of 10 s runs out after 5 s at twice the speed, and its first event
// makes it known.
TEST_F(QuestEventsTest, AHiddenQuestIsFoundLateAtTwiceTheSpeed)
{
    setUp(1);
    Quest* quest = addQuest("QuestHiddenOne");
    quest->isHidden = true;
    EXPECT_FALSE(quest->runEventStep(0.05f));
    EXPECT_FALSE(quest->runEventStep(4.9f));
    EXPECT_TRUE(quest->isHidden);
    EXPECT_EQ(countLines(players[0], "DiscoveredQuestLate"), 0);
    quest->runEventStep(0.2f);
    EXPECT_FALSE(quest->isHidden);
    EXPECT_EQ(countLines(players[0], "DiscoveredQuestLate"), 1);
}

TEST_F(QuestEventsTest, TheEndRulesOfAnEvent)
{
    setUp(1);
    // An enemy that reached its objective fails the quest with reason 4.
    Quest* enemy = held("QuestEnemy");
    enemy->success = 1;
    EXPECT_TRUE(runOneEvent(*enemy));
    EXPECT_TRUE(enemy->failed);
    EXPECT_EQ(enemy->failReason, Quest::EnemyObjective);

    // EndChance ends it first, with its reason unchanged.
    Quest* ends = held("QuestEnemyEnds");
    ends->success = 1;
    EXPECT_TRUE(runOneEvent(*ends));
    EXPECT_TRUE(ends->failed);
    EXPECT_EQ(ends->failReason, 0);

    // A player beside the primary keeps EndChance from ending it.
    auto* npc = spawn<Actor>(1, 12.0f, 10.0f);
    npc->maxHealth = 10;
    npc->health = 10;
    Quest* guarded = held("QuestGuarded", npc);
    EXPECT_FALSE(runOneEvent(*guarded));
    EXPECT_FALSE(guarded->failed);
    npc->position.x = 60.0f;
    npc->position.zone = 3;
    EXPECT_TRUE(runOneEvent(*guarded));

    // A wandering vendor outside the town leaves without a word.
    const size_t before = linesOf(players[0]).size();
    Quest* vendor = held("QuestVendor");
    const size_t afterStart = linesOf(players[0]).size();
    EXPECT_TRUE(runOneEvent(*vendor));
    EXPECT_TRUE(vendor->failed);
    EXPECT_GE(afterStart, before);
    EXPECT_EQ(linesOf(players[0]).size(), afterStart);
}

// The debtor owes 30: a town NPC pays only when it has more than that.
TEST_F(QuestEventsTest, ADebtIsPaidByANpcWithMoreThanTheDebt)
{
    setUp(1);
    const MonsterType* townsman = settings.findMonsterType("MonsterTownsman");
    auto* debtor = spawn<Actor>(1, 20.0f, 20.0f);
    debtor->setStat(CharacterStat::Money, -30);
    for (const int32_t money : {30, 31})
    {
        auto* npc = spawn<Actor>(1, 22.0f, 20.0f);
        npc->monsterType = townsman;
        npc->setStat(CharacterStat::Money, money);
        Quest* debt = held("QuestDebt", debtor);
        debt->npcGather(npc, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(debt->failed, money == 31) << money;
        EXPECT_EQ(npc->getStat(CharacterStat::Money), money == 31 ? 1 : 30) << money;
        if (money == 31)
        {
            EXPECT_EQ(debt->failReason, Quest::NpcSolved);
            EXPECT_EQ(debtor->getStat(CharacterStat::Money), 0);
        }
    }
}

// A town attack with waves has no events while nothing is left to fight between two waves.
TEST_F(QuestEventsTest, ATownAttackWithNothingLeftToFightWaitsForItsWave)
{
    setUp(1);
    for (const bool nothingLeft : {true, false})
    {
        Quest* attack = held("QuestWavesEnding");
        attack->waveFlag = nothingLeft;
        EXPECT_EQ(runOneEvent(*attack), !nothingLeft) << nothingLeft;
        EXPECT_EQ(attack->failed, !nothingLeft) << nothingLeft;
    }
}

// Corrosion in the archives: the planet's covenant forgets both of its researched technologies
// (an empty place does not count) and the news names the two.
TEST_F(QuestEventsTest, ATechnologyLossClearsTheResearchAndNamesTheCount)
{
    setUp(1);
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    game->makeFirstContact(race, own);
    race->researchedTechs = {"TechA", "", "TechB"};
    race->stats.set(CovenantStat::Technology, 7);
    auto* planet = spawn<Actor>(1, 20.0f, 20.0f);
    planet->covenantIndex = race->covenantIndex;
    Quest* quest = held("QuestCorrosion", planet);
    runOneEvent(*quest);
    EXPECT_TRUE(race->researchedTechs.empty());
    EXPECT_EQ(race->stats.get(CovenantStat::Technology), 0);
    EXPECT_EQ(countLines(players[0], "$$QuestEventLostTechnology~<"), 1);
    EXPECT_EQ(countLines(players[0], "@@2@@s@@>~"), 1);
}

// A debtor who must also eat: the helper pays the smaller of the debt and the meal's price.
TEST_F(QuestEventsTest, ADebtSolvedByFoodPaysTheSmallerOfDebtAndMeal)
{
    setUp(1);
    const MonsterType* townsman = settings.findMonsterType("MonsterTownsman");
    // A level-3 meal: the average money of level 3 (10 + 2 x 5) at full price.
    settings.moneyChance = 1.0f;
    settings.minMoneyBase = settings.maxMoneyBase = 10.0f;
    settings.minMoneyPerLevel = settings.maxMoneyPerLevel = 5.0f;
    settings.npcFoodCostMult = 1.0f;
    const int32_t meal = 20;
    for (const int32_t debt : {meal + 10, meal - 1})
    {
        auto* debtor = spawn<Actor>(1, 20.0f, 20.0f);
        debtor->setStat(CharacterStat::Level, 3);
        debtor->setStat(CharacterStat::Money, -debt);
        auto* npc = spawn<Actor>(1, 22.0f, 20.0f);
        npc->monsterType = townsman;
        npc->setStat(CharacterStat::Money, 1000);
        Quest* quest = held("QuestDebtFood", debtor);
        quest->npcGather(npc, 0.0f, 0.0f, 0.0f);
        const int32_t paid = std::min(debt, meal);
        EXPECT_TRUE(quest->failed) << debt;
        EXPECT_EQ(npc->getStat(CharacterStat::Money), 1000 - paid) << debt;
        EXPECT_EQ(debtor->getStat(CharacterStat::Money), paid - debt) << debt;
    }
}

// Three waves: 120 s to the second, max(90, 70) to the third, max(60, 70) after it and none
// left; the third brings 4 + roundRandomly(2 x 1.5) = 7 monsters, five levels above the quest.
TEST_F(QuestEventsTest, InvasionWavesGrowAndComeFaster)
{
    setUp(1);
    Quest* quest = addQuest("QuestWaves");
    quest->monsterType = settings.findMonsterType("MonsterRaider");
    quest->townAttackPosition.zone = 1;
    quest->townAttackPosition.x = 30.0f;
    quest->townAttackPosition.y = 30.0f;
    const float timers[] = {120.0f, 90.0f, 70.0f};
    int32_t monsters = 0;
    for (int32_t wave = 1; wave <= 3; ++wave)
    {
        quest->startNextWave(wave == 1);
        quest->townAttackPosition.zone = 1;
        EXPECT_FLOAT_EQ(quest->waveTimer, timers[wave - 1]) << wave;
        EXPECT_EQ(quest->wavesLeft, 3 - wave) << wave;
        const int32_t before = monsters;
        monsters = 0;
        for (const SafePointer& place : quest->questEntities)
            if (const auto* actor = place.getAs<Actor>())
            {
                ++monsters;
                EXPECT_EQ(actor->getStat(CharacterStat::Level), quest->level + 5);
            }
        if (wave == 3)
        {
            EXPECT_EQ(monsters - before, 7);
        }
    }
    EXPECT_EQ(countLines(players[0], "QuestInvasionWave"), 3);

    Quest* plain = addQuest("QuestNoWaves");
    plain->monsterType = quest->monsterType;
    plain->townAttackPosition = quest->townAttackPosition;
    plain->startNextWave(true);
    EXPECT_EQ(plain->wavesLeft, 0);
    EXPECT_EQ(plain->waveTimer, 0.0f);
    EXPECT_EQ(countLines(players[0], "QuestInvasionWave"), 3);
}

// The dead rise on the quest's planet: it bears the mark of the risen dead (a monster enhancement,
// taken without a warning), leaves its covenant, and the covenant goes with its last planet.
TEST_F(QuestEventsTest, TheDeadRiseOnThePlanetWhichLeavesItsCovenant)
{
    setUp(1);
    for (const bool another : {false, true})
    {
        auto* race = new ActorCovenant();
        game->addCovenant(race);
        auto* planet = spawn<QuestEventsPlanet>(1, 20.0f, 20.0f);
        planet->covenantIndex = race->covenantIndex;
        if (another)
            spawn<QuestEventsPlanet>(2, 20.0f, 20.0f)->covenantIndex = race->covenantIndex;
        Quest* quest = held("QuestZombies", planet);
        questEventsLogged.clear();
        setLogSink(questEventsCaptureLog);
        runOneEvent(*quest);
        setLogSink(nullptr);
        EXPECT_TRUE(NewUndeadMark::isBorneBy(*planet)) << another;
        EXPECT_EQ(planet->covenantIndex, -1) << another;
        EXPECT_EQ(race->eliminated, !another) << another;
        for (const std::string& line : questEventsLogged)
            EXPECT_EQ(line.find("not a status effect"), std::string::npos) << line;
    }
}
}
