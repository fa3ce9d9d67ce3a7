// The inventory groups a player's character opens, with their sizes. The server's player is made
// with them, and a new character's Connect upload carries them: the server sizes the player's
// groups by the upload it reads, so an upload of unsized groups would leave the new player no
// place for its starting items. Main and the bookshelf take their sizes from the game settings.
#pragma once

#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"

#include <cstdint>

namespace PlayerInventoryLayout
{
struct GroupSize
{
    int32_t group;
    int32_t size;
};

// The groups whose size no setting changes.
inline constexpr GroupSize fixedGroupSizes[] = {
    {InventoryGroupIndex::Equipment, EquipedLocation::Count},
    {InventoryGroupIndex::Stash, 8},
    {InventoryGroupIndex::House, 8},
    {InventoryGroupIndex::Backup, 2},
    {InventoryGroupIndex::Crafting, 9},
    {SharedStashGroup::Container, 8},
};

// Sizes an inventory's groups as a new player's (Main and the bookshelf 0 without settings).
inline void sizeGroups(InventoryBase& items, const GameSettings* settings)
{
    items.setGroupSize(InventoryGroupIndex::Main, settings ? settings->inventorySize : 0);
    items.setGroupSize(InventoryGroupIndex::Bookshelf, settings ? settings->bookshelfSize : 0);
    for (const GroupSize& row : fixedGroupSizes)
        items.setGroupSize(row.group, row.size);
}
}
