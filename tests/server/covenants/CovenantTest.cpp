// The server covenant's share of the shared base: its member counter, destruction, influence, and
// what a trade route earns against the game clock on the poorer partner's taxes.
#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class CovenantTest : public testing_support::GameFixture
{
protected:
    CovenantTest()
    {
        // Influence 250 is level 3: taxes (3 - 1) x 5 = 10.
        settings.baseXpNeededEachLevel = 100.0f;
        settings.maxLevel = 50;
        settings.xpMultEachLevel.clear();
        settings.taxMult = 5.0f;
        // Small: -5 at the start, 36 more per hour, at most twice the taxes it is paid on.
        settings.tradeRoutes[TradeRoute::Small] = {true, -5.0f, 2.0f, 36.0f};
        game->addCovenant(trader);
        game->addCovenant(partner);
    }

    ActorCovenant* trader = new ActorCovenant();
    PlayerCovenant* partner = new PlayerCovenant();
};

TEST_F(CovenantTest, MembersAndDestruction)
{
    trader->addMember();
    trader->addMember();
    trader->removeMember();
    EXPECT_EQ(trader->memberCounter, 1);

    trader->setTreaty(partner->covenantIndex, CovenantTreaty::War);
    ASSERT_TRUE(trader->isAtWar(partner->covenantIndex, false));
    PlatformSystem* platform = g_platform;
    g_platform = nullptr;
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("covenants.gdb", "Drakk { Type Covenant }\n", -1,
                                             DatabaseEntryType::None, -1));
    g_platform = platform;
    const DatabaseEntry* destroyer = database.findEntry("Drakk");
    trader->markDestroyed(destroyer);
    EXPECT_TRUE(trader->eliminated);
    EXPECT_EQ(trader->destroyedBy, destroyer);
    EXPECT_FALSE(trader->isAtWar(partner->covenantIndex, false));
    EXPECT_EQ(game->getCovenant(trader->covenantIndex), trader) << "it keeps its place";
}

TEST_F(CovenantTest, InfluenceIsTheSumOfItsSources)
{
    EXPECT_EQ(trader->getInfluence(), 0);
    trader->influence.addCapped(InfluenceTally::Adventure, 100, 1000);
    trader->influence.addCapped(InfluenceTally::World, 150, 1000);
    EXPECT_EQ(trader->getInfluence(), 250);
    EXPECT_EQ(trader->getTaxes(), 10);
}

TEST_F(CovenantTest, ARouteEarnsForItsTimeOnThePoorerPartnersTaxes)
{
    partner->influence.addCapped(InfluenceTally::Adventure, 250, 1000); // taxes 10
    game->clock = TimeSpan(0, 2, 0, 0.0f);
    const TimeSpan hourAgo(0, 1, 0, 0.0f);
    const TimeSpan halfHourAgo(0, 1, 30, 0.0f);
    // -5 + 36 = 31 after an hour, capped at 2 x min(30, 10) = 20; -5 + 18 = 13 after half an hour.
    EXPECT_EQ(trader->getTradeRouteIncome(30, partner->covenantIndex, TradeRoute::Small, &hourAgo), 20);
    EXPECT_EQ(trader->getTradeRouteIncome(30, partner->covenantIndex, TradeRoute::Small, &halfHourAgo), 13);
    EXPECT_EQ(trader->getTradeRouteIncome(4, partner->covenantIndex, TradeRoute::Small, &hourAgo), 8)
        << "capped at 2 x its own 4";
    EXPECT_EQ(trader->getTradeRouteIncome(30, 7, TradeRoute::Small, &hourAgo), 0) << "no covenant at 7";
    EXPECT_EQ(trader->getTradeRouteIncome(30, -1, TradeRoute::Small, &hourAgo), 0);

    // Through the base's income: taxes and the route, less the guards.
    settings.useTaxes = true;
    trader->influence.addCapped(InfluenceTally::Competition, 250, 1000); // taxes 10
    trader->stats.set(CovenantStat::GuardCosts, 3);
    trader->setTradeRouteAt(partner->covenantIndex, TradeRoute::Small, hourAgo);
    EXPECT_EQ(trader->getTradeIncome(), 20 + 10 - 3);
}
}

namespace
{
// A player's side led by a connected player, who hears of its upkeep.
class LedSide : public PlayerCovenant
{
public:
    Sentient* getLeader() const override { return leader; }
    Sentient* leader = nullptr;
};

TEST_F(CovenantTest, UpkeepIsPaidFromTheCrystalsThenByCancellingTheBestRoute)
{
    settings.useTaxes = true;
    settings.useCrystalsAsGold = true;
    trader->influence.addCapped(InfluenceTally::Competition, 250, 1000);  // taxes 10
    partner->influence.addCapped(InfluenceTally::Competition, 250, 1000); // taxes 10
    game->clock = TimeSpan(0, 2, 0, 0.0f);
    const TimeSpan hourAgo(0, 1, 0, 0.0f);
    const struct
    {
        const char* what;
        int32_t guardCosts;
        bool route; // a small route begun an hour ago: 20
        int32_t money;
        int32_t after;
        bool routeAfter;
    } cases[] = {
        {"a gain is paid in uncapped", 0, true, 5, 35, true},
        {"a loss paid from the crystals", 40, false, 100, 70, false},
        {"a loss the crystals just cover", 40, true, 10, 0, true},
        // 10 + 20 - 40 = -10 is more than 5: the route goes, then -30 is more than 5 again.
        {"the route is cancelled, then the crystals go below 0", 40, true, 5, -25, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        trader->stats.set(CovenantStat::GuardCosts, c.guardCosts);
        trader->stats.set(CovenantStat::Money, c.money);
        trader->setTradeRouteAt(partner->covenantIndex, c.route ? TradeRoute::Small : TradeRoute::None, hourAgo);
        partner->setTradeRouteAt(trader->covenantIndex, c.route ? TradeRoute::Small : TradeRoute::None, hourAgo);
        trader->payUpkeep();
        EXPECT_EQ(trader->stats.get(CovenantStat::Money), c.after);
        EXPECT_EQ(trader->getTradeRoute(partner->covenantIndex) != TradeRoute::None, c.routeAfter);
    }

    settings.useTaxes = false;
    trader->stats.set(CovenantStat::GuardCosts, 1000);
    trader->payUpkeep();
    EXPECT_EQ(trader->stats.get(CovenantStat::Money), -25) << "without taxes no upkeep is charged";
}

// A route to a covenant that is gone cannot be cancelled through the Game, which leaves a gone
// covenant alone: the upkeep drops it on its own side and ends, rather than trying it for ever.
TEST_F(CovenantTest, UpkeepDropsARouteToAGoneCovenantAndEnds)
{
    settings.useTaxes = true;
    settings.useCrystalsAsGold = true;
    trader->influence.addCapped(InfluenceTally::Competition, 250, 1000); // taxes 10
    game->clock = TimeSpan(0, 2, 0, 0.0f);
    const TimeSpan hourAgo(0, 1, 0, 0.0f);
    trader->setTradeRouteAt(partner->covenantIndex, TradeRoute::Small, hourAgo);
    partner->setTradeRouteAt(trader->covenantIndex, TradeRoute::Small, hourAgo);
    partner->eliminated = true;
    trader->stats.set(CovenantStat::GuardCosts, 40);
    trader->stats.set(CovenantStat::Money, 5);
    trader->payUpkeep(); // 10 + 20 - 40 = -10 is more than 5: the route goes, then -30
    EXPECT_EQ(trader->getTradeRoute(partner->covenantIndex), TradeRoute::None);
    EXPECT_EQ(trader->stats.get(CovenantStat::Money), -25);
}

TEST_F(CovenantTest, APlayersSideHearsWhenItRunsLowOnCrystals)
{
    settings.useTaxes = true;
    settings.useCrystalsAsGold = true;
    auto* side = new LedSide();
    game->addCovenant(side);
    Player* anna = connectPlayer("Anna", 0, 10.0f, 10.0f);
    side->leader = anna;
    side->stats.set(CovenantStat::GuardCosts, 30);
    side->stats.set(CovenantStat::Money, 100);
    side->payUpkeep(); // 3 x 30 is below 100
    EXPECT_TRUE(linesOf(anna).empty());
    side->payUpkeep(); // 3 x 30 reaches 70
    EXPECT_EQ(side->stats.get(CovenantStat::Money), 40);
    EXPECT_EQ(linesOf(anna), std::vector<std::string>{"msg 3 \"$$RunningLowOnCrystals$$\" 1 0 -1 -1"});
}
} // namespace

namespace
{
TEST_F(CovenantTest, AMembersExperienceBecomesInfluenceByItsKind)
{
    settings.maxInfluence = 100000;
    settings.hardGoalEachLevel = 1.5f;
    settings.maxXpLevelDiff = 1;
    settings.influenceMultCombatXp = 0.5f;
    settings.influenceMultQuestXp = 0.1f;
    // Level 1 against 1: 0.5 x 100 x 10 = 500 to the adventure source.
    trader->addInfluenceFromXp(1, 0, 10);
    EXPECT_EQ(trader->influence.amount(InfluenceTally::Adventure), 500);
    // Level 5 is capped at one level above 1 (x 1.5): 0.1 x 150 x 10 = 150 to the world source.
    trader->addInfluenceFromXp(5, 2, 10);
    EXPECT_EQ(trader->influence.amount(InfluenceTally::World), 150);
    trader->addInfluenceFromXp(1, 7, 10);
    trader->addInfluenceFromXp(1, 1, 10); // no secret multiplier
    EXPECT_EQ(trader->getInfluence(), 650);
    settings.maxInfluence = 700;
    trader->addInfluenceFromXp(1, 0, 10);
    EXPECT_EQ(trader->getInfluence(), 700) << "under MaxInfluence";
}
} // namespace
