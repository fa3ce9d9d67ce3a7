#include "server/creatures/Vendor.h"

#include "model/InventoryBase.h"
#include "model/ItemBase.h"

bool Vendor::stockNewItem(const DatabaseEntry* entry, int32_t level)
{
    InventoryBase* stock = getInventory();
    if (!entry || !stock)
        return false;
    ItemBase* item = stock->createItem();
    if (!item)
        return false;
    item->setEntry(const_cast<DatabaseEntry*>(entry));
    item->egoLevel = level;
    if (stock->getGroupSize(InventoryGroupIndex::Loot) <= stock->countItems(InventoryGroupIndex::Loot))
        stock->setGroupSize(InventoryGroupIndex::Loot, stock->countItems(InventoryGroupIndex::Loot) + 1);
    if (stock->addToFreePlace(0, 0, InventoryGroupIndex::Loot, item, 0) == 0)
        return true;
    delete item;
    return false;
}
