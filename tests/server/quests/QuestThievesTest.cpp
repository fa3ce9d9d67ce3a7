// The thief in town: a robbed shop loses what it has (one item, named in the singular, when
// two were wanted), the thief vanishes, turns up only at a shop with goods left, and gets away
// when none is left.
#include "server/creatures/Vendor.h"
#include "server/objects/Item.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
// MinItemsStolen and MaxItemsStolen are both 2, so a theft asks for two items, while a stocked
// shop in these tests holds one trinket. That gap shows a theft being cut down to what the shop
// has.
const char* const questThievesEntries =
    "QuestThief\n{\n\tType Quest\n\tQuestType Thief\n\tMinItemsStolen 2\n\tMaxItemsStolen 2\n"
    "\tSpecificHappinessChange -10\n}\n"
    "VendorPlain\n{\n\tType Info\n}\n"
    "Trinket\n{\n\tType Item\n\tName Trinket\n\tBaseValue 40\n\tOnlyUseBaseValue 1\n}\n";

// Two shop slots, both for the weapons vendor.
const char* const townSlots = "\tNpcType \"VendorWeapon\"\n\tNpcChance \"1\"\n\tNpcNeedsHouse \"0\"\n"
                              "\tNpcType \"VendorWeapon\"\n\tNpcChance \"1\"\n\tNpcNeedsHouse \"0\"\n";

class QuestThievesTest : public QuestFixture
{
protected:
    QuestThievesTest() { setUpGame(questThievesEntries, 1, townSlots); }

    // A living shop in the slot; with goods, one trinket in its first random-stock place.
    Vendor* shop(int32_t slot, bool goods)
    {
        auto* vendor = new Vendor();
        vendor->setEntry(entry("VendorPlain"));
        vendor->maxHealth = vendor->health = 10;
        // Slot 0 stands at x = 30 and slot 1 at x = 40, both at y = 20 on level 1, so the two
        // shops stand apart.
        vendor->setPosition(at(1, 30.0f + 10.0f * static_cast<float>(slot), 20.0f));
        EXPECT_GE(game->addEntity(vendor, 0, false), 0);
        // The break after the first RandomStock place keeps the shop at one item, which the
        // singular news text depends on.
        if (goods)
            for (int32_t place = 0; place < Vendor::StockPlaces; ++place)
                if (vendor->getPlaceKind(place) == VendorPlaceKind::RandomStock)
                {
                    auto* trinket = new Item();
                    trinket->setEntry(entry("Trinket"));
                    vendor->setStockItem(place, trinket);
                    break;
                }
        game->assignTownSlot(slot, vendor);
        return vendor;
    }

    Quest* thiefQuest()
    {
        // The actor becomes the quest's primary entity, the thief whose zone is checked once it
        // has vanished. players[0] holds the quest, and the news is counted in that player's
        // lines.
        Quest* quest = addQuest("QuestThief", spawn<Actor>(1, 10.0f, 10.0f));
        EXPECT_TRUE(players[0]->giveQuest(quest->questId));
        return quest;
    }
};

TEST_F(QuestThievesTest, AShopWithOneItemLosesItAndTheNewsIsSingular)
{
    // The empty shop takes slot 0, so a townNpcIndex of 1 cannot come from simply taking the first
    // slot.
    shop(0, false);
    Vendor* robbed = shop(1, true);
    Quest* quest = thiefQuest();
    EXPECT_FALSE(quest->placeThief(false));
    EXPECT_EQ(quest->townNpcIndex, 1) << "only the shop with goods is a candidate";
    EXPECT_FALSE(quest->thiefHidden);

    quest->thiefSteals();
    EXPECT_EQ(robbed->stockItemCount(), 0);
    EXPECT_EQ(quest->success, 1);
    EXPECT_EQ(countLines(players[0], "$$QuestThiefItemsStolen~<1@@@@"), 1) << "one item, no plural ending";

    quest->thiefSteals();
    EXPECT_EQ(quest->success, 1) << "nothing left: no second announcement";
    // The text stops before the number, so a second announcement with a different count would be
    // found too.
    EXPECT_EQ(countLines(players[0], "$$QuestThiefItemsStolen~<"), 1);
}

TEST_F(QuestThievesTest, TheThiefVanishesAndGetsAwayWhenNoShopHasGoods)
{
    shop(0, false);
    Vendor* robbed = shop(1, true);
    Quest* quest = thiefQuest();
    ASSERT_FALSE(quest->placeThief(false));
    // Robbing the only stocked shop first leaves placeThief without a candidate in the calls
    // below.
    quest->thiefSteals();
    quest->thiefDisappears();
    EXPECT_TRUE(quest->thiefHidden);
    EXPECT_EQ(quest->primaryEntity.getAs<Entity>()->position.zone, -1) << "off every level";
    EXPECT_EQ(countLines(players[0], "$$QuestThiefDisappeared"), 1);

    EXPECT_FALSE(quest->placeThief(false)) << "no shop left: still hidden, not yet gone";
    EXPECT_TRUE(quest->thiefHidden);
    EXPECT_FALSE(quest->failed);

    // With false the quest stayed open and the thief hidden; with true the same lack of shops
    // fails the quest, and the return value reports it.
    EXPECT_TRUE(quest->placeThief(true)) << "giving up: the thief wins";
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, Quest::EnemyObjective);
    EXPECT_EQ(countLines(players[0], "$$QuestThiefWins~<1@@@@"), 1);
    EXPECT_NE(robbed, nullptr);
}
}
