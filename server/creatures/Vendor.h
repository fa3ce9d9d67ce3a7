// Vendor is an Actor that trades: it stocks items for players to buy, sell and gamble on. Its
// trade arrives with the creatures' own rules; owned by the Game's table; main thread only.
#pragma once

#include "server/creatures/Actor.h"

class Vendor : public Actor
{
public:
    bool isVendor() const override { return true; }
    // A new item of the entry at the level joins the stock (the loot group); false when it
    // cannot be made or finds no place.
    virtual bool stockNewItem(const DatabaseEntry* entry, int32_t level);
};
