// A captain trading with the bundled town's outfitter as the player's commands do it: opened, the
// outfitter lays out its four consumables and random goods for the captain's level; a bought good
// goes into the hold at its price, and sold back it lands in the newest buyback place at its sell
// value.
#include "core/DatabaseEntry.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

TEST(VendorBundledTest, ACaptainBuysFromAndSellsBackToTheTownOutfitter)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    Vendor* outfitter = nullptr;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (auto* vendor = dynamic_cast<Vendor*>(g_game->getTownNpc(slot));
            vendor && vendor->getEntry() && vendor->getEntry()->name() == "NpcTownOutfitter")
            outfitter = vendor;
    ASSERT_NE(outfitter, nullptr);

    auto* captain = new Player();
    captain->maxHealth = captain->health = 1000;
    captain->setPosition(outfitter->position);
    captain->setDestination(captain->position);
    ASSERT_GE(g_game->addEntity(captain, 0, false), 0);
    captain->setStat(CharacterStat::Level, 5);
    captain->setStat(CharacterStat::Money, 100000);
    captain->setActionTarget(static_cast<uint32_t>(outfitter->entityNumber));
    captain->actionCode = PlayerAction::VendorTrade;

    ASSERT_NE(captain->getItemGroup(InventoryGroupIndex::Loot), nullptr);
    EXPECT_EQ(outfitter->stockLevel, 5);
    for (int32_t place = 0; place < 4; ++place)
        EXPECT_NE(outfitter->stockItem(place), nullptr) << "consumable place " << place;
    int32_t good = -1;
    for (int32_t place = 4; place < 20 && good < 0; ++place)
        if (outfitter->stockItem(place))
            good = place;
    ASSERT_GE(good, 0) << "no random goods";

    // One of a stack, or the item itself when it is the last.
    const Item* offered = outfitter->stockItem(good);
    const DatabaseEntry* kind = offered->getEntry();
    const int32_t stack = offered->stackCount;
    const int32_t price = offered->getPrice(false);
    // The hold a captain's cargo module gives.
    captain->getItems().setGroupSize(InventoryGroupIndex::Bag1, 10);
    captain->buyItem(good, InventoryGroupIndex::Bag1, 2);
    auto* bought = dynamic_cast<Item*>(captain->getItems().getItem(InventoryGroupIndex::Bag1, 2));
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->getEntry(), kind);
    EXPECT_EQ(bought->stackCount, 1);
    EXPECT_EQ(outfitter->stockItem(good) ? outfitter->stockItem(good)->stackCount : 0, stack - 1);
    EXPECT_EQ(captain->getStat(CharacterStat::Money), 100000 - price);

    const int32_t value = bought->getSellValue();
    captain->sellItem(InventoryGroupIndex::Bag1, 2, 0);
    EXPECT_EQ(outfitter->stockItem(outfitter->newestBuybackPlace()), bought);
    EXPECT_EQ(captain->getItems().getItem(InventoryGroupIndex::Bag1, 2), nullptr);
    EXPECT_EQ(captain->getStat(CharacterStat::Money), 100000 - price + value);
}
