// A computer covenant's relation changes: scaled by both sides' diplomacy factors and the other's
// multiplier at this covenant's difficulty, clamped, and booked by cause toward a player covenant;
// and its reactions to wars, raids, peace, broken treaties and routes, trades, kills, shared
// adventures and covert operations, its grievances and its main enemy.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A covenant whose diplomacy factors the test sets.
class Diplomat : public ActorCovenant
{
public:
    // Multipliers other than the two for diplomacy give 1, so they drop out of the products the
    // tests calculate.
    float getFactor(int32_t multiplier) const override
    {
        if (multiplier == CovenantMultiplier::DiplomacyPositive)
            return positiveFactor;
        return multiplier == CovenantMultiplier::DiplomacyNegative ? negativeFactor : 1.0f;
    }
    float positiveFactor = 1.0f;
    float negativeFactor = 1.0f;
};

// The other side of the product: it doubles negative changes and leaves positive ones alone, so
// mixing up the two factors shows in the result.
class PlayerDiplomat : public PlayerCovenant
{
public:
    float getFactor(int32_t multiplier) const override
    {
        return multiplier == CovenantMultiplier::DiplomacyNegative ? 2.0f : 1.0f;
    }
};

// Korr's relation is the one under test. Its own factors come from Diplomat, the other side's from
// PlayerDiplomat, and Home's definition adds a third multiplier.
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
        // Picks the keys ending in Average from Home's definition, 0.5 and 1.5. The covenant whose
        // relation changes supplies the difficulty, and the one it judges supplies the multiplier.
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
    // Korr must have met Home before a change counts, and Peace also brings the ceiling of 70 that
    // the last case runs into.
    korr->setTreaty(home->covenantIndex, CovenantTreaty::Peace);
    const struct
    {
        const char* what;
        float start;
        float amount;
        // Chooses the factors and leaves the sign alone: -10 with true is -10 x 1.2 x 1.0 x 0.5 =
        // -6, so 47 falls to 41.
        bool positive;
        int32_t cause;
        float after;
        // The booked amount is scaled but not clamped. From 5, a change of -15 stops at 0 yet
        // books the full -15; from 67, +6 stops at 70 yet books 6, not 3.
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
        // Cleared for each case, because the loop below checks all causes and an earlier booking
        // would look like a wrong one.
        korr->relationCauses.fill(0.0f);
        korr->setRelation(home->covenantIndex, c.start);
        korr->changeRelationBy(home->covenantIndex, c.amount, c.positive, nullptr, c.cause);
        EXPECT_FLOAT_EQ(korr->getRelation(home->covenantIndex), c.after);
        for (int32_t cause = 0; cause < ActorCovenant::RelationCauseCount; ++cause)
            EXPECT_FLOAT_EQ(korr->relationCauses[static_cast<size_t>(cause)], cause == c.cause ? c.booked : 0.0f)
                << cause;
    }
    // -2 x 0.5 x 2.0 x 3 = -6 takes 50 to 44. Home's Average value of 1.5 would give 47, so the
    // result shows which key was used.
    korr->difficulty = CovenantDifficultyLevel::Hard;
    korr->setRelation(home->covenantIndex, 50.0f);
    korr->changeRelationBy(home->covenantIndex, -2.0f, false, nullptr, 4);
    EXPECT_FLOAT_EQ(korr->getRelation(home->covenantIndex), 44.0f) << "the multiplier at its own difficulty";
}

TEST_F(ActorCovenantTest, OnlyChangesTowardAPlayerCovenantAreBookedAndOnlyOnceMet)
{
    // Korr has no treaty with rival in this test and the change still takes effect; having met
    // matters toward the player's covenant.
    korr->setRelation(rival->covenantIndex, 50.0f);
    korr->changeRelationBy(rival->covenantIndex, 10.0f, true, nullptr, 1);
    EXPECT_FLOAT_EQ(korr->getRelation(rival->covenantIndex), 62.0f) << "10 x 1.2, no multiplier without a definition";
    EXPECT_FLOAT_EQ(korr->relationCauses[1], 0.0f);

    // Home has not met Korr: nothing changes, nothing is booked.
    korr->changeRelationBy(home->covenantIndex, 10.0f, true, nullptr, 1);
    // The attempt itself must not count as a meeting.
    EXPECT_FALSE(korr->knowsCovenant(home->covenantIndex));
    EXPECT_FLOAT_EQ(korr->relationCauses[1], 0.0f);

    const float before = korr->getRelation(rival->covenantIndex);
    // None of these names another covenant: -1, korr itself, a slot nobody holds and an index
    // beyond the slots. They must be ignored without spilling into rival's relation.
    for (int32_t index : {-1, korr->covenantIndex, 31, 40})
        korr->changeRelationBy(index, 10.0f, true, nullptr, 1);
    EXPECT_FLOAT_EQ(korr->getRelation(rival->covenantIndex), before);
    korr->setTreaty(home->covenantIndex, CovenantTreaty::Peace);
    // 10 x 1.2 x 0.5 = 6, on top of the 50 at which the relation stands without being set in this
    // test.
    korr->changeRelationBy(home->covenantIndex, 10.0f, true, nullptr, 12);
    EXPECT_FLOAT_EQ(korr->getRelation(home->covenantIndex), 56.0f) << "an unknown cause is applied but not booked";
}

// A player's side that keeps what the covenants tell it.
class ListeningSide : public PlayerCovenant
{
public:
    // Keeps each text with its amount, so a test can check what was told and also that nothing was
    // told.
    void printRelationChange(Covenant* /*by*/, float amount, const std::string& text) override
    {
        told.emplace_back(text, amount);
    }
    std::vector<std::pair<std::string, float>> told;
};

// Korr and Rival share a definition whose draws are single values; Drask looks on; the player's
// side has no definition, so its multipliers are 1.
class ActorCovenantReactionsTest : public testing_support::EntityFixture
{
protected:
    // Min and Max are equal for each drawn change, so a draw has one possible result and the tests
    // can expect exact numbers whatever state the generator is in.
    ActorCovenantReactionsTest()
    {
        define("Korr\n{\n\tType Covenant\n\tName Korr\n\tPositiveRelationMultAverage 1\n"
               "\tNegativeRelationMultAverage 1\n"
               "\tRelationChangeMinRaidStart -4\n\tRelationChangeMaxRaidStart -4\n"
               "\tRelationChangeMinWarStart -5\n\tRelationChangeMaxWarStart -5\n"
               "\tRelationChangeMinStartedPositiveRumor 3\n\tRelationChangeMaxStartedPositiveRumor 3\n"
               "\tRelationChangeMinStartedNegativeRumor -6\n\tRelationChangeMaxStartedNegativeRumor -6\n"
               "\tRelationChangeMinStartedPropaganda -7\n\tRelationChangeMaxStartedPropaganda -7\n"
               "\tRelationChangeMinStartedEspionage -8\n\tRelationChangeMaxStartedEspionage -8\n"
               "\tRelationChangeMinStartedSabotage -9\n\tRelationChangeMaxStartedSabotage -9\n"
               "\tRelationChangeCancelledTreatyAlliance -20\n\tCancelledTreatyMultiplierNotMe 0.25\n"
               "\tNaturalHateMultCancelledTreaty 2\n\tRelationChangeCancelledTradeRouteSmall -12\n"
               "\tCancelledTradeRouteMultiplierNotMe 0.5\n\tAgreementWarMaxRelation 30\n"
               "\tRelationForAlliance 80\n\tRelationChangeEqualTrade 2\n\tTradeFactorRelation 0.01\n"
               "\tRelationChangeMinDemand -8\n\tRelationChangeMaxDemand -8\n"
               "\tRelationChangeDemandAcceptedMult 2\n"
               "\tRelationChangeMinKilledEnemy 6\n\tRelationChangeMaxKilledEnemy 6\n"
               "\tRelationChangeMinKilledOurMember -10\n\tRelationChangeMaxKilledOurMember -10\n"
               "\tSharedAdventureJealousMinRelation 40\n\tRelationChangeSharedAdventureJealous -10\n"
               "\tDestroyBonusIfRaiding 3\n\tMaxRelationAboveMinNeeded 100\n}\n");
        settings.buildCovenantDefinitionRegistry();
        for (ActorCovenant* covenant : {korr, rival, drask})
        {
            covenant->setDefinitionByName("Korr");
            covenant->difficulty = CovenantDifficultyLevel::Average;
        }
        game->addCovenant(korr);
        game->addCovenant(side);
        game->addCovenant(rival);
        game->addCovenant(drask);
        // The loops visit ordered pairs, so each side gets its own treaty entry and its own
        // relation of 50. The two directions are separate values, and many tests move just one of
        // them.
        for (Covenant* a : game->getCovenants())
            for (Covenant* b : game->getCovenants())
                if (a != b)
                {
                    a->setTreatyAt(b->covenantIndex, CovenantTreaty::Peace, game->clock, true);
                    a->setRelation(b->covenantIndex, 50.0f);
                }
    }

    // An entity of the covenant.
    Entity* memberOf(const Covenant* covenant)
    {
        Entity* entity = spawn(0, 10.0f, 10.0f);
        // A null covenant gives -1, an entity of no covenant, which the grievance test uses as a
        // monster.
        entity->covenantIndex = covenant ? covenant->covenantIndex : -1;
        return entity;
    }
    float toward(ActorCovenant* from, const Covenant* to) { return from->getRelation(to->covenantIndex); }

    ActorCovenant* korr = new ActorCovenant();
    ListeningSide* side = new ListeningSide();
    ActorCovenant* rival = new ActorCovenant();
    ActorCovenant* drask = new ActorCovenant();
};

TEST_F(ActorCovenantReactionsTest, SimpleReactionsDrawTheirAmountBookItAndTellTheOtherSide)
{
    const struct
    {
        const char* what;
        std::function<void(ActorCovenant&, Covenant&)> react;
        float after; // from 50
        // -1 matches no cause in the loop below, so such a case expects all bookings to stay at 0.
        int32_t cause;
        const char* text; // told to the side, or none
    } cases[] = {
        {"raided", [](ActorCovenant& k, Covenant& s) { k.onRaided(s.covenantIndex); }, 46.0f, 9, nullptr},
        {"positive rumour", [](ActorCovenant& k, Covenant& s) { k.onRumor(&s, true); }, 53.0f, 5,
         "$$RelationChangeStartedRumor$$"},
        {"negative rumour", [](ActorCovenant& k, Covenant& s) { k.onRumor(&s, false); }, 44.0f, 5,
         "$$RelationChangeStartedRumor$$"},
        {"propaganda", [](ActorCovenant& k, Covenant& s) { k.onPropaganda(&s); }, 43.0f, 5,
         "$$RelationChangeStartedPropaganda$$"},
        {"espionage", [](ActorCovenant& k, Covenant& s) { k.onEspionage(&s); }, 42.0f, 5,
         "$$RelationChangeEspionage$$"},
        {"sabotage", [](ActorCovenant& k, Covenant& s) { k.onSabotage(&s); }, 41.0f, 5, "$$RelationChangeSabotage$$"},
        {"a treaty now at war",
         [](ActorCovenant& k, Covenant& s) {
             // The treaty has to be in place first, as onTreatyChanged gets just the index and
             // looks the treaty up. Treaties are not reset between cases; these two come last, so
             // the earlier ones all run at Peace.
             k.setTreatyAt(s.covenantIndex, CovenantTreaty::War, TimeSpan(), true);
             k.onTreatyChanged(s.covenantIndex);
         },
         45.0f, 4, nullptr},
        {"a treaty changed to anything else",
         [](ActorCovenant& k, Covenant& s) {
             k.setTreatyAt(s.covenantIndex, CovenantTreaty::Alliance, TimeSpan(), true);
             k.onTreatyChanged(s.covenantIndex);
         },
         50.0f, -1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        korr->setRelation(side->covenantIndex, 50.0f);
        korr->relationCauses.fill(0.0f);
        side->told.clear();
        c.react(*korr, *side);
        EXPECT_FLOAT_EQ(toward(korr, side), c.after);
        for (int32_t cause = 0; cause < ActorCovenant::RelationCauseCount; ++cause)
            EXPECT_FLOAT_EQ(korr->relationCauses[static_cast<size_t>(cause)], cause == c.cause ? c.after - 50.0f : 0.0f)
                << cause;
        // An ASSERT, because told[0] below needs an entry to exist.
        ASSERT_EQ(side->told.size(), c.text ? 1u : 0u);
        if (c.text)
        {
            EXPECT_EQ(side->told[0].first, c.text);
            EXPECT_FLOAT_EQ(side->told[0].second, c.after - 50.0f);
        }
    }
    korr->onRumor(nullptr, true);
    EXPECT_FLOAT_EQ(toward(korr, side), 50.0f) << "a rumour without a culprit changes nothing";
}

TEST_F(ActorCovenantReactionsTest, AWarCapsBothRelationsAndTheAttackedSideLowerAndEndsItsOffer)
{
    korr->setRelation(rival->covenantIndex, 80.0f);
    rival->setRelation(korr->covenantIndex, 80.0f);
    korr->pendingOfferAt(rival->covenantIndex)->items.push_back(TradeOfferItem{0, 6, 10});

    // Goes through the game, unlike the direct calls in the test above, because one declaration
    // has to reach both sides. Rival, the first argument, is the declarer.
    game->setCovenantRelation(rival->covenantIndex, korr->covenantIndex, CovenantTreaty::War, false, nullptr);
    // Both: 80 - 5 for the treaty; the declarer is capped at 30, the attacked at 30 - 5.
    EXPECT_FLOAT_EQ(toward(rival, korr), 30.0f);
    EXPECT_FLOAT_EQ(toward(korr, rival), 25.0f);
    EXPECT_TRUE(korr->pendingOfferAt(rival->covenantIndex)->items.empty());

    // Below the cap only the treaty's draw counts.
    game->setCovenantRelation(drask->covenantIndex, korr->covenantIndex, CovenantTreaty::War, false, nullptr);
    EXPECT_FLOAT_EQ(toward(korr, drask), 25.0f) << "50 - 5, capped at 25";
    EXPECT_FLOAT_EQ(toward(drask, korr), 30.0f) << "50 - 5, capped at 30";
}

TEST_F(ActorCovenantReactionsTest, BreakingAnAllianceIsResentedAndPeaceEndsTheRaidBelowTheThreshold)
{
    game->setCovenantRelation(korr->covenantIndex, rival->covenantIndex, CovenantTreaty::Alliance, true, nullptr);
    // Set after the alliance is made, so that anything the new treaty does to the relations cannot
    // disturb the numbers below.
    korr->setRelation(rival->covenantIndex, 95.0f);
    rival->setRelation(korr->covenantIndex, 95.0f);
    korr->raidTarget = rival->covenantIndex;
    // Doubled by NaturalHateMultCancelledTreaty when the alliance breaks: 1.5 x 2 = 3.
    rival->opinionOf(korr->covenantIndex)->naturalHate = 1.5f;

    // One call, three outcomes by role. The victim falls from 95 by the full 20, Drask from 50 by
    // a quarter of it, and the breaker, korr, is not charged the 20 but set to 80 - 1 = 79.
    game->setCovenantRelation(korr->covenantIndex, rival->covenantIndex, CovenantTreaty::Peace, true, nullptr);
    EXPECT_FLOAT_EQ(toward(rival, korr), 75.0f) << "the victim: the full -20";
    EXPECT_FLOAT_EQ(rival->opinionOf(korr->covenantIndex)->naturalHate, 3.0f);
    EXPECT_FLOAT_EQ(toward(drask, korr), 45.0f) << "a bystander: -20 x 0.25";
    EXPECT_FLOAT_EQ(toward(korr, rival), 79.0f) << "the breaker falls below the alliance's 80";
    EXPECT_EQ(korr->raidTarget, -1);
}

TEST_F(ActorCovenantReactionsTest, ACancelledRouteIsResentedInFullByItsVictimAndInPartByOthers)
{
    game->setTradeRoute(korr, rival, TradeRoute::Small, true);
    // Setting None over an existing route is what cancels it, and korr, the first argument, takes
    // the blame. The victim goes to 50 - 12 = 38, the bystander to 50 - 12 x 0.5 = 44.
    game->setTradeRoute(korr, rival, TradeRoute::None, true);
    EXPECT_FLOAT_EQ(toward(rival, korr), 38.0f);
    EXPECT_FLOAT_EQ(toward(drask, korr), 44.0f);
    EXPECT_FLOAT_EQ(toward(korr, rival), 50.0f) << "the breaker";
}

TEST_F(ActorCovenantReactionsTest, ATradeMovesTheRelationByItsNetResultAndDemandsByTheirOwnRule)
{
    // Trade factor 0.01 x 50 = 0.5; nothing is valued yet, so n = 0.5 x 2 = 1.
    constexpr int32_t Trade = 0;
    constexpr int32_t Demand = 1;
    constexpr int32_t Gift = 2;
    const struct
    {
        int32_t kind;
        // 0 is the side that made the offer and 1 the side that took it, so one deal can please
        // the first and anger the second.
        int32_t side;
        float after;
        // A rise is booked under 1 and a fall under 4. Giving in to a demand comes to -8 + 1 = -7,
        // hence 4 and a relation of 43.
        int32_t cause;
    } cases[] = {
        {Trade, 0, 53.0f, 1},  // n + 2
        {Trade, 1, 53.0f, 1},  //
        {Demand, 0, 56.0f, 1}, // its demand was met: (n + 2) x 2
        {Demand, 1, 43.0f, 4}, // it gave in: -8 + n, below 0
        {Gift, 0, 50.0f, -1},  // the giver
        {Gift, 1, 53.0f, 1},   // the receiver
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " side " << c.side);
        korr->setRelation(side->covenantIndex, 50.0f);
        // Has to follow the reset to 50, since the trade factor is worked out from the relation:
        // the 56 left by one case would give 0.56 instead of 0.5.
        korr->updateTradeAndDemandFactors(side->covenantIndex);
        korr->relationCauses.fill(0.0f);
        side->told.clear();
        TradeOffer offer;
        offer.offerKind = c.kind;
        korr->onTradeDone(offer, c.side, side, nullptr);
        EXPECT_FLOAT_EQ(toward(korr, side), c.after);
        for (int32_t cause = 0; cause < ActorCovenant::RelationCauseCount; ++cause)
            EXPECT_FLOAT_EQ(korr->relationCauses[static_cast<size_t>(cause)], cause == c.cause ? c.after - 50.0f : 0.0f)
                << cause;
        if (c.cause >= 0)
        {
            ASSERT_EQ(side->told.size(), 1u);
            EXPECT_EQ(side->told[0].first, "$$RelationChangeTrade$$");
        }
    }
}

TEST_F(ActorCovenantReactionsTest, KillsOfItsEnemiesPleaseAndLossesToAPlayerAnger)
{
    // Written straight into korr's own entry, so no reaction to a war runs and korr's relation to
    // rival is still 50 when it is checked below. A war declared through the game would cut it.
    korr->setTreatyAt(rival->covenantIndex, CovenantTreaty::War, game->clock, true);
    // The one killed comes first and the killer second.
    game->onCovenantMemberKilled(memberOf(rival), memberOf(side));
    EXPECT_FLOAT_EQ(toward(korr, side), 56.0f) << "an enemy killed: +6 shared by no members";
    EXPECT_FLOAT_EQ(korr->relationCauses[3], 6.0f);
    ASSERT_EQ(side->told.size(), 1u);
    EXPECT_EQ(side->told[0].first, "$$RelationChangeEnemyKill$$");

    // 56 - 10 = 46. The same killer now meets the opposite reaction because the dead belonged to
    // korr, and it is booked under 9, the cause that being raided uses too.
    game->onCovenantMemberKilled(memberOf(korr), memberOf(side));
    EXPECT_FLOAT_EQ(toward(korr, side), 46.0f) << "its own lost to the player: -10";
    EXPECT_FLOAT_EQ(korr->relationCauses[9], -10.0f);

    game->onCovenantMemberKilled(memberOf(korr), memberOf(rival));
    EXPECT_FLOAT_EQ(toward(korr, rival), 50.0f) << "a loss to a computer covenant is a grievance, no relation";
    game->onCovenantMemberKilled(memberOf(drask), memberOf(side));
    EXPECT_FLOAT_EQ(toward(korr, side), 46.0f) << "the kill of a covenant it is not at war with";
}

TEST_F(ActorCovenantReactionsTest, GrievancesNameTheMainEnemyWeightedByRaids)
{
    Entity* guard = memberOf(korr);
    // The amount adds to the grievance against the attacker's covenant: 30 for rival, then 20 for
    // side. The 10 from an attacker of no covenant goes to the monsters, which
    // getGrievance(nullptr) reads.
    korr->onMemberAttacked(guard, memberOf(rival), 30, false);
    korr->onMemberAttacked(guard, memberOf(side), 20, false);
    korr->onMemberAttacked(guard, memberOf(nullptr), 10, false);
    // If the victim's covenant were not checked, rival would stand at 129 instead of 30.
    korr->onMemberAttacked(memberOf(drask), memberOf(rival), 99, false); // not its member
    EXPECT_FLOAT_EQ(korr->getGrievance(rival), 30.0f);
    EXPECT_FLOAT_EQ(korr->getGrievance(nullptr), 10.0f);
    EXPECT_EQ(korr->getMainEnemy(), rival);

    // Drask raids it: 15 x 3 outweighs 30.
    korr->opinionOf(drask->covenantIndex)->grievance = 15.0f;
    // The weight hangs on the other side's raidTarget: once it points at korr, drask's 15 counts
    // as 45 through DestroyBonusIfRaiding.
    drask->raidTarget = korr->covenantIndex;
    EXPECT_EQ(korr->getMainEnemy(), drask);

    // Lifts side past the strongest enemy's weighted 45, not its raw 15: 1.1 x 45 + 1 = 50.5, in
    // place of the 20 it had.
    korr->makeMainEnemy(side->covenantIndex);
    EXPECT_FLOAT_EQ(korr->getGrievance(side), 1.1f * 45.0f + 1.0f);
    EXPECT_EQ(korr->getMainEnemy(), side);

    // Monsters compete on the same scale: 60 beats 50.5, and null is the answer that stands for
    // them.
    korr->monsterGrievance = 60.0f;
    EXPECT_EQ(korr->getMainEnemy(), nullptr) << "monsters trouble it more";
}

TEST_F(ActorCovenantReactionsTest, AnotherPairsSharedSuccessMakesItJealousOfTheOneItLikesLess)
{
    // Below the SharedAdventureJealousMinRelation of 40, so korr begrudges rival its success. The
    // cost falls on the partner: (1 - 20 / 40) x -10 = -5 takes drask from 50 to 45.
    korr->setRelation(rival->covenantIndex, 20.0f);
    korr->onSharedAdventureSuccess(rival, drask);
    // 20 is half of 40: (1 - 0.5) x -10 toward the partner Drask; Drask at 45 is liked enough.
    EXPECT_FLOAT_EQ(toward(korr, drask), 45.0f);
    // Rival pays nothing, because its partner drask is above 40; the dislike of one partner is
    // charged to the other.
    EXPECT_FLOAT_EQ(toward(korr, rival), 20.0f);
    // Korr is one of the two partners here, so there is nobody to be jealous of and drask stays at
    // 45.
    korr->onSharedAdventureSuccess(korr, drask);
    EXPECT_FLOAT_EQ(toward(korr, drask), 45.0f) << "its own success";
}
} // namespace
