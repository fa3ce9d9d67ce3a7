// Items a chest holds: gathered from the ground (each owned once), dropped instead of loot when it
// opens, deleted with the chest, and carried by its save record, which a damaged count refuses.
#include "core/BitStream.h"
#include "server/objects/Chest.h"
#include "server/objects/ItemGround.h"
#include "tests/server/objects/ItemFixture.h"
#include "tests/server/objects/ProjectileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using testing_support::ItemFixture;

// Places chests in a game whose loot spawner is replaced by a recording one, so a test can tell
// stored items from generated loot. Items move from a unique pointer into a ground object or
// straight into a chest, and from there back to the ground or into a save record. The global
// spawner is put back only after the game is reset, and the base fixture is torn down last.
class ChestItemsTest : public ItemFixture
{
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        savedSpawner = g_spawnSystem;
        g_spawnSystem = &loot;
    }
    void TearDown() override
    {
        game->reset();
        g_spawnSystem = savedSpawner;
        ItemFixture::TearDown();
    }
    Chest* placeChest(float x, float y)
    {
        auto* chest = new Chest();
        chest->setPosition(at(0, x, y));
        chest->setDestination(chest->position);
        // A negative number would mean the game did not take the chest.
        EXPECT_GE(game->addEntity(chest, 0, false), 0);
        return chest;
    }

    SpawnSystem* savedSpawner = nullptr;
    testing_support::LootSpawner loot;
};
}

TEST_F(ChestItemsTest, AChestGathersTheItemsAroundItAndDropsExactlyThoseWhenOpened)
{
    Chest* chest = placeChest(10.0f, 20.0f);
    // With the chest at x 10, the tunic at x 12 is 2 away and is collected, while the cell at x 25
    // is 15 away and stays.
    chest->collectDist = 6.0f;
    Item* nearTunic = makeItem("Tunic").release();
    Item* farCell = makeItem("Cell").release();
    ItemGround* near = ItemGround::dropItem(at(0, 12.0f, 20.0f), false, nearTunic, false, false, false);
    ItemGround* far = ItemGround::dropItem(at(0, 25.0f, 20.0f), false, farCell, false, false, false);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);

    chest->collectNearbyItems();
    ASSERT_EQ(chest->getStoredItems().size(), 1u);
    EXPECT_EQ(chest->getStoredItems()[0].get(), nearTunic) << "taken out of its object, not copied";
    EXPECT_EQ(groundItems(), (std::vector<ItemGround*>{far}));

    // The item is only lent here and dies with the statement, so a refusal must not keep its
    // pointer. The distance is 20 against a reach of 6.
    EXPECT_FALSE(chest->collectItem(makeItem("Cell").get(), at(0, 30.0f, 20.0f))) << "beyond CollectDist";
    chest->open(holder);
    EXPECT_FALSE(chest->closed);
    EXPECT_TRUE(chest->getStoredItems().empty());
    EXPECT_TRUE(loot.gifts.empty()) << "stored items replace the loot";
    const std::vector<ItemGround*> lying = groundItems();
    // The far cell that never moved, plus the tunic the chest has just dropped.
    ASSERT_EQ(lying.size(), 2u);
    EXPECT_TRUE(std::any_of(lying.begin(), lying.end(), [&](ItemGround* g) { return g->getItem() == nearTunic; }));
}

TEST_F(ChestItemsTest, StoredItemsGoWithTheChestAndTheSaveRecordCarriesThemByteForByte)
{
    Chest* chest = placeChest(10.0f, 20.0f);
    chest->storeItem(makeItem("Tunic", 11).release());
    chest->storeItem(makeItem("Potion", 12).release());
    // A null item is ignored, which the count of 2 after loading confirms.
    chest->storeItem(nullptr);
    chest->requiresKey = "KeyVault";
    chest->displayName = "$$Strongbox$$";
    BitStream saved;
    chest->writeSave(saved);

    Chest* loaded = placeChest(30.0f, 20.0f);
    // A value other than zero, so that the zero expected below must come from reading the record.
    loaded->chanceToStartBroken = 0.5f;
    BitStream reading;
    reading.assignBytes(saved.data(), static_cast<size_t>(saved.size()));
    loaded->readSave(150, reading);
    ASSERT_FALSE(reading.hasFailed());
    EXPECT_EQ(loaded->getStoredItems().size(), 2u);
    EXPECT_EQ(loaded->requiresKey, "KeyVault");
    EXPECT_EQ(loaded->displayName, "$$Strongbox$$");
    EXPECT_EQ(loaded->chanceToStartBroken, 0.0f);
    BitStream again;
    loaded->writeSave(again);
    ASSERT_EQ(again.size(), saved.size());
    // Writing the loaded chest again gives the same bytes, so items, key and name all survive in
    // the same order.
    EXPECT_TRUE(std::equal(saved.data(), saved.data() + saved.size(), again.data()));

    // The chests still hold their items when they go: the leak checker sees them deleted.
    game->removeEntity(chest);
    delete chest;
}

TEST_F(ChestItemsTest, ADamagedItemCountIsRefusedWithoutTouchingTheChest)
{
    Chest* chest = placeChest(10.0f, 20.0f);
    chest->requiresKey = "KeyOld";
    for (const int32_t count : {-1, 1000000})
    {
        BitStream damaged;
        damaged.writeInt(32, count);
        // A readable key follows the bad count. The chest keeping "KeyOld" shows that reading
        // stops before any field is assigned.
        damaged.writeString("KeyNew");
        damaged.writeString("");
        BitStream reading;
        reading.assignBytes(damaged.data(), static_cast<size_t>(damaged.size()));
        chest->readSave(150, reading);
        EXPECT_TRUE(reading.hasFailed()) << count;
        EXPECT_EQ(chest->requiresKey, "KeyOld");
        EXPECT_TRUE(chest->getStoredItems().empty());
    }
}
