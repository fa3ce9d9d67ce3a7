// Inventory is the server's inventory: the 37 item groups of InventoryBase owned by one entity (a
// player, an actor, a recruit's record, a chest or a stash owner), plus what only the server does
// with them: making server Items, using the item at a place, and summing the equipped items into
// the owner's stats. A group may be redirected: its items then live in the owner's own group of
// that index (how a player's inventory shares groups kept elsewhere). The owning object builds it
// inside itself; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "model/InventoryBase.h"

#include <bitset>
#include <cstdint>

class DamageList;
class Entity;
class Item;
class Player;
class Sentient;
struct WorldPosition;

class Inventory : public InventoryBase
{
public:
    // The groups whose items the stat sums count: what is worn and the bookshelf.
    static constexpr int32_t SummedGroups[] = {InventoryGroupIndex::Equipment, InventoryGroupIndex::Bookshelf};

    // ---- The side's answers.
    // Null for an index outside 0..36 (a negative one included); a redirected group of an owner
    // is the owner's group of that index (null when the owner keeps none).
    InventoryGroup* getGroup(int32_t index) override;
    // Keeps a Sentient; any other owner is stored as none.
    void setOwner(EntityBase* entity) override;
    EntityBase* getOwner() const override;
    Sentient* getSentient() const;
    // A new server Item, owned by the caller.
    ItemBase* createItem() override;
    GameBase* getGame() const override;

    // ---- Redirected groups; indices outside 0..36 are ignored.
    void setRedirected(int32_t group, bool redirected);
    bool isRedirected(int32_t group) const;

    // The Item at a place; null for an empty place, a place outside the group or a missing group.
    Item* getItemAt(int32_t group, int32_t place) const;

    // Uses the Item at (group, place) for the holder and the player, aimed at the target (the
    // position where the use aims, the holder's own when none is given); an item the use reports
    // used up leaves its place and is deleted. The use's result: true when it was used up.
    bool useItemAt(int32_t place, int32_t group, Sentient* holder, Player* player, Entity* target,
                   const WorldPosition* position);

    // ---- Stat sums over the Equipment and Bookshelf groups, in place order.
    void sumStat(int32_t stat, int32_t pass, const Sentient* holder, float& sum) const;
    float sumPercent(int32_t stat, const Sentient* holder) const;
    // Every item of the 35 equipment places adds its damage to the list (derived pass only).
    void addEquipmentDamage(DamageList& damage, int32_t pass) const;

private:
    SafePointer owner;                         // the Sentient that owns it; none for other owners
    std::bitset<InventoryBase::GroupCount> redirected; // groups kept by the owner itself
};
