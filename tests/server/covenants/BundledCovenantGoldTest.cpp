// The bundled computer covenants hold their gold in their own treasury ("UseCrystalsAsGold"): a
// new covenant that nobody has joined yet has its starting money to pay, trade and give from, and
// its first gift to a covenant it likes may be gold. Kept in a leader's pocket instead, the money
// would wait for a recruit and then be a few coins of loot.
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

TEST(BundledCovenantGoldTest, ANewCovenantWithoutMembersHasItsStartingMoneyToGive)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    testing_support::startBundledAdventure(20261216u);
    ASSERT_NE(testing_support::joinBundledPlayer(), nullptr);
    ASSERT_NE(g_gameSettings, nullptr);
    EXPECT_TRUE(g_gameSettings->useCrystalsAsGold);

    std::vector<ActorCovenant*> computers;
    for (Covenant* each : g_game->getCovenants())
        if (auto* computer = dynamic_cast<ActorCovenant*>(each); computer && !computer->eliminated)
            computers.push_back(computer);
    ASSERT_GE(computers.size(), 2u);

    for (ActorCovenant* computer : computers)
    {
        SCOPED_TRACE("covenant " + std::to_string(computer->covenantIndex));
        ASSERT_EQ(computer->countMembers(), 0); // no recruit has come yet
        EXPECT_GT(computer->getMoneyShown(), 0);
        EXPECT_EQ(computer->getMoneyShown(), computer->stats.get(CovenantStat::Money));
    }

    // A gift between two covenants: without influence yet, every candidate is money, some coins
    // and at most the gift's largest share of the treasury.
    ActorCovenant* giver = computers[0];
    ActorCovenant* taker = computers[1];
    const CovenantDefinition* d = giver->getDefinition();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(giver->getInfluence(), 0);
    const int32_t money = giver->getMoneyShown();
    for (int32_t draw = 0; draw < 8; ++draw)
    {
        TradeOfferItem item;
        ASSERT_TRUE(giver->chooseOfferItem(taker, false, true, item));
        EXPECT_EQ(item.side, 0);
        EXPECT_EQ(item.kind, TradeOfferKind::Gold);
        EXPECT_GE(item.amount, 1);
        EXPECT_LE(item.amount, static_cast<int32_t>(std::ceil(static_cast<float>(money) * d->GiftMaxPercent)));
    }

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
