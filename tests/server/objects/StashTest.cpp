// The stash mapping: the table of pages for a player's, a shared and a covenant's stash, a stash
// never loaded, and the groups and callers that map to nothing.
#include "server/objects/Stash.h"

#include "model/InventoryBase.h"
#include "server/covenants/Covenant.h"
#include "server/objects/Inventory.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using testing_support::EntityFixture;

class StashTest : public EntityFixture
{
protected:
    StashTest()
    {
        // StashStore sets neither stash key, so its pages come from the user's covenant and not
        // from the user.
        define(R"(
StashPlayer { Type Object ModelName chest PlayerStash 1 }
StashShared { Type Object ModelName chest PlayerStash 1 SharedStash 1 }
StashStore { Type Object ModelName shelf }
)");
    }
};

TEST_F(StashTest, PagesMapToThePlayersOrTheCovenantsGroups)
{
    Player* player = connectPlayer("Ann", 0, 10.0f, 10.0f);
    auto* covenant = new Covenant();
    covenant->inventory = std::make_unique<Inventory>();
    game->addCovenant(covenant);
    // This index is the player's only tie to the covenant, so setting it to -1 further down is
    // enough to cut it.
    player->covenantIndex = covenant->covenantIndex;
    InventoryBase* own = player->getInventory();
    ASSERT_NE(own, nullptr);

    auto* mine = place<Stash>("StashPlayer", 0, 12.0f, 10.0f);
    auto* shared = place<Stash>("StashShared", 0, 13.0f, 10.0f);
    auto* store = place<Stash>("StashStore", 0, 14.0f, 10.0f);
    // A null name places the stash without a definition, so its two flags keep the values it was
    // constructed with.
    auto* fresh = place<Stash>(nullptr, 0, 15.0f, 10.0f);
    EXPECT_FALSE(mine->isSharedStash());
    EXPECT_FALSE(store->playerStash || store->sharedStash) << "missing keys read as 0";
    EXPECT_TRUE(fresh->playerStash && fresh->sharedStash) << "never loaded: both";

    struct Case
    {
        Stash* stash;
        int32_t group;
        InventoryBase* inventory; // none: no group
        int32_t mapped;
    };
    // A shared stash maps to 28 plus the bag number: Loot gives 28, LootBag3 gives 31 and LootBag8
    // gives 36. The fresh stash has both flags set and also gives 31, so the shared flag wins over
    // the player flag.
    const Case cases[] = {
        {mine, InventoryGroupIndex::Loot, own, InventoryGroupIndex::Stash},
        {mine, InventoryGroupIndex::LootBag3, own, InventoryGroupIndex::StashBag3},
        {shared, InventoryGroupIndex::Loot, own, 28},
        {shared, InventoryGroupIndex::LootBag3, own, 31},
        {shared, InventoryGroupIndex::LootBag8, own, 36},
        {store, InventoryGroupIndex::LootBag3, covenant->inventory.get(), 9},
        {fresh, InventoryGroupIndex::LootBag3, own, 31},
        {mine, InventoryGroupIndex::Main, nullptr, 0},
        {shared, InventoryGroupIndex::House, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        // Groups are compared by pointer, so the right page number in the wrong inventory still
        // fails.
        InventoryGroup* expected = c.inventory ? c.inventory->getGroup(c.mapped) : nullptr;
        EXPECT_EQ(c.stash->mapLootGroup(player, c.group), expected) << (&c - cases);
    }
    // Without a player there is no inventory to map into, and the result is null even for a group
    // that otherwise maps.
    EXPECT_EQ(shared->mapLootGroup(nullptr, InventoryGroupIndex::Loot), nullptr);
    player->covenantIndex = -1;
    EXPECT_EQ(store->mapLootGroup(player, InventoryGroupIndex::Loot), nullptr) << "no covenant";
}
}
