/*
 * Creates a fallen character with its own empty inventory, and thins out or checks the items in
 * it.
 */
#include "server/player/PersistentCharacter.h"

#include "model/ItemBase.h"
#include "server/objects/Inventory.h"

PersistentCharacter::PersistentCharacter() : inventory(std::make_unique<Inventory>()) {}

PersistentCharacter::~PersistentCharacter() = default;

void PersistentCharacter::pruneItems()
{
    // Group 0 is neither pruned here nor counted by hasItems. Places without an item are passed
    // over.
    for (int32_t group = 1; group < InventoryBase::GroupCount; ++group)
        for (int32_t place = 0; place < inventory->getGroupSize(group); ++place)
            if (const ItemBase* item = inventory->getItem(group, place); item && item->rarity < ItemRarity::Rare)
                inventory->deleteItemAt(group, place);
}

bool PersistentCharacter::hasItems() const
{
    for (int32_t group = 1; group < InventoryBase::GroupCount; ++group)
        if (inventory->countItems(group) > 0)
            return true;
    return false;
}
