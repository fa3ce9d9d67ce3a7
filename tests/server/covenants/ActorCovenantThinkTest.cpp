// A computer covenant's strategy think on a fixture of four covenants: a ceasefire that has not
// run out holds, one that has becomes war in the same think; a relation below the war threshold
// declares war; a pact the relation no longer carries falls back to Peace.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

namespace
{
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
}
