// Items on the ground: where a drop lands, falling and idling, expiry with its sound, a taker's
// item that is never deleted twice, the kind part of the network record and the save record.
#include "tests/server/objects/ItemFixture.h"

#include "core/BitStream.h"
#include "core/ResourceHandle.h"
#include "core/StringUtil.h"
#include "graphics/render/GraphicsServices.h"
#include "server/objects/ItemGround.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::ItemFixture;

// A model with a "fall" of half a second and an idle loop, as the renderer would describe it.
class FallingModel : public GraphicsServices
{
public:
    // Installs itself as the global graphics service for as long as it lives and puts the previous
    // one back afterwards. Instances must therefore end in the reverse order of their creation, as
    // local variables do.
    FallingModel() : previous(g_graphicsServices) { g_graphicsServices = this; }
    ~FallingModel() override { g_graphicsServices = previous; }
    // A copy would restore the global pointer a second time when destroyed, so copying is ruled
    // out.
    FallingModel(const FallingModel&) = delete;
    FallingModel& operator=(const FallingModel&) = delete;

    int32_t getAnimationCount(int32_t) const override { return 2; }
    bool getAnimation(int32_t, int32_t index, ModelAnimationFacts& out) const override
    {
        if (index < 0 || index > 1)
            return false;
        // Five frames at 10 per second give the fall its 0.5 seconds; the idle's ten frames last 1
        // second.
        out = index == 0 ? ModelAnimationFacts{"idle", 10.0f, 10} : ModelAnimationFacts{"fall", 10.0f, 5};
        return true;
    }
    int32_t pickAnimation(int32_t, std::string_view name) const override
    {
        // The numbers returned have to match the indices getAnimation answers to; -1 stands for a
        // name the model lacks.
        return equalsNoCase(name, "idle") ? 0 : equalsNoCase(name, "fall") ? 1 : -1;
    }

private:
    GraphicsServices* previous;
};

class ItemGroundTest : public ItemFixture
{
protected:
    // A dropped item of the definition at (zone, x, y); null when none was dropped.
    ItemGround* drop(const char* name, float x, float y, bool wide = false, int32_t zone = 0)
    {
        Item* item = makeItem(name).release();
        // On success the ground object takes over the item. On null it remains the caller's, which
        // is why it is deleted here.
        ItemGround* ground = ItemGround::dropItem(at(zone, x, y), wide, item, false, true, false);
        if (!ground)
            delete item;
        return ground;
    }
    void runEvents(float seconds)
    {
        game->updateDelayedEvents(seconds);
        // The second pass moves no time forward; it gives events that were queued without delay
        // during the first pass their turn.
        game->updateDelayedEvents(0.0f);
    }
};

TEST_F(ItemGroundTest, ADropLandsOnTheFirstFreeSpotAndNowhereWithoutAZone)
{
    std::unique_ptr<Item> kept = makeItem("Potion");
    // Zone -1 is no zone, so nothing is created and the unique_ptr can go on owning the item.
    EXPECT_EQ(ItemGround::dropItem(at(-1, 5.0f, 5.0f), true, kept.get(), false, true, false), nullptr);
    EXPECT_EQ(kept->ground.get(), nullptr) << "the caller keeps the item";

    ItemGround* first = drop("Potion", 20.0f, 20.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->entityNumber, 0);
    EXPECT_FLOAT_EQ(first->position.x, 20.0f);
    EXPECT_FLOAT_EQ(first->position.y, 20.0f);
    EXPECT_FALSE(first->solid);
    EXPECT_FLOAT_EQ(first->facing, -90.0f) << "an item without a random direction lies facing south";
    // 30 is BaseItemTimeOnGround times the normal item's factor of 1.
    EXPECT_FLOAT_EQ(first->groundTime, 30.0f) << "the base time of a normal item";
    EXPECT_EQ(first->getEntry(), entry("Potion"));
    // Object and item point at each other; the item's link is cleared again when it is taken.
    EXPECT_EQ(first->getItem()->ground.get(), first);

    // The next one takes the first spot of ring 1: the row above, west to east.
    ItemGround* second = drop("Potion", 20.0f, 20.0f);
    ASSERT_NE(second, nullptr);
    // Neighbouring spots are 2 units apart here: one step west is 20 - 2 = 18, one step up is 20 +
    // 2 = 22.
    EXPECT_FLOAT_EQ(second->position.x, 18.0f);
    EXPECT_FLOAT_EQ(second->position.y, 22.0f);
}

TEST_F(ItemGroundTest, FullRingsRefuseANarrowDropAndAWideOneFallsBackOnThePosition)
{
    // Rings 0 to 4 hold 9 x 9 spots.
    for (int32_t i = 0; i < 81; ++i)
        ASSERT_NE(drop("Potion", 20.0f, 20.0f), nullptr) << i;
    EXPECT_EQ(drop("Potion", 20.0f, 20.0f), nullptr);
    // The wide drop is not refused when the spots are taken: it lies on the requested position, on
    // top of the first item.
    ItemGround* wide = drop("Potion", 20.0f, 20.0f, true);
    ASSERT_NE(wide, nullptr);
    EXPECT_FLOAT_EQ(wide->position.x, 20.0f);
    EXPECT_FLOAT_EQ(wide->position.y, 20.0f);
}

TEST_F(ItemGroundTest, ADroppedItemFallsThenIdles)
{
    // Has to exist before startFall and outlive the updates, since the animations are looked up
    // through the global service.
    FallingModel model;
    ItemGround* ground = drop("Loot", 20.0f, 20.0f);
    ASSERT_NE(ground, nullptr);
    ResourceHandle handle;
    // The fake model ignores the model number, so 3 is arbitrary; the handle only gives the object
    // a model to animate.
    handle.adopt(3);
    ground->setModelHandle(handle);
    ground->startFall();
    EXPECT_TRUE(ground->isPlayingAnimation("fall"));
    EXPECT_FALSE(ground->isSettled());
    ground->update(0.25f);
    EXPECT_TRUE(ground->isPlayingAnimation("fall")) << "the fall outranks the idle it asks for";
    // 0.25 + 0.5 = 0.75 seconds is past the end of the fall; the short update after it lets the
    // object ask for its idle once more, now with nothing outranking it.
    ground->update(0.5f);
    ground->update(0.05f);
    EXPECT_TRUE(ground->isPlayingAnimation("idle"));
    EXPECT_TRUE(ground->isSettled());
    ground->pickedUp = true;
    // A picked up item does not count as settled, even while its idle plays.
    EXPECT_FALSE(ground->isSettled());
    ground->pickedUp = false;
}

TEST_F(ItemGroundTest, AnExpiredItemSoundsAsItGoesAndATakenOneIsSilent)
{
    ItemGround* expiring = drop("Loot", 12.0f, 12.0f);
    ASSERT_NE(expiring, nullptr);
    // The numbers are kept because both objects are gone by the end; only a lookup by number can
    // then show that their places are empty.
    const int32_t expiringNumber = expiring->entityNumber;
    ItemGround* taken = drop("Loot", 40.0f, 40.0f);
    ASSERT_NE(taken, nullptr);
    const int32_t takenNumber = taken->entityNumber;
    taken->pickedUp = true;
    // takeItem hands the item to the caller and cuts its link to the ground object, so the
    // object's later deletion leaves the item alone.
    std::unique_ptr<Item> kept(taken->takeItem());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->ground.get(), nullptr);
    takeSounds();

    runEvents(29.0f);
    EXPECT_EQ(game->getEntity(expiringNumber), expiring) << "30 seconds on the ground";
    // 29 + 1.5 = 30.5 seconds, just past the 30 both items were given.
    runEvents(1.5f);
    EXPECT_EQ(game->getEntity(expiringNumber), nullptr);
    EXPECT_EQ(game->getEntity(takenNumber), nullptr);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Sounds/gone.snd"})
        << "only the expired one is heard, as its bank's file";
    EXPECT_EQ(kept->getEntry(), entry("Loot")) << "the taker's item outlives the object";
}

TEST_F(ItemGroundTest, AnItemThatStaysForEverIsSilentWhenItsLevelGoes)
{
    Item* item = makeItem("Loot").release();
    // The item's own time and the base time are both zeroed, so that the ground time comes out as
    // 0, which means no expiry.
    item->timeOnGround = 0.0f;
    g_gameSettings->baseItemTimeOnGround = 0.0f;
    ItemGround* ground = ItemGround::dropItem(at(0, 12.0f, 12.0f), false, item, false, false, false);
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->groundTime, 0.0f);
    // No expiry event may be queued for such an item, otherwise it would vanish at once.
    EXPECT_EQ(game->countDelayedEvents(), 0);
    takeSounds();
    // removeEntity only takes the object out of the game; deleting it stays with the caller. Loot
    // has a disappear sound, so the silence below is due to the missing ground time.
    game->removeEntity(ground);
    delete ground;
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(ItemGroundTest, TheKindPartCarriesWhatTheDefinitionTypeAsks)
{
    ItemGround* potion = drop("Potion", 12.0f, 12.0f);
    ASSERT_NE(potion, nullptr);
    ItemGround* gold = drop("Gold", 16.0f, 16.0f);
    ASSERT_NE(gold, nullptr);
    gold->getItem()->setStackCount(250);

    BitStream stream;
    // Both parts go into one stream without a separator, so the reads below must follow the order
    // and the widths of the writes exactly.
    potion->writeKindState(stream, nullptr);
    gold->writeKindState(stream, nullptr);
    stream.rewind();
    // An item sends its rarity, then its price, then a flag. Money uses the same layout with the
    // amount first and 0 second.
    EXPECT_EQ(stream.readInt(32), ItemRarity::Normal);
    EXPECT_EQ(stream.readInt(32), potion->getItem()->getPrice(true));
    EXPECT_TRUE(stream.readBool());
    EXPECT_EQ(stream.readInt(32), 250) << "a gold pile sends its amount";
    EXPECT_EQ(stream.readInt(32), 0);
    EXPECT_TRUE(stream.readBool());
    EXPECT_FALSE(stream.hasFailed());
}

TEST_F(ItemGroundTest, TheSaveRecordRoundTripsByteForByte)
{
    ItemGround* ground = drop("Tunic", 12.0f, 12.0f);
    ASSERT_NE(ground, nullptr);
    // Differs from the definition's durability of 5, so a value that was merely rebuilt from the
    // definition would be noticed.
    ground->getItem()->durability = 3;
    BitStream saved;
    ground->writeSave(saved);
    ASSERT_GT(saved.size(), 0);

    saved.rewind();
    ItemGround loaded;
    loaded.setEntry(ground->getEntry());
    loaded.readSave(150, saved);
    ASSERT_FALSE(saved.hasFailed());
    ASSERT_NE(loaded.getItem(), nullptr);
    EXPECT_EQ(loaded.getItem()->durability, 3);
    BitStream again;
    // Writing the loaded object again and comparing the bytes also covers the saved fields that
    // have no check of their own.
    loaded.writeSave(again);
    ASSERT_EQ(again.size(), saved.size());
    EXPECT_EQ(std::vector<uint8_t>(again.data(), again.data() + again.size()),
              std::vector<uint8_t>(saved.data(), saved.data() + saved.size()));

    // A record of a definition that is gone fails the stream: the loader drops the object.
    BitStream damaged;
    // The record starts with the name of the item's definition. The zeros after it give the reader
    // data to go on with, so the failure does not come from an empty stream.
    damaged.writeString("NoSuchItem");
    for (int32_t i = 0; i < 20; ++i)
        damaged.writeInt(32, 0);
    damaged.rewind();
    CapturedLog log;
    ItemGround lost;
    lost.readSave(150, damaged);
    EXPECT_TRUE(damaged.hasFailed());
    EXPECT_NE(log.text().find("Bad item"), std::string::npos);
}
// A world torn down with items on the ground and its players' clients still connected: the items
// play their sounds to clients that no longer hold a player deleted before them.
TEST_F(ItemGroundTest, AWorldResetWithItemsOnTheGroundReachesNoDeletedPlayer)
{
    ASSERT_NE(drop("Loot", 12.0f, 12.0f), nullptr);
    const ServerClient* client = server.findClientOfPlayer(holder);
    ASSERT_NE(client, nullptr);
    // The reset deletes the holder along with the items, so the fixture's holder pointer must not
    // be used after this. The client belongs to the server and remains valid.
    game->reset();
    EXPECT_EQ(client->player, nullptr);
    EXPECT_EQ(game->countEntities(), 0);
}
// A creature drops an item at its feet; an item that may not leave stays (the client's own slot
// tells the player why).
TEST_F(ItemGroundTest, ACreatureDropsAnItemAtItsFeetUnlessItMayNotLeave)
{
    Item* potion = give("Potion", InventoryGroupIndex::Bag1, 0);
    holder->dropItem(holder, InventoryGroupIndex::Bag1, 0, nullptr);
    EXPECT_EQ(holder->getItems().getItem(InventoryGroupIndex::Bag1, 0), nullptr);
    // The item itself survives the drop: it moves from the inventory to the ground object, so the
    // old pointer may still be read.
    const ItemGround* ground = dynamic_cast<ItemGround*>(potion->ground.get());
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getItem(), potion);
    EXPECT_FLOAT_EQ(ground->position.x, holder->position.x);

    Item* bound = give("Potion", InventoryGroupIndex::Bag1, 1);
    bound->noDrop = true;
    // Empties the queue after the first drop, so the final check speaks only of the refused one.
    takeLines();
    holder->dropItem(holder, InventoryGroupIndex::Bag1, 1, nullptr);
    EXPECT_EQ(holder->getItems().getItem(InventoryGroupIndex::Bag1, 1), bound);
    EXPECT_TRUE(takeLines().empty());
}
} // namespace
