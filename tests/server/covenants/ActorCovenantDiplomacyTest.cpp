// A computer covenant's diplomacy on a small fixture: the diminishing-returns curve, the raid
// decision with its slow start, the raid party and the decision to stop, an offer answered,
// repeated and expired on a fake clock, an answer that does not match the pending offer, the
// stash's packed places, its sales and an item's rating, the spy cascade that stops at its first
// success, and traits chosen from too few.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/objects/Item.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
TEST(DiminishingValueTest, EachChunkOfTheHoldingsIsWorthTheSame)
{
    struct Case
    {
        int64_t minBase, base, amount;
        float mult, cap, step, expected;
    };
    const Case cases[] = {
        {0, 500, 250, 5.0f, 100.0f, 0.2f, 2.0f + 5.0f * 30.0f / 720.0f}, // chunks 100, 120, then 30 of 720
        {0, 1000, 100, 10.0f, 100.0f, 0.1f, 1.0f},
        {0, 1000, 210, 10.0f, 100.0f, 0.1f, 2.0f},
        {0, 1000, 150, 10.0f, 100.0f, 0.1f, 1.0f + 10.0f * 50.0f / 1100.0f},
        {0, 0, 150, 10.0f, 100.0f, 0.1f, 0.0f},           // nothing held, no floor
        {1000, 10, 100, 10.0f, 100.0f, 0.1f, 1.0f},        // the floor stands for the holdings
        {0, 1000, 210, 10.0f, 1.5f, 0.1f, 1.5f},           // capped
        {0, 5, 3, 10.0f, 100.0f, 0.01f, 3.0f * 10.0f * 0.01f}, // chunks of 0 become 1 and end
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Covenant::diminishingValue(c.minBase, c.base, c.amount, c.mult, c.cap, c.step), c.expected, 1e-4f)
            << c.base << " " << c.amount;
}

TEST(GuardUpgradeTest, ASlightlyBetterGuardIsBoughtOnlyByTheRich)
{
    struct Case
    {
        int64_t oldValue, newValue, sale, money, room, upkeep;
        bool expected;
        const char* why;
    };
    // "MinGuardBoost" 1.2, "IgnoreMinGuardBoostMult" 3.
    const Case cases[] = {
        {100, 130, 100, 200, 10, 5, true, "30% above the sale"},
        {100, 110, 100, 200, 10, 5, false, "10% above the sale, 330 beyond the money"},
        {100, 110, 100, 400, 10, 5, true, "10% above the sale, the money covers 3 x 110"},
        {100, 90, 50, 1000, 10, 5, false, "worth less than the old one"},
        {100, 300, 50, 200, 10, 5, false, "sale and money do not reach the price"},
        {100, 300, 50, 1000, 4, 5, false, "the upkeep does not fit"},
        {0, 50, 0, 0, 10, 5, false, "an empty place, no money"},
        {0, 50, 0, 50, 10, 0, true, "an empty place: no sale to be slightly above"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActorCovenant::isGuardUpgrade(c.oldValue, c.newValue, c.sale, c.money, c.room, c.upkeep, 1.2f, 3.0f),
                  c.expected)
            << c.why;
}

// A covenant that keeps what it is told of offers instead of answering them.
class ActorCovenantDiplomacyListener : public ActorCovenant
{
public:
    void receiveOffer(Covenant*, const TradeOffer& offer, Player*) override
    {
        if (!offer.getItems().empty())
            ++received;
    }
    void notifyOfferResult(Covenant*, int32_t response) override { results.push_back(response); }
    void onOfferExpired(Covenant*) override { ++expired; }
    int32_t received = 0;
    int32_t expired = 0;
    std::vector<int32_t> results;
};

class ActorCovenantDiplomacyTest : public testing_support::EntityFixture
{
protected:
    ActorCovenantDiplomacyTest()
    {
        // War below 30 at Average; a raid value of (30 - relation) / 100 x 10 + 1.
        define("Korr\n{\n\tType Covenant\n\tName Korr\n\tRelationForPeaceTreatyAverage 30\n\tCanRaid 1\n"
               "\tRaidChanceMultBadRelations 10\n\tSlowStartTime 600\n\tRelationForNonAggresionPact 101\n"
               "\tRelationForMutualProtectionPact 101\n\tRelationForAlliance 101\n\tMaxRelationAboveMinNeeded 100\n"
               "\tSellPercent 0.5\n\tNumTraits 3\n\tTrait TraitA\n\tRelationChangeMultTheirInfluence 10\n"
               "\tRelationChangeMultMyInfluence 10\n\tRelationChangeInfluenceMaxPerTrade 1000\n"
               "\tGiftMinPercent 0.25\n\tGiftMaxPercent 0.25\n\tGiftChanceCrystals 1\n\tDemandMinPercent 0.5\n"
               "\tDemandMaxPercent 0.5\n\tDemandChanceCrystals 1\n}\n"
               "TraitA\n{\n\tType CovenantTrait\n\tName A\n}\nTraitB\n{\n\tType CovenantTrait\n\tName B\n"
               "\tConflictingTrait TraitA\n}\n"
               "Coins\n{\n\tType Money\n\tMaxStack 1000\n}\nWidget\n{\n\tType Item\n}\n"
               "Spy\n{\n\tType Covenant\n\tName Spy\n\tInfluenceRumorChanceStartX 0\n\tInfluenceRumorChanceStartY 100\n"
               "\tInfluenceRumorChanceEndX 100\n\tInfluenceRumorChanceEndY 0\n}\n"
               // The stop-raid test's steps: lifestone levels, the lifestone difference, being
               // raided and the raid's length each move the value that stops the raid at 0.01.
               "Stopper\n{\n\tType Covenant\n\tName Stopper\n\tLifeStoneDangerLevel 0.25\n"
               "\tLifeStoneThreatenedLevel 0.5\n\tLifeStoneDamagedLevel 0.75\n"
               "\tStopRaidChanceChangeLifeStoneDanger -1\n\tStopRaidChanceChangeLifeStoneThreatened -0.5\n"
               "\tStopRaidChanceChangeLifeStoneDamaged -0.25\n\tWinningRaidLifeStoneDifference 0.2\n"
               "\tWinningRaidWellLifeStoneDifference 0.5\n\tStopRaidChanceChangeWinningRaid 0.5\n"
               "\tStopRaidChanceChangeWinningRaidWell 1\n\tStopRaidChanceChangeLosingRaid -0.5\n"
               "\tStopRaidChanceChangeLosingRaidBadly -0.8\n\tStopRaidChanceChangeBeingRaided -0.5\n"
               "\tMediumRaidTime 10\n\tLongRaidTime 30\n\tStopRaidChanceChangeMediumRaid -0.3\n"
               "\tStopRaidChanceChangeLongRaid -0.6\n}\n");
        settings.buildCovenantDefinitionRegistry();
        settings.buildCovenantTraitRegistry();
        for (ActorCovenant* covenant : {korr, vash})
        {
            game->addCovenant(covenant);
            covenant->setDefinitionByName("Korr");
            covenant->difficulty = CovenantDifficultyLevel::Average;
        }
        game->addCovenant(listener);
        listener->setDefinitionByName("Korr");
        for (Covenant* other : {static_cast<Covenant*>(vash), static_cast<Covenant*>(listener)})
        {
            korr->setTreatyAt(other->covenantIndex, CovenantTreaty::Peace, game->clock, true);
            other->setTreatyAt(korr->covenantIndex, CovenantTreaty::Peace, game->clock, true);
        }
        game->gameStarted = true;
    }

    // Member records, the first one the leader.
    void giveMembers(ActorCovenant* covenant, int32_t count)
    {
        covenant->members.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            covenant->members.push_back(std::make_unique<Recruit>());
            covenant->members.back()->leader = i == 0;
        }
    }

    int32_t countAway(const ActorCovenant* covenant) const
    {
        int32_t away = 0;
        for (const auto& member : covenant->members)
            away += member && member->away ? 1 : 0;
        return away;
    }

    TradeOffer routeOffer(int32_t size) const
    {
        TradeOffer offer;
        offer.getItems().push_back({2, 9, size});
        return offer;
    }

    ActorCovenant* korr = new ActorCovenant();
    ActorCovenant* vash = new ActorCovenant();
    ActorCovenantDiplomacyListener* listener = new ActorCovenantDiplomacyListener();
};

TEST_F(ActorCovenantDiplomacyTest, AnUnforcedRaidStartsSlowlyAndAForcedOneAtOnce)
{
    // At game second 150 of a 600 s slow start the value is a quarter of the forced one.
    game->clock = TimeSpan(0, 0, 2, 30.0f);
    korr->setRelation(vash->covenantIndex, 0.0f); // forced value 4: a quarter reaches 1
    EXPECT_TRUE(korr->wantsToRaid(vash->covenantIndex, false, 0.0f));
    korr->setRelation(vash->covenantIndex, 1.0f); // forced value 3.9: a quarter falls short
    EXPECT_FALSE(korr->wantsToRaid(vash->covenantIndex, false, 0.0f));
    EXPECT_TRUE(korr->wantsToRaid(vash->covenantIndex, true, 0.0f));
    EXPECT_TRUE(korr->wantsToRaid(vash->covenantIndex, false, 1.1f)) << "the extra multiplier counts first";

    korr->raidTarget = listener->covenantIndex;
    EXPECT_FALSE(korr->wantsToRaid(vash->covenantIndex, true, 0.0f)) << "one raid at a time";
}

TEST_F(ActorCovenantDiplomacyTest, TheRaidPartyIsTheLeaderAndHalfTheOthers)
{
    struct Case
    {
        int32_t members, away;
    };
    for (const Case& c : {Case{8, 4}, Case{5, 3}, Case{1, 1}, Case{2, 1}})
    {
        giveMembers(korr, c.members);
        korr->raidTarget = -1;
        korr->startRaidAgainst(vash->covenantIndex);
        EXPECT_EQ(countAway(korr), c.away) << c.members << " members";
        EXPECT_TRUE(korr->members[0]->away) << "the leader goes";
        EXPECT_EQ(korr->raidTarget, vash->covenantIndex);
        EXPECT_EQ(korr->getTreaty(vash->covenantIndex), CovenantTreaty::Raid);

        korr->endRaid();
        EXPECT_EQ(korr->raidTarget, -1);
        EXPECT_EQ(countAway(korr), 0);
    }
}

// The stop decision when the stop timer runs out: 1, moved by the own lifestone's state, the
// lifestone difference (winning and losing counted separately), being raided by a third covenant
// and the raid's length; the raid stops at 0.01 or below, with no draw. A raid whose war ended or
// whose target is gone stops at once; while the timer runs nothing is decided.
TEST_F(ActorCovenantDiplomacyTest, ARaidStopsWhenItsStopValueFallsToAHundredth)
{
    korr->setDefinitionByName("Stopper");
    const int32_t target = vash->covenantIndex;
    struct Case
    {
        int32_t own, theirs; // lifestone health of 100
        int32_t minutes;     // since the raid started
        bool beingRaided;
        bool stops;
        const char* why;
    };
    const Case cases[] = {
        {100, 100, 0, false, false, "1: nothing moves it"},
        {20, 20, 0, false, true, "in danger: 1 - 1"},
        {40, 40, 0, false, false, "threatened: 1 - 0.5"},
        {40, 100, 0, false, true, "threatened and losing badly: 1 - 0.5 - 0.8"},
        {70, 100, 0, false, false, "damaged and losing: 1 - 0.25 - 0.5"},
        {70, 100, 31, false, true, "and a long raid: - 0.6 more"},
        {70, 100, 11, false, true, "or a medium one: - 0.3 more"},
        {70, 100, 9, false, false, "nine minutes is not a medium raid"},
        {24, 0, 0, false, false, "in danger but winning: 1 - 1 + 0.5"},
        {20, 0, 0, false, true, "a difference of exactly the bound is not winning: 1 - 1"},
        {30, 0, 31, true, true, "winning, raided by a third and long: 1 - 0.5 + 0.5 - 0.5 - 0.6"},
        {60, 5, 31, true, false, "winning well instead: 1 - 0.25 + 1 - 0.5 - 0.6"},
        {100, 100, 31, false, false, "long alone: 1 - 0.6"},
    };
    korr->setLifestoneMaxHealth(100);
    vash->setLifestoneMaxHealth(100);
    auto prepare = [&](const Case& c) {
        korr->raidTarget = target;
        korr->setTreatyAt(target, CovenantTreaty::Raid, game->clock, true);
        korr->setLifestoneHealth(c.own);
        vash->setLifestoneHealth(c.theirs);
        korr->raidStart = TimeSpan(0, 0, 0, 0.0f);
        game->clock = TimeSpan(0, 0, c.minutes, 0.0f);
        listener->raidTarget = c.beingRaided ? korr->covenantIndex : -1;
        korr->setTreatyAt(listener->covenantIndex, c.beingRaided ? CovenantTreaty::Raid : CovenantTreaty::Peace,
                          game->clock, true);
        korr->stopRaidTimer.active = true;
        korr->stopRaidTimer.remaining = 0.0f;
    };
    for (const Case& c : cases)
    {
        prepare(c);
        EXPECT_EQ(korr->wantsToStopRaid(), c.stops) << c.why;
    }

    // A stopping case waits for the timer.
    prepare(cases[1]);
    korr->stopRaidTimer.remaining = 5.0f;
    EXPECT_FALSE(korr->wantsToStopRaid()) << "the timer still runs";
    // A winning raid whose war is over, or whose target fell, stops.
    prepare(cases[0]);
    korr->setTreatyAt(target, CovenantTreaty::Peace, game->clock, true);
    EXPECT_TRUE(korr->wantsToStopRaid()) << "no longer at war";
    prepare(cases[0]);
    korr->stopRaidTimer.remaining = 5.0f;
    vash->eliminated = true;
    EXPECT_TRUE(korr->wantsToStopRaid()) << "the target is eliminated, timer or not";
    vash->eliminated = false;
}

TEST_F(ActorCovenantDiplomacyTest, ABalancedOfferAsksTheOtherSideForWhatItLacks)
{
    settings.useInfluence = true;
    settings.genericValueChunkPercent = 0.1f;
    korr->influence.addCapped(InfluenceTally::World, 1000, 1 << 30);
    korr->setRelation(vash->covenantIndex, 80.0f);
    // A pact it would need 101 for: 21 short, which the other pays in influence (each tenth more
    // of its 1000 is worth 1).
    TradeOffer offer;
    offer.getItems().push_back({2, 3, 0});
    EXPECT_EQ(korr->balanceOffer(vash, nullptr, offer, 1.0f, false), CovenantResponse::NoTradePossible)
        << "the other has no influence";

    vash->influence.addCapped(InfluenceTally::World, 100000, 1 << 30);
    offer.getItems().resize(1);
    ASSERT_EQ(korr->balanceOffer(vash, nullptr, offer, 1.0f, false), CovenantResponse::OfferGood);
    ASSERT_EQ(offer.getItems().size(), 2u);
    const TradeOfferItem paid = offer.getItems()[1];
    EXPECT_EQ(paid.side, 1);
    EXPECT_EQ(paid.kind, 1);
    EXPECT_GE(korr->rateInfluence(paid.amount, false), 21.0f);
    float gain = 0.0f;
    float cost = 0.0f;
    korr->rateOffer(offer, vash, 0, 0, gain, cost);
    EXPECT_GE(gain, cost) << "even now";

    // 5000 influence to its 1000 is worth some 19; all of its own 1000 given away only some 7.
    TradeOffer gift;
    gift.getItems().push_back({1, 1, 5000});
    EXPECT_EQ(korr->balanceOffer(vash, nullptr, gift, 1.0f, false), CovenantResponse::CantAfford);
    TradeOffer blank;
    EXPECT_EQ(korr->balanceOffer(vash, nullptr, blank, 1.0f, false), CovenantResponse::OfferBlank);
}

TEST_F(ActorCovenantDiplomacyTest, APendingOfferIsSentAgainFourTimesAndThenExpires)
{
    korr->sendOffer(listener, routeOffer(1), nullptr);
    EXPECT_EQ(listener->received, 1);
    const PendingOffer* pending = korr->pendingOfferAt(listener->covenantIndex);
    ASSERT_FALSE(pending->items.empty());

    korr->countDownOffers(59.0f);
    EXPECT_EQ(listener->received, 1) << "60 s to answer";
    for (int32_t repeat = 1; repeat <= 4; ++repeat)
    {
        korr->countDownOffers(repeat == 1 ? 1.0f : 60.0f);
        EXPECT_EQ(listener->received, 1 + repeat);
        EXPECT_EQ(pending->repeatsLeft, 4 - repeat);
    }
    EXPECT_EQ(listener->expired, 0);
    korr->countDownOffers(60.0f);
    EXPECT_EQ(listener->received, 5);
    EXPECT_EQ(listener->expired, 1);
    EXPECT_TRUE(pending->items.empty());
}

TEST_F(ActorCovenantDiplomacyTest, OnlyAnAnswerThatMatchesThePendingOfferIsCarriedOut)
{
    korr->sendOffer(listener, routeOffer(1), nullptr);
    // One amount changed: not carried out, and the answering side hears that the offer expired.
    korr->onOfferAnswered(listener, routeOffer(2), true, 0, nullptr);
    EXPECT_EQ(korr->getTradeRoute(listener->covenantIndex), TradeRoute::None);
    EXPECT_EQ(listener->results, std::vector<int32_t>{CovenantResponse::OfferExpired});
    EXPECT_TRUE(korr->pendingOfferAt(listener->covenantIndex)->items.empty());

    listener->results.clear();
    korr->sendOffer(listener, routeOffer(1), nullptr);
    korr->onOfferAnswered(listener, routeOffer(1), true, 0, nullptr);
    EXPECT_EQ(korr->getTradeRoute(listener->covenantIndex), TradeRoute::Tiny);
    EXPECT_EQ(listener->results, std::vector<int32_t>{CovenantResponse::TradeAcceptedConfirmation});
    // A second answer finds no pending offer: carried out once.
    korr->onOfferAnswered(listener, routeOffer(1), true, 0, nullptr);
    EXPECT_EQ(listener->results.back(), CovenantResponse::OfferExpired);
}

TEST_F(ActorCovenantDiplomacyTest, TheStashIsFoundByThePackedPlaceAndAnItemSoldCountsItsStack)
{
    korr->inventory->setGroupSize(ActorCovenant::StashGroup, 4);
    auto* widget = new Item();
    widget->setEntry(entry("Widget"));
    korr->inventory->addItem(ActorCovenant::StashGroup, 3, widget, 0, true);
    const int32_t amount = 3 * 65536 + 15;
    EXPECT_EQ(amount, 196623);
    EXPECT_EQ(korr->getStashItem(amount), widget);
    EXPECT_EQ(korr->getStashItem(2 * 65536 + 15), nullptr);

    // Withdrawing the item withdraws the pending trade that offered it.
    TradeOffer offer;
    offer.getItems().push_back({0, 7, amount});
    korr->sendOffer(listener, offer, nullptr);
    EXPECT_EQ(korr->removeStashItem(amount, nullptr), widget);
    EXPECT_TRUE(korr->pendingOfferAt(listener->covenantIndex)->items.empty());
    EXPECT_EQ(listener->expired, 1);
    delete widget;

    settings.useCrystalsAsGold = true;
    settings.maxMoney = 1000000;
    auto* coins = new Item();
    coins->setEntry(entry("Coins"));
    coins->stackCount = 250;
    const int32_t before = korr->stats.get(CovenantStat::Money);
    korr->sellItem(coins);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), before + 250);
    delete coins;
}

// An item's rating: its value times the price line (from "MaxSellPercent" for nothing down to
// "MinSellPercent" at "MinSellPercentPrice", then flat) plus its use times "TradeAdditionPercent":
// as a trade good its rank in the stash ((lower items + 1) / places), otherwise the upgrade it is
// for a member (no member takes it here).
TEST_F(ActorCovenantDiplomacyTest, AnItemIsRatedByItsPriceLineAndItsRankInTheStash)
{
    settings.minSellPercent = 0.2f;
    settings.maxSellPercent = 0.6f;
    settings.minSellPercentPrice = 1000;
    settings.tradeAdditionPercent = 0.4f;
    auto widgetOf = [&](int32_t value) {
        auto* widget = new Item();
        widget->setEntry(entry("Widget"));
        widget->cachedValue = value;
        return widget;
    };
    std::unique_ptr<Item> rated(widgetOf(100));
    std::unique_ptr<Item> dear(widgetOf(2000));
    korr->inventory->setGroupSize(ActorCovenant::StashGroup, 0);
    EXPECT_NEAR(korr->rateItem(rated.get(), true), 56.0f, 1e-3f) << "a stash without places ranks nothing";
    korr->inventory->setGroupSize(ActorCovenant::StashGroup, 4);
    korr->inventory->addItem(ActorCovenant::StashGroup, 0, widgetOf(10), 0, true);
    korr->inventory->addItem(ActorCovenant::StashGroup, 1, widgetOf(50), 0, true);
    korr->inventory->addItem(ActorCovenant::StashGroup, 2, widgetOf(200), 0, true);
    // Value 100: price line 0.6 - 0.4 x 100 / 1000 = 0.56; two stash items below it: rank 3/4.
    EXPECT_NEAR(korr->rateItem(rated.get(), true), (0.56f + 0.75f * 0.4f) * 100.0f, 1e-3f);
    EXPECT_NEAR(korr->rateItem(rated.get(), false), 56.0f, 1e-3f) << "no member takes it";
    // Value 2000, beyond the price: the flat 0.2; all three below it: rank 1.
    EXPECT_NEAR(korr->rateItem(dear.get(), true), (0.2f + 1.0f * 0.4f) * 2000.0f, 1e-2f);
    EXPECT_EQ(korr->rateItem(nullptr, true), 0.0f);
}

TEST_F(ActorCovenantDiplomacyTest, ASaleWithoutCrystalsAsGoldPaysTheLeaderOrThePurseOfACovenantWithoutOne)
{
    settings.useCrystalsAsGold = false;
    settings.maxMoney = 1000;
    auto sell = [&](int32_t count) {
        auto* coins = new Item();
        coins->setEntry(entry("Coins"));
        coins->stackCount = count;
        korr->sellItem(coins);
        delete coins;
    };
    // No member yet: the money waits in the covenant's purse, up to "MaxMoney".
    korr->stats.set(CovenantStat::Money, 100);
    sell(250);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 350);
    sell(900);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 1000) << "capped";

    // With a leader the leader is paid, as before, and the purse stays as it is.
    auto* leader = place<Sentient>(nullptr, 0, 10.0f, 10.0f);
    giveMembers(korr, 1);
    korr->members.front()->actor = leader;
    ASSERT_EQ(korr->getLeader(), leader);
    leader->setStat(CharacterStat::Money, 5);
    sell(250);
    EXPECT_EQ(leader->getStat(CharacterStat::Money), 255);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 1000);
}

TEST_F(ActorCovenantDiplomacyTest, GoldIsGivenAndDemandedFromTheLeadersPurseAndTheGiftIsCarriedOut)
{
    // Without crystals money is gold, which the leaders carry; the Money stat is another purse.
    settings.useCrystals = false;
    settings.useCrystalsAsGold = false;
    auto* giver = place<Sentient>(nullptr, 0, 10.0f, 10.0f);
    auto* payer = place<Sentient>(nullptr, 0, 20.0f, 10.0f);
    giveMembers(korr, 1);
    korr->members.front()->actor = giver;
    giveMembers(vash, 1);
    vash->members.front()->actor = payer;
    giver->setStat(CharacterStat::Money, 1000);
    payer->setStat(CharacterStat::Money, 400);
    korr->stats.set(CovenantStat::Money, 50000);
    vash->stats.set(CovenantStat::Money, 50000);

    TradeOfferItem gift;
    ASSERT_TRUE(korr->chooseOfferItem(vash, false, true, gift));
    EXPECT_EQ(gift.side, 0);
    EXPECT_EQ(gift.kind, TradeOfferKind::Gold);
    EXPECT_EQ(gift.amount, 250) << "a quarter of the leader's 1000";
    TradeOfferItem demand;
    ASSERT_TRUE(korr->chooseOfferItem(vash, true, false, demand));
    EXPECT_EQ(demand.side, 1);
    EXPECT_EQ(demand.kind, TradeOfferKind::Gold);
    EXPECT_EQ(demand.amount, 200) << "half the other leader's 400";

    // The gift is deliverable, so the other takes it and the gold changes hands.
    TradeOffer offer;
    offer.offerKind = TradeOffer::Gift;
    offer.getItems().push_back(gift);
    korr->sendOffer(vash, offer, nullptr);
    EXPECT_EQ(korr->activity.offersCarriedOut[TradeOffer::Gift], 1);
    EXPECT_EQ(giver->getStat(CharacterStat::Money), 750);
    EXPECT_EQ(payer->getStat(CharacterStat::Money), 650);

    // A leader with an empty purse is asked for no gold at all.
    payer->setStat(CharacterStat::Money, 0);
    EXPECT_FALSE(korr->chooseOfferItem(vash, true, false, demand));
}

TEST_F(ActorCovenantDiplomacyTest, ALeaderlessCovenantGivesGoldOnlyWhenItsTreasuryIsItsGold)
{
    // Nobody has joined either covenant and neither has influence: the bundled world's covenants
    // in their first hours. Their treasuries are full all the same.
    settings.useCrystals = false;
    settings.useCrystalsAsGold = false;
    korr->stats.set(CovenantStat::Money, 50000);
    vash->stats.set(CovenantStat::Money, 1000);
    TradeOfferItem gift;
    EXPECT_FALSE(korr->chooseOfferItem(vash, false, true, gift)) << "gold is the leader's purse, and there is no leader";

    // With the treasury as its gold the same covenant gives a quarter of it, and the gift arrives.
    settings.useCrystalsAsGold = true;
    settings.maxMoney = 99999999;
    ASSERT_TRUE(korr->chooseOfferItem(vash, false, true, gift));
    EXPECT_EQ(gift.side, 0);
    EXPECT_EQ(gift.kind, TradeOfferKind::Gold);
    EXPECT_EQ(gift.amount, 12500);
    TradeOffer offer;
    offer.offerKind = TradeOffer::Gift;
    offer.getItems().push_back(gift);
    korr->sendOffer(vash, offer, nullptr);
    EXPECT_EQ(korr->activity.offersCarriedOut[TradeOffer::Gift], 1);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 37500);
    EXPECT_EQ(vash->stats.get(CovenantStat::Money), 13500);
}

TEST_F(ActorCovenantDiplomacyTest, ASpyTestWithoutContactReadsRelationZero)
{
    // "InfluenceRumorChance": 100 at relation 0 down to 0 at relation 100.
    auto* spy = new ActorCovenant();
    game->addCovenant(spy);
    spy->setDefinitionByName("Spy");
    auto* stranger = new ActorCovenant();
    game->addCovenant(stranger);
    EXPECT_TRUE(spy->wantsSpyOperation(0, stranger)) << "no record: relation 0, chance 100";
    spy->setRelation(stranger->covenantIndex, 100.0f);
    EXPECT_FALSE(spy->wantsSpyOperation(0, stranger)) << "relation 100, chance 0";
    EXPECT_FALSE(spy->wantsSpyOperation(1, stranger)) << "no positive rumour line";
}

// A covenant whose spy tests pass for the operations the test names; the operations it starts
// are written down and then run as they are.
class Plotter : public ActorCovenant
{
public:
    bool wantsSpyOperation(int32_t operation, Covenant*) override
    {
        tried.push_back(operation);
        return passing.contains(operation);
    }
    void startSpyOperation(int32_t operation, Covenant* target) override
    {
        started.push_back(operation);
        ActorCovenant::startSpyOperation(operation, target);
    }
    std::set<int32_t> passing;
    std::vector<int32_t> tried;
    std::vector<int32_t> started;
};

TEST_F(ActorCovenantDiplomacyTest, AThinkStartsOnlyTheFirstSpyOperationWhoseTestPasses)
{
    auto* plotter = new Plotter();
    game->addCovenant(plotter);
    plotter->setDefinitionByName("Korr");
    plotter->difficulty = CovenantDifficultyLevel::Average;
    plotter->thinkTimer.minTime = plotter->thinkTimer.maxTime = 10.0f;
    // It knows Vash alone, well above war.
    plotter->setTreatyAt(vash->covenantIndex, CovenantTreaty::Peace, game->clock, true);
    vash->setTreatyAt(plotter->covenantIndex, CovenantTreaty::Peace, game->clock, true);
    plotter->setRelation(vash->covenantIndex, 60.0f);
    for (auto* costs : {&settings.rumorCostPerLevel, &settings.propagandaCostPerLevel, &settings.espionageCostPerLevel,
                        &settings.sabotageCostPerLevel})
        costs->fill(10.0f);
    plotter->update(0.0f); // the think timer starts

    struct Case
    {
        std::set<int32_t> passing;
        std::vector<int32_t> tried, started;
    };
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4, 5}, {}},
        {{2, 4}, {0, 1, 2}, {2}},
        {{5}, {0, 1, 2, 3, 4, 5}, {5}},
        // The influence rumour passes but costs 10 against no money: nothing else is tried.
        {{0, 1, 2, 3, 4, 5}, {0}, {0}},
    };
    for (const Case& c : cases)
    {
        plotter->passing = c.passing;
        plotter->tried.clear();
        plotter->started.clear();
        plotter->update(12.0f);
        EXPECT_EQ(plotter->tried, c.tried);
        EXPECT_EQ(plotter->started, c.started);
        EXPECT_EQ(plotter->stats.get(CovenantStat::Money), 0) << "every operation here costs more than it has";
    }

    // With the money the Game carries the influence rumour out and charges it: 10 per level of Vash.
    plotter->stats.set(CovenantStat::Money, 100);
    plotter->passing = {0};
    plotter->started.clear();
    plotter->update(12.0f);
    EXPECT_EQ(plotter->started, std::vector<int32_t>{0});
    EXPECT_EQ(plotter->stats.get(CovenantStat::Money), 100 - 10 * vash->getLevel());
}

TEST_F(ActorCovenantDiplomacyTest, TraitsAreChosenUntilNoneIsLeftToTry)
{
    // "NumTraits" 3 with two traits that conflict: A is named, B never fits.
    korr->chooseTraits();
    ASSERT_EQ(korr->traits.size(), 1u);
    EXPECT_EQ(korr->traits[0], settings.findCovenantTrait("TraitA"));
}
}
