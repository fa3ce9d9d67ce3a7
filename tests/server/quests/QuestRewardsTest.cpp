// The last rewards of a solved quest: the evidence that has the culprit of its crime punished, and
// the rescued freighter that its computer covenant counts as a free freighter.
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
const char* const questRewardsEntries =
    "QuestProof\n{\n\tType Quest\n\tQuestType Evidence\n\tCrime CrimeTheft\n\tDuplicatesAllowed 1\n}\n"
    "QuestHunch\n{\n\tType Quest\n\tQuestType Evidence\n\tDuplicatesAllowed 1\n}\n"
    "QuestTow\n{\n\tType Quest\n\tQuestType RescueNpc\n\tRescuedFreighter 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestSalvage\n{\n\tType Quest\n\tQuestType RescueNpc\n\tDuplicatesAllowed 1\n}\n"
    "CrimeTheft\n{\n\tType Crime\n\tText \"$$CrimeTheft$$\"\n\tCaughtHappinessChange -10\n}\n";

class QuestRewardsPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

class QuestRewardsTest : public QuestFixture
{
protected:
    QuestRewardsTest()
    {
        setUpGame(questRewardsEntries, 1);
        settings.buildCrimeRegistry();
    }
};

// The wronged NPC (Mia) is the quest's primary entity, the culprit (Per) its secondary: both are
// needed, and so is the quest's crime; the town hears the crime told with the culprit first.
TEST_F(QuestRewardsTest, SolvedEvidencePunishesTheCulpritOfItsCrime)
{
    struct Case
    {
        const char* entryName;
        bool wronged;
        bool culprit;
        bool punished;
    };
    const Case cases[] = {{"QuestProof", true, true, true},
                          {"QuestHunch", true, true, false},
                          {"QuestProof", false, true, false},
                          {"QuestProof", true, false, false}};
    for (const Case& c : cases)
    {
        auto* victim = spawn<Actor>(0, 12.0f, 12.0f);
        auto* thief = spawn<Actor>(0, 16.0f, 12.0f);
        victim->name = "Mia";
        thief->name = "Per";
        const std::string punishment = "msg 3 \"$$CrimeTheft~<Per@@Mia@@>~$$\"";
        const int32_t before = countLines(players[0], punishment);
        Quest* quest = addQuest(c.entryName, c.wronged ? victim : nullptr, c.culprit ? thief : nullptr);
        quest->giveRewards(players[0]);
        EXPECT_EQ(countLines(players[0], punishment) - before, c.punished ? 1 : 0) << c.entryName;
    }
}

// Only a computer covenant keeps the count; a player's covenant and a quest without the flag
// change nothing.
TEST_F(QuestRewardsTest, ARescuedFreighterGivesItsComputerCovenantAFreeFreighter)
{
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto* planet = spawn<QuestRewardsPlanet>(1, 20.0f, 20.0f);
    planet->covenantIndex = race->covenantIndex;
    auto* ownPlanet = spawn<QuestRewardsPlanet>(1, 30.0f, 20.0f);
    ownPlanet->covenantIndex = own->covenantIndex;
    struct Case
    {
        const char* entryName;
        Entity* giver;
        int32_t credits;
    };
    const Case cases[] = {{"QuestTow", planet, 1}, {"QuestSalvage", planet, 1}, {"QuestTow", ownPlanet, 1},
                          {"QuestTow", nullptr, 1}, {"QuestTow", planet, 2}};
    for (const Case& c : cases)
    {
        addQuest(c.entryName, c.giver)->giveRewards(players[0]);
        EXPECT_EQ(race->freeShipCredits[0], c.credits) << c.entryName;
    }
}
}
