// An ItemClient is the client's mirror of one item (the shared ItemBase with the client's own
// answers): what an item slot plays and sends for it. The item-work senders check the cost the
// player must pay and refuse with a HUD message, else queue the command for the server with the
// item's group and place. Owned by the client inventory that holds it; main thread only.
#pragma once

#include "model/ItemBase.h"

#include <cstdint>

class ItemClient : public ItemBase
{
public:
    bool isServerItem() const override { return false; }

    // Plays the item's "DropSoundName" at the local player.
    void playDropSound() const;
    // Sends the item's right-click action (use, equip, open ...) from its place; false when
    // refused. The actions come with the player's item use; until then nothing is sent.
    virtual bool useFromSlot(int32_t /*group*/, int32_t /*place*/, int32_t /*argument*/) { return true; }

    // The item-work modes' senders: "repairItem", "payCrew", "tryToReducePowerLoad",
    // "tryToEnhanceItem", "tryToIncreaseDurability" and "tryToCustomOrder" with group and place,
    // unless the player's money does not cover the cost.
    void tryRepair(int32_t group, int32_t place) const;
    void tryPayCrew(int32_t group, int32_t place) const;
    void tryReducePowerLoad(int32_t group, int32_t place) const;
    void tryEnhance(int32_t group, int32_t place) const;
    void tryIncreaseDurability(int32_t group, int32_t place) const;
    void tryCustomOrder(int32_t group, int32_t place) const;
};
