// The Items a creature wears, gathered in one pass for the stat sums that every blow and kill
// read (one group look-up for all places instead of one per place). Main thread only.
#pragma once

#include "definitions/Enumerations.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"

#include <array>
#include <cstdint>

using EquippedItems = std::array<const Item*, EquipedLocation::Count>;

// The Items of the equipment places, in place order, into out; their count. Read at once, never
// kept: a later change of the inventory leaves them stale.
inline int32_t equippedItems(const Inventory& inventory, EquippedItems& out)
{
    const InventoryGroup* equipment = inventory.findGroup(InventoryGroupIndex::Equipment);
    int32_t count = 0;
    for (int32_t place = 0; equipment && place < EquipedLocation::Count; ++place)
        if (const auto* item = dynamic_cast<const Item*>(equipment->getItem(place)))
            out[static_cast<size_t>(count++)] = item;
    return count;
}
