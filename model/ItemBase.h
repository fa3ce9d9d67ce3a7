// ItemBase is the base of the server's items and the client's item mirrors: the item's definition
// entry (its SimpleData entry), which classes may use it, its price, its durability and whether it
// still has to be identified. Owned by the inventory or level that holds it; main thread only.
//
// Defined in the header: the definitions library reads it and links below this one.
#pragma once

#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "core/SafeClass.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class ItemBase : public SafeClass
{
public:
    ~ItemBase() override = default;

    // True when the item names no classes, or names this class's entry.
    bool allowsClass(const DatabaseEntry* classEntry) const
    {
        return allowedClasses.empty() ||
               std::find(allowedClasses.begin(), allowedClasses.end(), classEntry) !=
                   allowedClasses.end();
    }

    // The price in copper, times the stack count when asked.
    virtual int32_t getPrice(bool withStack) const { return withStack ? price * stackCount : price; }

    // True while the item hides its properties until identified.
    bool needsIdentify() const { return needsIdentification && !identified; }

    // The maximum durability with the modifiers' change applied: trunc((1 + durabilityMult) x
    // maxDurability), saturating, since both come from data and rolls.
    int32_t getEffectiveMaxDurability() const
    {
        const float effective = (1.0f + durabilityMult) * static_cast<float>(maxDurability);
        return effective < 0.0f ? ceilToInt(effective) : floorToInt(effective);
    }

    std::vector<const DatabaseEntry*> allowedClasses; // class entries that may use it; empty: all
    int32_t price = 0;                // price of one piece, in copper
    int32_t stackCount = 1;           // pieces in the stack
    bool needsIdentification = false; // its kind must be identified before use
    bool identified = false;          // has been identified
    int32_t maxDurability = 0;        // below 1: the item has no durability
    float durabilityMult = 0.0f;      // fraction the modifiers add to the maximum durability
};
