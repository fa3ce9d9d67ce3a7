// An InventoryGroup is one group of places of an inventory (the main bag, the equipment, a stash
// bag): a fixed number of places, each empty or holding an item. The places refer to items
// weakly, so an item that is destroyed leaves its place empty. Owned by its inventory; main
// thread only.
//
// Defined in the header: the definitions library reads it and links below this one.
#pragma once

#include "core/DatabaseEntry.h"
#include "core/SafePointer.h"
#include "model/ItemBase.h"

#include <cstdint>
#include <vector>

class InventoryGroup
{
public:
    explicit InventoryGroup(int32_t placeCount = 0) : places(placeCount > 0 ? placeCount : 0) {}

    int32_t getPlaceCount() const { return static_cast<int32_t>(places.size()); }
    // The item at a place; null for an empty place or one outside the group.
    ItemBase* getItem(int32_t place) const
    {
        return isPlace(place) ? static_cast<ItemBase*>(places[static_cast<size_t>(place)].get())
                              : nullptr;
    }
    // Puts an item (or null) at a place; false for a place outside the group.
    bool setItem(int32_t place, ItemBase* item)
    {
        if (!isPlace(place))
            return false;
        places[static_cast<size_t>(place)].assign(item);
        return true;
    }

    // The first place holding this very item; -1 when none does.
    int32_t indexOfItem(const ItemBase* item) const
    {
        if (!item)
            return -1;
        for (int32_t i = 0; i < getPlaceCount(); ++i)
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
        for (int32_t i = 0; i < getPlaceCount(); ++i)
        {
            const ItemBase* item = getItem(i);
            const DatabaseEntry* own = item ? item->getEntry() : nullptr;
            if (own && (own == entry || own->inheritsFrom(entry)))
                return i;
        }
        return -1;
    }

    bool excludedFromIdentify = false; // identifying everything skips this group

private:
    bool isPlace(int32_t place) const { return place >= 0 && place < getPlaceCount(); }

    std::vector<SafePointer> places; // one cell per place; null for an empty place
};
