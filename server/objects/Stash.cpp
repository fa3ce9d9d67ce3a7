// A stash's keys and the inventory pages it opens.
#include "server/objects/Stash.h"

#include "core/DatabaseEntry.h"
#include "definitions/Enumerations.h"
#include "model/InventoryBase.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

namespace
{
// The shared stash's first page; its bags follow.
constexpr int32_t SharedStashPage = 28;
}

void Stash::loadFromEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    Entity::loadFromEntry(definition);
    playerStash = definition->getInt("PlayerStash") != 0;
    sharedStash = definition->getInt("SharedStash") != 0;
}

InventoryGroup* Stash::mapLootGroup(Player* player, int32_t group) const
{
    if (!player)
        return nullptr;
    // Stays -1 for a group that is neither the loot page nor one of its eight bags, and the caller
    // then gets null.
    int32_t mapped = -1;
    // The bags keep their order behind the first page. In the shared stash LootBag1 becomes page
    // 29 and LootBag8 page 36; otherwise LootBag1 becomes StashBag1, and so on.
    if (group == InventoryGroupIndex::Loot)
        mapped = sharedStash ? SharedStashPage : InventoryGroupIndex::Stash;
    else if (group >= InventoryGroupIndex::LootBag1 && group <= InventoryGroupIndex::LootBag8)
        mapped = sharedStash ? group + (SharedStashPage + 1 - InventoryGroupIndex::LootBag1)
                             : group - (InventoryGroupIndex::LootBag1 - InventoryGroupIndex::StashBag1);
    if (mapped < 0)
        return nullptr;
    InventoryBase* inventory = nullptr;
    // Either flag selects the player's own inventory. With neither set the covenant's is used, and
    // a player without a covenant gets null.
    if (playerStash || sharedStash)
        inventory = player->getInventory();
    else if (const Covenant* covenant = player->getCovenant())
        inventory = covenant->inventory.get();
    return inventory ? inventory->getGroup(mapped) : nullptr;
}
