// What each kind of offer item is worth to a computer covenant, in each of the three views, on a
// fixture whose diplomacy factors differ on both sides (a shortfall is weighed by 1/64 and a
// surplus by 64) so that a factor taken from the wrong side or the wrong view shows. The values
// are worked out by hand from the valuation rules.
#include "server/covenants/ActorCovenant.h"
#include "server/objects/Item.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

namespace
{
const char* const valuationDefinitions = R"(
Korr
{
	Type					Covenant
	Name					Korr
	RelationForPeaceTreatyAverage		30
	RelationForNonAggresionPact		60
	RelationForMutualProtectionPact		70
	RelationForAlliance			80
	MaxRelationAboveMinNeeded		100
	RelationChangeCancelledTreatyNonAggressionPact	-10
	RelationChangeCancelledTreatyMutualProtectionPact	-15
	RelationChangeCancelledTreatyAlliance	-20
	RelationChangeMinSignedPeaceTreaty	7
	RelationChangeMaxSignedPeaceTreaty	7
	RelationChangeMinSignedNonAggressionPact	3
	RelationChangeMaxSignedNonAggressionPact	3
	RelationChangeMinSignedAlliance		9
	RelationChangeMaxSignedAlliance		9
	RelationChangeTradeRouteStartSmall	4
	RelationChangeTradeRouteVariance	0
	RelationForTradeRouteSmall		55
	RelationChangeCancelledTradeRouteSmall	-6
	CrystalsPercentNeededForTradeRoute	1
	RelationForAdventure			45
	RelationChangeMultTheirInfluence	10
	RelationChangeMultMyInfluence		20
	RelationChangeInfluenceMaxPerTrade	3
	RelationChangeMultTheirCrystals		10
	RelationChangeMultMyCrystals		30
	RelationChangeCrystalsMaxPerTrade	100
	MinComparisionCrystals			1000
	RelationChangePersistentTradeMult	2
	MinComparisionGold			100
	AgreementBonusMinRelation		30
	AgreementBonusMult			0.1
	RelationForAgreementPeace		10
	AgreementPeaceMult			0.5
	AgreementPeaceMultPlayer		5
	RelationForAgreementWar			20
	AgreementWarMult			0.5
	RelationStartRaidAverage		25
	RelationForAgreementBreakTreaty		40
	AgreementBreakTreatyMultNonAggressionPact	3
	ContactValueBase			50
	ContactValuePerLevel			10
	ContactValueNumCovenantAlreadyKnowMult	0.5
}
Plain
{
	Type		Covenant
	Name		Plain
}
Widget
{
	Type		Item
}
)";

namespace Kind = TradeOfferKind;

class OfferValuationTest : public testing_support::EntityFixture
{
protected:
    OfferValuationTest()
    {
        define(valuationDefinitions);
        settings.buildCovenantDefinitionRegistry();
        settings.useInfluence = true;
        settings.useCrystalsAsGold = true;
        settings.genericValueChunkPercent = 0.1f;
        settings.minSellPercent = settings.maxSellPercent = 0.5f;
        settings.minSellPercentPrice = 0;
        settings.tradeAdditionPercent = 0.2f;
        // A small route starts 10 down and pays that back over an hour, counted every minute:
        // it costs 1 before it pays.
        settings.tradeRoutes[TradeRoute::Small] = {true, -10.0f, 0.0f, 3600.0f};
        settings.taxPeriod = 60.0f;
        for (ActorCovenant* covenant : {korr, vash, third, witness, stranger})
        {
            game->addCovenant(covenant);
            covenant->setDefinitionByName(covenant == korr ? "Korr" : "Plain");
            covenant->difficulty = CovenantDifficultyLevel::Average;
        }
        // Diplomacy factors: a shortfall toward Vash weighs 1/2/4 x 0.5 x 0.25 = 1/64, a
        // surplus 64; toward the third covenant (factors 1) 1/4 and 4.
        korr->relicFactors[CovenantMultiplier::DiplomacyPositive] = 2.0f;
        korr->relicFactors[CovenantMultiplier::DiplomacyNegative] = 0.5f;
        vash->relicFactors[CovenantMultiplier::DiplomacyPositive] = 4.0f;
        vash->relicFactors[CovenantMultiplier::DiplomacyNegative] = 0.25f;
        meet(korr, vash, CovenantTreaty::Peace);
        meet(korr, third, CovenantTreaty::War);
        meet(vash, third, CovenantTreaty::NonAggressionPact);
        meet(witness, third, CovenantTreaty::Peace);
        meet(witness, stranger, CovenantTreaty::Peace);
        meet(vash, stranger, CovenantTreaty::Peace);
        korr->setRelation(third->covenantIndex, 14.0f);
        korr->influence.addCapped(InfluenceTally::World, 1000, 1 << 30);
        korr->stats.set(CovenantStat::Money, 5);
        game->gameStarted = true;
    }

    static void meet(Covenant* a, Covenant* b, int32_t treaty)
    {
        a->setTreatyAt(b->covenantIndex, treaty, TimeSpan(), true);
        b->setTreatyAt(a->covenantIndex, treaty, TimeSpan(), true);
    }

    Item* stash(ActorCovenant* holder, int32_t place)
    {
        holder->inventory->setGroupSize(ActorCovenant::StashGroup, 4);
        auto* item = new Item();
        item->setEntry(entry("Widget"));
        item->cachedValue = 200;
        holder->inventory->addItem(ActorCovenant::StashGroup, place, item, 0, true);
        return item;
    }

    int32_t promise(const Covenant* about, int32_t action) const { return (about->covenantIndex << 16) | action; }

    ActorCovenant* korr = new ActorCovenant();
    ActorCovenant* vash = new ActorCovenant();
    ActorCovenant* third = new ActorCovenant();
    ActorCovenant* witness = new ActorCovenant();
    ActorCovenant* stranger = new ActorCovenant();
};

struct Row
{
    const char* what;
    int32_t kind, side, amount, view;
    float relation; // Korr's relation toward Vash
    float expected;
};

void expectRows(const ActorCovenant* korr, const Covenant* vash, std::initializer_list<Row> rows)
{
    for (const Row& row : rows)
    {
        const_cast<ActorCovenant*>(korr)->setRelation(vash->covenantIndex, row.relation);
        const TradeOfferItem item{row.side, row.kind, row.amount};
        EXPECT_NEAR(korr->rateOfferItem(0, item, vash, row.view), row.expected, 1e-4f) << row.what;
    }
}

TEST_F(OfferValuationTest, TreatiesPeaceRoutesAndAdventuresInEachView)
{
    // War below 30; pacts need 60, 70 and 80; a small route 55; an adventure 45.
    expectRows(korr, vash,
               {
                   {"peace, view 0, above the war threshold", Kind::Peace, 0, 0, 0, 40.0f, 0.0f},
                   {"peace, view 0, 16 below it", Kind::Peace, 0, 0, 0, 14.0f, -16.0f / 64.0f},
                   {"peace, view 1: the signing's change", Kind::Peace, 0, 0, 1, 40.0f, 7.0f},
                   {"peace, view 2, 16 below", Kind::Peace, 0, 0, 2, 14.0f, 16.0f * 64.0f},
                   {"peace, view 2, 10 above", Kind::Peace, 0, 0, 2, 40.0f, -10.0f * 64.0f},
                   {"peace, another view: the raw difference", Kind::Peace, 0, 0, 3, 40.0f, 10.0f},
                   {"non-aggression, view 0, 20 short", Kind::NonAggressionPact, 0, 0, 0, 40.0f, -20.0f / 64.0f},
                   {"non-aggression, view 0, reached", Kind::NonAggressionPact, 0, 0, 0, 60.0f, 0.0f},
                   {"non-aggression, view 1", Kind::NonAggressionPact, 0, 0, 1, 40.0f, 3.0f},
                   {"non-aggression, view 2: breaking it and the way up", Kind::NonAggressionPact, 0, 0, 2, 40.0f,
                    (-10.0f + 20.0f) * 64.0f},
                   {"non-aggression, another view", Kind::NonAggressionPact, 0, 0, 3, 40.0f, 0.0f},
                   {"mutual protection, view 0", Kind::MutualProtectionPact, 0, 0, 0, 40.0f, -30.0f / 64.0f},
                   {"mutual protection, view 1: the non-aggression change", Kind::MutualProtectionPact, 0, 0, 1, 40.0f,
                    3.0f},
                   {"mutual protection, view 2", Kind::MutualProtectionPact, 0, 0, 2, 40.0f, (-15.0f + 30.0f) * 64.0f},
                   {"alliance, view 0", Kind::Alliance, 0, 0, 0, 40.0f, -40.0f / 64.0f},
                   {"alliance, view 1", Kind::Alliance, 0, 0, 1, 40.0f, 9.0f},
                   {"alliance, view 2", Kind::Alliance, 0, 0, 2, 40.0f, (-20.0f + 40.0f) * 64.0f},
                   {"small route, view 0, affordable and 15 short", Kind::TradeRoute, 0, TradeRoute::Small, 0, 40.0f,
                    -15.0f},
                   {"small route, view 0, reached", Kind::TradeRoute, 0, TradeRoute::Small, 0, 60.0f, 0.0f},
                   {"small route, view 1", Kind::TradeRoute, 0, TradeRoute::Small, 1, 40.0f, 4.0f},
                   {"small route, view 2", Kind::TradeRoute, 0, TradeRoute::Small, 2, 40.0f, -6.0f + 15.0f},
                   {"small route, another view", Kind::TradeRoute, 0, TradeRoute::Small, 3, 40.0f, 0.0f},
                   {"a route size beyond the list", Kind::TradeRoute, 0, TradeRoute::Count, 2, 40.0f, 0.0f},
                   {"adventure, view 0, 5 short", Kind::SharedAdventure, 0, 0, 0, 40.0f, -5.0f},
                   {"adventure, view 0, reached", Kind::SharedAdventure, 0, 0, 0, 50.0f, 0.0f},
                   {"adventure, view 1", Kind::SharedAdventure, 0, 0, 1, 40.0f, 0.0f},
                   {"adventure, view 2", Kind::SharedAdventure, 0, 0, 2, 40.0f, 0.0f},
               });
    // A route it cannot afford: a start cost of 1 against no money.
    korr->stats.set(CovenantStat::Money, 0);
    expectRows(korr, vash, {{"small route, unaffordable", Kind::TradeRoute, 0, TradeRoute::Small, 0, 60.0f, -100.0f}});
}

TEST_F(OfferValuationTest, CurrenciesAndGoodsCountWhetherTheyAreGivenOrReceived)
{
    // Influence: 1000 held, each tenth more worth 1 (10 x 0.1) received or 2 given; a large gift
    // stops at the cap of 3. Crystals: 5 held, against the floor of 1000. Gold: 5 held, against
    // the floor of 100, 2 per 100.
    Item* own = stash(korr, 3);
    stash(vash, 1);
    ASSERT_EQ(Game::itemWorth(own), 200);
    expectRows(korr, vash,
               {
                   {"influence received", Kind::Influence, 1, 100, 0, 40.0f, 1.0f},
                   {"influence given", Kind::Influence, 0, 100, 0, 40.0f, -2.0f},
                   {"influence received, capped", Kind::Influence, 1, 5000, 0, 40.0f, 3.0f},
                   {"crystals received", Kind::Crystals, 1, 100, 0, 40.0f, 1.0f},
                   {"crystals given", Kind::Crystals, 0, 100, 0, 40.0f, -3.0f},
                   {"gold received", Kind::Gold, 1, 50, 0, 40.0f, 1.0f},
                   {"gold given", Kind::Gold, 0, 50, 0, 40.0f, -1.0f},
                   // Its own stash item as a trade good: the sale half and a quarter of the trade
                   // addition (it is the cheapest of four places): 0.55 x 200 = 110 gold.
                   {"own stash place 3 given", Kind::Item, 0, 3 * 65536 + 15, 1, 40.0f, -2.2f},
                   // The other's item, as gear nobody here needs: half of 200.
                   {"the other's place 1 received", Kind::Item, 1, 1 * 65536 + 15, 1, 40.0f, 2.0f},
                   {"an empty place", Kind::Item, 0, 2 * 65536 + 15, 1, 40.0f, 0.0f},
                   // Contacts: 50 at level 1, halved for the one other covenant that already
                   // knows them (the two sides are not counted): 25 gold.
                   {"a contact given", Kind::Contact, 0, third->covenantIndex, 0, 40.0f, -0.5f},
                   {"a contact received", Kind::Contact, 1, stranger->covenantIndex, 0, 40.0f, 0.5f},
                   {"a contact it has", Kind::Contact, 1, third->covenantIndex, 0, 40.0f, 0.0f},
                   {"no such covenant", Kind::Contact, 1, 30, 0, 40.0f, 0.0f},
                   {"a gate of no level", Kind::JumpGate, 1, -1, 0, 40.0f, 0.0f},
                   {"planet knowledge of no quest", Kind::PlanetKnowledge, 1, 999, 0, 40.0f, 0.0f},
                   {"technology knowledge of no quest", Kind::TechnologyKnowledge, 1, 999, 0, 40.0f, 0.0f},
                   {"an unknown kind", 16, 1, 100, 0, 40.0f, 0.0f},
               });

    // The gain and the cost of an offer stay apart.
    TradeOffer offer;
    offer.getItems().push_back({1, Kind::Gold, 50});
    offer.getItems().push_back({0, Kind::Influence, 100});
    float gain = 0.0f;
    float cost = 0.0f;
    korr->rateOffer(offer, vash, 0, 0, gain, cost);
    EXPECT_NEAR(gain, 1.0f, 1e-5f);
    EXPECT_NEAR(cost, 2.0f, 1e-5f);
}

TEST_F(OfferValuationTest, PromisesAboutAThirdCovenant)
{
    // Korr stands at 14 toward the third covenant and is at war with it; Vash has a
    // non-aggression pact with it. The agreement bonus toward Vash at 40 is 1.
    expectRows(korr, vash,
               {
                   // Its own peace with the third: 16 below war, weighed 1/4, less the bonus.
                   {"peace promised by it", Kind::CovenantAction, 0, promise(third, CovenantTreaty::Peace), 0, 40.0f,
                    -16.0f / 4.0f + 1.0f},
                   {"peace promised to it", Kind::CovenantAction, 1, promise(third, CovenantTreaty::Peace), 0, 40.0f,
                    (14.0f - 10.0f) * 0.5f},
                   {"war on an enemy", Kind::CovenantAction, 1, promise(third, CovenantTreaty::War), 0, 40.0f,
                    (20.0f - 14.0f) * 0.5f},
                   {"war in view 1", Kind::CovenantAction, 1, promise(third, CovenantTreaty::War), 1, 40.0f, 0.0f},
                   {"a raid", Kind::CovenantAction, 1, promise(third, CovenantTreaty::Raid), 0, 40.0f, 25.0f - 14.0f},
                   // Vash breaks its pact: 10 x (40 - 14) / (100 - 40) x 3.
                   {"a pact broken", Kind::CovenantAction, 1, promise(third, CovenantTreaty::BreakTreaty), 0, 40.0f,
                    10.0f * 26.0f / 60.0f * 3.0f},
                   {"an action with no rule", Kind::CovenantAction, 1, promise(third, CovenantTreaty::Ceasefire), 0,
                    40.0f, 0.0f},
                   {"about no covenant", Kind::CovenantAction, 1, (30 << 16) | CovenantTreaty::Peace, 0, 40.0f, 0.0f},
               });
    // A war on a covenant it is at peace with, 10 above war, costs it that peace seen from the
    // other side (surplus 4 x -10), less the bonus.
    meet(korr, third, CovenantTreaty::Peace);
    korr->setRelation(third->covenantIndex, 40.0f);
    expectRows(korr, vash,
               {{"war on a covenant at peace", Kind::CovenantAction, 1, promise(third, CovenantTreaty::War), 0, 40.0f,
                 -40.0f + 1.0f}});
}
}
