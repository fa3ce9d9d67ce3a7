// An item granted to a player: placed in the bags, merged into a stack there (the merged item is
// gone and none is handed back), dropped at the player's feet when the bags are full, or nothing
// at all (no name) when it cannot even be dropped. What comes back always names a live item.
#include "server/player/Player.h"
#include "tests/server/behaviors/SpawnFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
const char* const moreEntries = R"(
Cell { Base Defaults Name "$$Cell$$" ItemLevel 1 MaxStack 10 ModifiersAllowed 0 SpawnChance 10 AvailableAtMaxLevel 1 }
)";

class PlayerGrantsTest : public SpawnFixture
{
protected:
    void SetUp() override
    {
        startGame(std::string(spawnFixtureEntries) + moreEntries, spawnFixtureSettings);
        g_spawnSystem = &spawner;
        spawner.load();
        onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    }
    Inventory& bags() { return holder->getItems(); }
};

TEST_F(PlayerGrantsTest, AGrantLandsInTheBagsOnTheGroundOrNowhere)
{
    bags().setGroupSize(InventoryGroupIndex::Bag1, 1);
    seed(3);
    const Player::GrantedItem placed = holder->giveRandomItem(nullptr, 0, 5);
    ASSERT_NE(placed.item, nullptr);
    EXPECT_TRUE(placed.received);
    EXPECT_FALSE(placed.dropped);
    EXPECT_FALSE(placed.name.empty());
    EXPECT_TRUE(placed.item->identified);
    EXPECT_EQ(bags().getItemAt(InventoryGroupIndex::Bag1, 0), placed.item);

    // The only bag place is taken: the next one drops at the player's feet.
    const Player::GrantedItem dropped = holder->giveRandomItem(nullptr, 0, 5);
    ASSERT_NE(dropped.item, nullptr);
    EXPECT_FALSE(dropped.received);
    EXPECT_TRUE(dropped.dropped);
    ASSERT_EQ(groundItems().size(), 1u);
    EXPECT_EQ(groundItems()[0]->getItem(), dropped.item);

    // No level to drop it on either: nothing is granted and nothing named.
    holder->position.zone = -1;
    const Player::GrantedItem lost = holder->giveRandomItem(nullptr, 0, 5);
    EXPECT_EQ(lost.item, nullptr);
    EXPECT_FALSE(lost.received || lost.dropped);
    EXPECT_TRUE(lost.name.empty());
}

TEST_F(PlayerGrantsTest, AGrantMergedIntoAStackIsReceivedButNotHandedBack)
{
    bags().setGroupSize(InventoryGroupIndex::Bag1, 1);
    onlyIn(spawner.normalItems, {{"Cell", 1.0f}});
    seed(5);
    const Player::GrantedItem first = holder->giveRandomItem(nullptr, 0, 1);
    ASSERT_NE(first.item, nullptr);
    EXPECT_EQ(first.item->stackCount, 1);

    const Player::GrantedItem merged = holder->giveRandomItem(nullptr, 0, 1);
    EXPECT_TRUE(merged.received);
    EXPECT_EQ(merged.item, nullptr) << "the granted item was deleted by the merge";
    EXPECT_EQ(merged.name, first.name);
    EXPECT_EQ(first.item->stackCount, 2);
    EXPECT_TRUE(groundItems().empty());
}
}
