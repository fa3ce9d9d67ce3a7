// A computer covenant's relation changes: scaled by both sides' diplomacy factors and the other's
// multiplier at this covenant's difficulty, clamped, and booked by cause toward a player covenant.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

namespace
{
// A covenant whose diplomacy factors the test sets.
class Diplomat : public ActorCovenant
{
public:
    float getFactor(int32_t multiplier) const override
    {
        if (multiplier == CovenantMultiplier::DiplomacyPositive)
            return positiveFactor;
        return multiplier == CovenantMultiplier::DiplomacyNegative ? negativeFactor : 1.0f;
    }
    float positiveFactor = 1.0f;
    float negativeFactor = 1.0f;
};

class PlayerDiplomat : public PlayerCovenant
{
public:
    float getFactor(int32_t multiplier) const override
    {
        return multiplier == CovenantMultiplier::DiplomacyNegative ? 2.0f : 1.0f;
    }
};

class ActorCovenantTest : public testing_support::EntityFixture
{
protected:
    ActorCovenantTest()
    {
        // Average is the second difficulty level.
        // At Peace its relation climbs to 60 + 10.
        define("Korr\n{\n\tType Covenant\n\tName Korr\n\tRelationForNonAggresionPact 60\n"
               "\tMaxRelationAboveMinNeeded 10\n}\n"
               "Home\n{\n\tType Covenant\n\tName Home\n\tPositiveRelationMultAverage 0.5\n"
               "\tNegativeRelationMultAverage 1.5\n\tNegativeRelationMultHard 3\n}\n");
        settings.buildCovenantDefinitionRegistry();
        korr->setDefinitionByName("Korr");
        korr->difficulty = CovenantDifficultyLevel::Average;
        korr->positiveFactor = 1.2f;
        korr->negativeFactor = 0.5f;
        home->setDefinitionByName("Home");
        game->addCovenant(korr);
        game->addCovenant(home);
        game->addCovenant(rival);
    }

    Diplomat* korr = new Diplomat();
    PlayerDiplomat* home = new PlayerDiplomat();
    ActorCovenant* rival = new ActorCovenant();
};

TEST_F(ActorCovenantTest, AChangeIsScaledClampedAndBookedByItsCause)
{
    korr->setTreaty(home->covenantIndex, CovenantTreaty::Peace);
    const struct
    {
        const char* what;
        float start;
        float amount;
        bool positive;
        int32_t cause;
        float after;
        float booked; // under the cause
    } cases[] = {
        // 10 x 1.2 x 1.0 x 0.5 = 6
        {"raised", 47.0f, 10.0f, true, 1, 53.0f, 6.0f},
        // -10 x 0.5 x 2.0 x 1.5 = -15: the flag selects the factors, the sign the direction
        {"lowered", 47.0f, -10.0f, false, 4, 32.0f, -15.0f},
        {"a negative amount with the positive factors", 47.0f, -10.0f, true, 9, 41.0f, -6.0f},
        {"stops at 0", 5.0f, -10.0f, false, 3, 0.0f, -15.0f},
        {"stops at its highest", 67.0f, 10.0f, true, 1, 70.0f, 6.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        korr->relationCauses.fill(0.0f);
        korr->setRelation(home->covenantIndex, c.start);
        korr->changeRelationBy(home->covenantIndex, c.amount, c.positive, nullptr, c.cause);
        EXPECT_FLOAT_EQ(korr->getRelation(home->covenantIndex), c.after);
        for (int32_t cause = 0; cause < ActorCovenant::RelationCauseCount; ++cause)
            EXPECT_FLOAT_EQ(korr->relationCauses[static_cast<size_t>(cause)], cause == c.cause ? c.booked : 0.0f)
                << cause;
    }
    korr->difficulty = CovenantDifficultyLevel::Hard;
    korr->setRelation(home->covenantIndex, 50.0f);
    korr->changeRelationBy(home->covenantIndex, -2.0f, false, nullptr, 4);
    EXPECT_FLOAT_EQ(korr->getRelation(home->covenantIndex), 44.0f) << "the multiplier at its own difficulty";
}

TEST_F(ActorCovenantTest, OnlyChangesTowardAPlayerCovenantAreBookedAndOnlyOnceMet)
{
    korr->setRelation(rival->covenantIndex, 50.0f);
    korr->changeRelationBy(rival->covenantIndex, 10.0f, true, nullptr, 1);
    EXPECT_FLOAT_EQ(korr->getRelation(rival->covenantIndex), 62.0f) << "10 x 1.2, no multiplier without a definition";
    EXPECT_FLOAT_EQ(korr->relationCauses[1], 0.0f);

    // Home has not met Korr: nothing changes, nothing is booked.
    korr->changeRelationBy(home->covenantIndex, 10.0f, true, nullptr, 1);
    EXPECT_FALSE(korr->knowsCovenant(home->covenantIndex));
    EXPECT_FLOAT_EQ(korr->relationCauses[1], 0.0f);

    const float before = korr->getRelation(rival->covenantIndex);
    for (int32_t index : {-1, korr->covenantIndex, 31, 40})
        korr->changeRelationBy(index, 10.0f, true, nullptr, 1);
    EXPECT_FLOAT_EQ(korr->getRelation(rival->covenantIndex), before);
    korr->setTreaty(home->covenantIndex, CovenantTreaty::Peace);
    korr->changeRelationBy(home->covenantIndex, 10.0f, true, nullptr, 12);
    EXPECT_FLOAT_EQ(korr->getRelation(home->covenantIndex), 56.0f) << "an unknown cause is applied but not booked";
}
} // namespace
