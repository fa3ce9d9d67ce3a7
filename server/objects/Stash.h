// A Stash is the storage object that opens stash pages of an inventory: the player's own stash,
// the stash every player shares, or the store of the player's covenant. World creation places
// the world's stashes, players and covenant bases their own; a stash never enters the world save,
// its creators make it again. Owned by the Game's table; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "server/objects/Entity.h"

#include <cstdint>

class InventoryGroup;
class Player;

class Stash : public Entity
{
public:
    Stash() = default;
    ~Stash() override = default;

    // ---- Entity slots.
    // The Entity's keys, then "PlayerStash" and "SharedStash" (a missing key reads as 0).
    void loadFromEntry(DatabaseEntry* definition) override;
    bool isSharedStash() const override { return sharedStash; }
    bool canBePurged() const override { return false; }
    bool isSaved() const override { return false; }
    // The owner is held weakly: it clears when the owner goes.
    void setOwner(Entity* entity) override { owner = entity; }
    Entity* getOwner() const override { return owner.getAs<Entity>(); }

    // The inventory group behind a stash page the player addresses while the stash is open: Loot
    // and LootBag1..8 stand for the shared stash's pages (28..36) or the stash's (Stash,
    // StashBag1..8), in the player's own inventory, or in its covenant's for a stash that is
    // neither a player's nor the shared one. None for another group or without a player.
    InventoryGroup* mapLootGroup(Player* player, int32_t group) const;

    bool playerStash = true;
    bool sharedStash = true;

private:
    SafePointer owner;
};
