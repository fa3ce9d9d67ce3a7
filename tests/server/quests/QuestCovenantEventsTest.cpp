// Covenant and planet events: a stat change that stops at 0, a population change held by the
// last-planet rule and shown with one decimal, the gang-up on the leading covenant, a guard
// that breaks free, and the closing steps every type runs.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace
{
class QuestCovenantEventsPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

const char* const questCovenantEventsEntries =
    "QuestStat\n{\n\tType Quest\n\tQuestType CovenantStatChange\n\tCovenantStat Money\n\tStatMinChange -10\n"
    "\tStatMaxChange -10\n\tAnnounceText StatNews\n}\n"
    "QuestStatNegative\n{\n\tType Quest\n\tQuestType CovenantStatChange\n\tCovenantStat Money\n"
    "\tStatMinChange -10\n\tStatMaxChange -10\n\tStatCanGoNegative 1\n\tAnnounceText StatNews\n}\n"
    "QuestPeople\n{\n\tType Quest\n\tQuestType PopulationChange\n\tStatMinChange -5\n\tStatMaxChange -5\n"
    "\tAnnounceText PeopleNews\n\tOnStartQuestName QuestAfter\n\tOnStartQuestChance 1\n}\n"
    "QuestFewPeople\n{\n\tType Quest\n\tQuestType PopulationChange\n\tStatMinPercentChange 0.01\n"
    "\tStatMaxPercentChange 0.01\n\tAnnounceText PeopleNews\n\tOnStartQuestName QuestAfter\n"
    "\tOnStartQuestChance 1\n}\n"
    "QuestAfter\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDuplicatesAllowed 1\n}\n"
    "QuestGangUp\n{\n\tType Quest\n\tQuestType GangUpOnLeader\n\tAnnounceText GangNews\n}\n"
    "QuestMarked\n{\n\tType Quest\n\tQuestType KillMonsters\n\tPlanetStatusEffect Blessed\n"
    "\tReturnToSpecificNpc 1\n}\n"
    "Blessed\n{\n\tType StatusEffect\n}\n"
    "QuestGuardFree\n{\n\tType Quest\n\tQuestType GuardBreaksFree\n}\n"
    "QuestBreakthrough\n{\n\tType Quest\n\tQuestType TechnologyBreakthrough\n\tAnnounceText TechNews\n}\n"
    "TechLaser\n{\n\tType Item\n\tName Laser\n\tQualityName Fine\n\tTechVersion 3\n\tItemLevel 5\n"
    "\tCanBeUsedForTech 1\n}\n"
    "QuestSwarm\n{\n\tType Quest\n\tQuestType KillMonsters\n\tHasWorldLevel 1\n\tMonsterSpawnChanceMult 3\n}\n"
    "ArchetypeSwarm\n{\n\tType MonsterArchetype\n\tInitChance 1\n\tSpawnChance 1\n}\n"
    "MonsterSwarm\n{\n\tType MonsterType\n\tArchetype ArchetypeSwarm\n\tMinLevel 1\n\tMaxLevel 20\n}\n";

class QuestCovenantEventsTest : public QuestFixture
{
protected:
    QuestCovenantEventsTest() { setUpGame(questCovenantEventsEntries, 1); }

    ActorCovenant* addRace()
    {
        auto* race = new ActorCovenant();
        game->addCovenant(race);
        game->makeFirstContact(race, own);
        return race;
    }
    QuestCovenantEventsPlanet* addPlanet(const Covenant* covenant, int32_t zone)
    {
        auto* planet = spawn<QuestCovenantEventsPlanet>(zone, 20.0f, 20.0f);
        planet->covenantIndex = covenant->covenantIndex;
        return planet;
    }
};

// Money 4, a flat change of -10: the stat stops at 0 and the news names 4; allowed to go negative
// it reaches -6 and names 10.
TEST_F(QuestCovenantEventsTest, AStatChangeStopsAtZeroUnlessTheStatMayGoNegative)
{
    struct Case
    {
        const char* entry;
        int32_t after;
        const char* shown;
    };
    for (const Case& c : {Case{"QuestStat", 0, "4@@"}, Case{"QuestStatNegative", -6, "10@@"}})
    {
        ActorCovenant* race = addRace();
        race->stats.set(CovenantStat::Money, 4);
        QuestCovenantEventsPlanet* planet = addPlanet(race, 1);
        Quest* quest = addQuest(c.entry);
        const int32_t news = countLines(players[0], "$$StatNews~<");
        const int32_t shown = countLines(players[0], std::string("@@") + c.shown);
        EXPECT_TRUE(quest->generateCovenantEventContent(false, nullptr, planet));
        EXPECT_EQ(race->stats.get(CovenantStat::Money), c.after) << c.entry;
        EXPECT_EQ(countLines(players[0], "$$StatNews~<"), news + 1) << c.entry;
        EXPECT_EQ(countLines(players[0], std::string("@@") + c.shown), shown + 1) << c.entry;
    }
}

// Population 3.0, change -5.0 on the covenant's only planet: -c > p gives -3, the last-planet
// rule keeps 0.25 (change -2.75), shown as 2.8 and 2.75 / 3 = 91.7 %; the follow-up starts. (The
// test planet has no planet type, so the planet itself holds no people at all afterwards.)
TEST_F(QuestCovenantEventsTest, ThePopulationOfALastPlanetKeepsAQuarter)
{
    ActorCovenant* race = addRace();
    QuestCovenantEventsPlanet* planet = addPlanet(race, 1);
    planet->setStat(CharacterStat::Population, 3000);
    Quest* quest = addQuest("QuestPeople");
    // Registering the quest announced it, which starts its follow-ups once already; the change
    // itself starts them once more.
    const int32_t announced = countQuests("QuestAfter");
    quest->generateCovenantEventContent(false, nullptr, planet);
    EXPECT_LE(planet->getPopulationThousands(), 0.25f);
    EXPECT_EQ(quest->getPrimaryEntity(), planet);
    EXPECT_EQ(countLines(players[0], "2.8@@91.7%@@"), 1);
    EXPECT_EQ(countQuests("QuestAfter"), announced + 1);

    // A second planet lifts the rule; a 1 % change of 3.0 is below 0.1 and does nothing at all.
    QuestCovenantEventsPlanet* second = addPlanet(race, 2);
    second->setStat(CharacterStat::Population, 3000);
    Quest* few = addQuest("QuestFewPeople");
    const int32_t before = countQuests("QuestAfter");
    few->generateCovenantEventContent(false, nullptr, second);
    EXPECT_FLOAT_EQ(second->getPopulationThousands(), 3.0f);
    EXPECT_EQ(countLines(players[0], "PeopleNews"), 1) << "only the first change was told";
    EXPECT_EQ(countQuests("QuestAfter"), before);
}

// The leader (the players' covenant, first of equals) and three free computer covenants: each
// declares war on the leader and allies with the others; one in a pact with the leader stays out.
TEST_F(QuestCovenantEventsTest, TheFreeCovenantsGangUpOnTheLeader)
{
    ActorCovenant* a = addRace();
    ActorCovenant* b = addRace();
    ActorCovenant* c = addRace();
    ActorCovenant* pact = addRace();
    for (ActorCovenant* x : {a, b, c, pact})
        for (ActorCovenant* y : {a, b, c, pact})
            if (x != y)
                game->makeFirstContact(x, y);
    game->setCovenantRelation(pact->covenantIndex, own->covenantIndex, CovenantTreaty::NonAggressionPact, true,
                              nullptr);
    Covenant* leader = game->getLeadingCovenant(true);
    ASSERT_EQ(leader, own);
    Quest* quest = addQuest("QuestGangUp", addPlanet(a, 5));
    EXPECT_FALSE(quest->generateCovenantEventContent(false, nullptr, nullptr)) << "no closing steps";
    for (ActorCovenant* m : {a, b, c})
    {
        EXPECT_EQ(m->getTreaty(leader->covenantIndex), CovenantTreaty::War);
        EXPECT_LE(m->getRelation(leader->covenantIndex), 35.0f);
        for (ActorCovenant* o : {a, b, c})
            if (o != m)
            {
                EXPECT_EQ(m->getTreaty(o->covenantIndex), CovenantTreaty::Alliance);
                EXPECT_GE(m->getRelation(o->covenantIndex), 85.0f);
            }
    }
    EXPECT_EQ(pact->getTreaty(leader->covenantIndex), CovenantTreaty::NonAggressionPact);
}

TEST_F(QuestCovenantEventsTest, TheClosingStepsMarkTheGiverAndReturnToIt)
{
    ActorCovenant* race = addRace();
    QuestCovenantEventsPlanet* planet = addPlanet(race, 3);
    Quest* quest = addQuest("QuestMarked", planet);
    quest->runClosingSteps(false);
    EXPECT_TRUE(planet->hasStatusEffectNamed("Blessed"));
    EXPECT_EQ(quest->originLevel, 3);
    EXPECT_EQ(quest->covenantIndex, race->covenantIndex);
}

// A quest that makes its monster more common boosts it on its first target level, a restored one
// again under the same key, and its clean-up takes the boost back under that key.
TEST_F(QuestCovenantEventsTest, AQuestsSpawnBoostLastsUntilItsCleanUp)
{
    settings.buildMonsterRegistries();
    Quest* quest = addQuest("QuestSwarm");
    quest->monsterType = settings.findMonsterType("MonsterSwarm");
    quest->runClosingSteps(false);
    quest->runClosingSteps(true);
    ASSERT_EQ(questWorld.spawnBoosts.size(), 2u);
    for (const QuestWorld::SpawnBoost& boost : questWorld.spawnBoosts)
    {
        EXPECT_EQ(boost.level, questWorld.targetLevel);
        EXPECT_EQ(boost.type, quest->monsterType);
        EXPECT_FLOAT_EQ(boost.multiplier, 3.0f);
        EXPECT_EQ(boost.key, questWorld.spawnBoosts[0].key);
    }
    const size_t removals = questWorld.monsterRemovals.size();
    quest->cleanUp();
    ASSERT_EQ(questWorld.monsterRemovals.size(), removals + 1);
    EXPECT_EQ(questWorld.monsterRemovals.back().first, questWorld.targetLevel);
    EXPECT_EQ(questWorld.monsterRemovals.back().second, questWorld.spawnBoosts[0].key);
}

// A breakthrough gives the planet's covenant the technology it researches and names it as
// "<quality> <known name> <version in Roman numerals>"; a covenant with nothing left to research
// changes nothing and sends nothing.
TEST_F(QuestCovenantEventsTest, ABreakthroughGivesTheResearchedTechnologyAndNamesIt)
{
    ActorCovenant* race = addRace();
    QuestCovenantEventsPlanet* planet = addPlanet(race, 1);
    race->researchTarget = database.findEntry("TechLaser");
    Quest* quest = addQuest("QuestBreakthrough");
    EXPECT_TRUE(quest->generateCovenantEventContent(false, nullptr, planet));
    EXPECT_EQ(race->researchTarget, nullptr) << "researched";
    EXPECT_FALSE(race->wantsTechItem(database.findEntry("TechLaser"))) << "known now";
    EXPECT_EQ(countLines(players[0], "$$TechNews~<"), 1);
    EXPECT_EQ(countLines(players[0], "$$Fine$$ $$KnownXTechnology~<Laser"), 1);
    EXPECT_EQ(countLines(players[0], "$$ III"), 1);

    Quest* again = addQuest("QuestBreakthrough");
    EXPECT_TRUE(again->generateCovenantEventContent(false, nullptr, planet));
    EXPECT_EQ(countLines(players[0], "$$TechNews~<"), 1) << "nothing left to research";
}

// The players' covenant is the only one to draw. The news ends its name with the possessive of
// the name as read, though the name itself comes coloured; one of its guards leaves it. Without
// a guard at the drawn place nothing is sent and nobody leaves.
TEST_F(QuestCovenantEventsTest, AGuardBreaksFreeOfACovenantNamedWithItsPossessive)
{
    struct Case
    {
        const char* name;
        bool guarded;
        const char* shown; // the end of the news's argument, or none
    };
    const Case cases[] = {
        {"Vashanis", true, "Vashanis^c145'@@"},
        {"Korr", true, "Korr^c145's@@"},
        {"Korr", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        own->name = c.name;
        std::vector<Actor*> guards;
        for (int32_t place = 0; place < Covenant::GuardPlaces; ++place)
        {
            Actor* guard = nullptr;
            if (c.guarded)
            {
                guard = spawn<Actor>(1, 30.0f + static_cast<float>(place), 30.0f);
                guard->setCovenantIndex(own->covenantIndex);
                guard->covenantGuard = true;
            }
            own->guards[static_cast<size_t>(place)].assign(guard);
            guards.push_back(guard);
        }
        const int32_t news = countLines(players[0], "$$QuestAnnounceGuardBreaksFree~<");
        const int32_t shown = c.shown ? countLines(players[0], c.shown) : 0;
        Quest* quest = addQuest("QuestGuardFree");
        EXPECT_TRUE(quest->generateCovenantEventContent(false, nullptr, nullptr));

        int32_t left = 0;
        for (Actor* guard : guards)
            if (guard && guard->covenantIndex == -1)
                ++left;
        EXPECT_EQ(left, c.guarded ? 1 : 0);
        EXPECT_EQ(countLines(players[0], "$$QuestAnnounceGuardBreaksFree~<"), news + (c.shown ? 1 : 0));
        if (c.shown)
        {
            EXPECT_EQ(countLines(players[0], c.shown), shown + 1);
        }
    }
}
}
