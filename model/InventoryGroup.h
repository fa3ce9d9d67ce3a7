// An InventoryGroup is one group of item places of an inventory (the equipment, a bag of the
// backpack, the stash, the loot window): a number of places, each empty or holding an item. The
// group owns the items in its places unless it shows items that another object owns
// (foreignItems, the loot window of a player); the places refer to their items weakly, so an item
// destroyed elsewhere leaves its place empty. Its inventory changes it; main thread only.
//
// The queries are defined in the header: the definitions library reads groups and links below
// this one.
#pragma once

#include "core/DatabaseEntry.h"
#include "core/SafePointer.h"
#include "model/ItemBase.h"

#include <cstdint>
#include <vector>

class InventoryBase;

class InventoryGroup
{
public:
    InventoryGroup() = default;
    // A group is one part of one inventory; a copy would own its items twice.
    InventoryGroup(const InventoryGroup&) = delete;
    InventoryGroup& operator=(const InventoryGroup&) = delete;

    // Which group of which inventory this is.
    int32_t getIndex() const { return index; }
    InventoryBase* getInventory() const { return inventory; }

    // Places and their items.
    int32_t getSize() const { return static_cast<int32_t>(places.size()); }
    bool isPlace(int32_t place) const { return place >= 0 && place < getSize(); }
    // The item at a place; null for an empty place or one outside the group.
    ItemBase* getItem(int32_t place) const
    {
        return isPlace(place) ? static_cast<ItemBase*>(places[static_cast<size_t>(place)].get()) : nullptr;
    }
    bool hasFreePlace() const { return indexOf(nullptr) >= 0; }
    int32_t countItems() const
    {
        int32_t count = 0;
        for (const SafePointer& place : places)
            count += place ? 1 : 0;
        return count;
    }
    // The highest place that holds an item; -1 when the group is empty.
    int32_t lastOccupiedPlace() const
    {
        for (int32_t i = getSize() - 1; i >= 0; --i)
            if (places[static_cast<size_t>(i)])
                return i;
        return -1;
    }

    // The first place holding this very item (an empty one for null); -1 when none does.
    int32_t indexOf(const ItemBase* item) const
    {
        for (int32_t i = 0; i < getSize(); ++i)
            if (getItem(i) == item)
                return i;
        return -1;
    }
    // The first place whose item was built from the entry or from an entry based on it (a quality
    // variant of the item); -1 when none is.
    int32_t indexOfDefinition(const DatabaseEntry* entry) const
    {
        if (!entry)
            return -1;
        for (int32_t i = 0; i < getSize(); ++i)
        {
            const ItemBase* item = getItem(i);
            const DatabaseEntry* own = item ? item->getEntry() : nullptr;
            if (own && (own == entry || own->inheritsFrom(entry)))
                return i;
        }
        return -1;
    }

    // Adds as much of the item's stack as fits onto the group's unfilled stacks of the same
    // definition, place by place; true when the item's stack is used up (InventoryBase.cpp).
    bool mergeStack(ItemBase* item);

    bool foreignItems = false; // the places show items another object owns; identifying skips them

private:
    friend class InventoryBase;

    std::vector<SafePointer> places;    // one cell per place; null for an empty place
    int32_t index = 0;                  // its InventoryGroupIndex
    InventoryBase* inventory = nullptr; // the inventory that holds it
};
