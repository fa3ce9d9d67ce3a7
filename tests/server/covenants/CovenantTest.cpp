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
