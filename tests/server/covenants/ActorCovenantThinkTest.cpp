// A computer covenant's strategy think on a fixture of four covenants: a ceasefire that has not
// run out holds, one that has becomes war in the same think; a relation below the war threshold
// declares war; a pact the relation no longer carries falls back to Peace.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A covenant that writes down every step of the later rules its turn and think call.
class Scribe : public ActorCovenant
{
public:
    void countDownOffers(float) override { log.push_back("offers"); }
    void runAdventures(float) override { log.push_back("adventures"); }
    bool wantsToMakeOffer(Covenant* other) override
    {
        log.push_back("offer? " + std::to_string(other->covenantIndex));
        return false;
    }
    bool wantsSpyOperation(int32_t operation, Covenant*) override
    {
        log.push_back("spy? " + std::to_string(operation));
        return false;
    }
    bool wantsToRaid(int32_t index, bool, float) override
    {
        log.push_back("raid? " + std::to_string(index));
        return false;
    }
    void createCovenantQuests() override { log.push_back("quests"); }
    void updateCorruption() override { log.push_back("corruption"); }
    void changeGuards() override { log.push_back("guards"); }
    void updateResearch(float) override { log.push_back("research"); }
    void countDownStatements(float) override { log.push_back("statements"); }
    void updateBeacon(float) override { log.push_back("beacon"); }
    void expireSideTreaties() override { log.push_back("side treaties"); }
    std::vector<std::string> log;
};

class ActorCovenantThinkTest : public testing_support::EntityFixture
{
protected:
    ActorCovenantThinkTest()
    {
        // War below 30 at Average; a non-aggression pact needs 60, less 10 for breaking it.
        define("Korr\n{\n\tType Covenant\n\tName Korr\n\tTimeBetweenRandomRelationChanges 10\n"
               "\tRelationForPeaceTreatyAverage 30\n\tRelationForNonAggresionPact 60\n"
               "\tRelationChangeCancelledTreatyNonAggressionPact -10\n\tRelationForMutualProtectionPact 101\n"
               "\tRelationForAlliance 101\n\tMaxRelationAboveMinNeeded 100\n}\n");
        settings.buildCovenantDefinitionRegistry();
        settings.ceasefireTime = 100.0f;
        for (ActorCovenant* covenant : {korr, vash, rival, drask})
        {
            game->addCovenant(covenant);
            covenant->setDefinitionByName("Korr");
            covenant->difficulty = CovenantDifficultyLevel::Average;
        }
        game->gameStarted = true;
    }

    // Both sides of a pair at the treaty since the clock's time, korr at the relation.
    void meet(ActorCovenant* other, int32_t treaty, float relation)
    {
        korr->setTreatyAt(other->covenantIndex, treaty, game->clock, true);
        other->setTreatyAt(korr->covenantIndex, treaty, game->clock, true);
        korr->setRelation(other->covenantIndex, relation);
        other->setRelation(korr->covenantIndex, relation);
    }
    // One think: the first turn starts the think timer, the next one lets it run out.
    void thinkOnce()
    {
        korr->update(0.0f);
        korr->update(12.0f);
    }

    ActorCovenant* korr = new ActorCovenant();
    ActorCovenant* vash = new ActorCovenant();
    ActorCovenant* rival = new ActorCovenant();
    ActorCovenant* drask = new ActorCovenant();
};

TEST_F(ActorCovenantThinkTest, TheCascadeEndsCeasefiresDeclaresWarsAndDropsPacts)
{
    meet(vash, CovenantTreaty::Ceasefire, 10.0f);
    meet(rival, CovenantTreaty::NonAggressionPact, 45.0f);
    meet(drask, CovenantTreaty::Peace, 20.0f);

    thinkOnce();
    EXPECT_EQ(korr->getTreaty(vash->covenantIndex), CovenantTreaty::Ceasefire) << "the ceasefire holds for 100 s";
    EXPECT_EQ(korr->getTreaty(rival->covenantIndex), CovenantTreaty::Peace) << "45 is below 60 - 10, above 30";
    EXPECT_EQ(korr->getTreaty(drask->covenantIndex), CovenantTreaty::War) << "20 is below 30";

    game->clock = TimeSpan(0, 0, 1, 41.0f);
    korr->update(12.0f);
    EXPECT_EQ(korr->getTreaty(vash->covenantIndex), CovenantTreaty::War) << "the ceasefire ran out";
    EXPECT_EQ(korr->getTreaty(rival->covenantIndex), CovenantTreaty::Peace);
}

TEST_F(ActorCovenantThinkTest, NothingIsThoughtBeforeTheStrategyStartsOrTowardStrangers)
{
    meet(drask, CovenantTreaty::Peace, 20.0f);
    korr->setRelation(vash->covenantIndex, 5.0f); // never met: Unknown
    game->gameStarted = false;
    thinkOnce();
    EXPECT_EQ(korr->getTreaty(drask->covenantIndex), CovenantTreaty::Peace);

    game->gameStarted = true;
    thinkOnce();
    EXPECT_EQ(korr->getTreaty(drask->covenantIndex), CovenantTreaty::War);
    EXPECT_EQ(korr->getTreaty(vash->covenantIndex), CovenantTreaty::Unknown);
}

TEST_F(ActorCovenantThinkTest, TheTurnCallsTheLaterRulesInTheirPlacesAndACeasefireSkipsThem)
{
    auto* scribe = new Scribe();
    game->addCovenant(scribe);
    scribe->setDefinitionByName("Korr");
    scribe->difficulty = CovenantDifficultyLevel::Average;
    scribe->thinkTimer.minTime = scribe->thinkTimer.maxTime = 10.0f;
    for (ActorCovenant* other : {vash, drask})
    {
        const int32_t treaty = other == vash ? CovenantTreaty::Peace : CovenantTreaty::Ceasefire;
        scribe->setTreatyAt(other->covenantIndex, treaty, game->clock, true);
        other->setTreatyAt(scribe->covenantIndex, treaty, game->clock, true);
        scribe->setRelation(other->covenantIndex, 50.0f);
    }
    const std::vector<std::string> tail = {"guards", "research", "statements", "beacon", "side treaties"};
    auto turn = [&](float dt) {
        scribe->log.clear();
        scribe->update(dt);
        return scribe->log;
    };
    std::vector<std::string> expected = {"offers", "adventures"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(turn(0.0f), expected) << "the think timer starts";

    // Vash (index 1) goes through offers, the six spy operations and raids; Drask's ceasefire
    // ends its turn early.
    expected = {"offers", "adventures", "offer? 1"};
    for (int32_t operation = 0; operation < ActorCovenant::SpyOperationCount; ++operation)
        expected.push_back("spy? " + std::to_string(operation));
    expected.insert(expected.end(), {"raid? 1", "quests", "corruption"});
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(turn(12.0f), expected);
}
}
