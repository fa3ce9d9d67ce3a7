// Stand-ins for the classes that derive from the shared item and inventory bases: an item that
// counts its rebuilds, knows its place among the items made, and can be made a client item or a
// boarding one, an inventory that makes
// such items, and an owner that answers from its inventory and records what it is told.
#pragma once

#include "core/IntArray.h"
#include "model/EntityBase.h"
#include "model/GameBase.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support
{
struct TestItem : ItemBase
{
    void validate() override
    {
        ++validations;
        ItemBase::validate();
    }
    bool isServerItem() const override { return server; }
    bool isBoarding() const override { return boarding; }
    void setBoarding(bool value) override { boarding = value; }
    float getPriceFactor() const override { return priceFactor; }

    // Which construction made this item: a new object has a new number, where its address may be
    // one the allocator just got back from a deleted item.
    static inline int32_t constructions = 0;
    const int32_t serial = ++constructions;
    int32_t validations = 0; // rebuilds since construction
    bool server = true;
    bool boarding = false;
    float priceFactor = 1.0f;
};

// The game's baseline of an item record, for place entries in delta messages.
struct TestGame : GameBase
{
    DeltaMessage* getBaseline(int32_t kind) override { return kind == 1 ? itemBaseline : nullptr; }
    std::string& getCovenantName(std::string& text, int32_t) override { return text; }
    void applyWorldModifiers(const DatabaseEntry*, int32_t, float&) override {}
    float getLeaderStrengthRatio(int32_t) override { return 1.0f; }
    void loadSettings() override {}
    int32_t getDifficulty() const override { return 1; }

    DeltaMessage* itemBaseline = nullptr;
};

class TestInventory : public InventoryBase
{
public:
    void setOwner(EntityBase* newOwner) override { owner = newOwner; }
    EntityBase* getOwner() const override { return owner; }
    ItemBase* createItem() override
    {
        ++created;
        return new TestItem;
    }
    GameBase* getGame() const override { return game; }

    EntityBase* owner = nullptr;
    GameBase* game = nullptr;
    int32_t created = 0;
};

// One notice the owner received: kind 'a' added or 'r' removed.
struct Notice
{
    char kind;
    int32_t group;
    int32_t place;
    const ItemBase* item;
    bool operator==(const Notice&) const = default;
};

struct TestOwner : EntityBase
{
    InventoryBase* getInventory() const override { return inventory; }
    ItemBase* getInventoryItem(int32_t group, int32_t place) const override
    {
        return inventory ? inventory->getItem(group, place) : nullptr;
    }
    bool hasFreeSlot(int32_t group) const override
    {
        const InventoryGroup* found = inventory ? inventory->findGroup(group) : nullptr;
        return found && found->hasFreePlace();
    }
    void onItemAdded(int32_t group, int32_t place, ItemBase* item, bool) override
    {
        notices.push_back({'a', group, place, item});
    }
    void onItemRemoved(int32_t group, int32_t place, ItemBase* item) override
    {
        notices.push_back({'r', group, place, item});
    }
    const IntArray* getStats() const override { return hasStats ? &stats : nullptr; }
    int32_t getStat(int32_t stat) const override { return hasStats ? stats.get(stat) : 0; }
    int32_t findEquipSlot(const ItemBase*) const override { return equipSlot; }
    bool canEquipItemType(int32_t slotType) const override { return slotType != refusedSlotType; }
    bool isCursedMode() const override { return cursedMode; }
    bool isPrimaDonnaMode() const override { return primaDonnaMode; }
    bool isNoLifeMode() const override { return noLifeMode; }
    bool meetsItemRequirement(int32_t requirement) const override { return requirement != refusedRequirement; }
    bool isSharedStash() const override { return sharedStash; }

    InventoryBase* inventory = nullptr;
    std::vector<Notice> notices;
    IntArray stats{CharacterStat::Num};
    bool hasStats = false;
    int32_t equipSlot = EquipedLocation::Hold;
    int32_t refusedSlotType = -1;
    int32_t refusedRequirement = -1;
    bool cursedMode = false;
    bool primaDonnaMode = false;
    bool noLifeMode = false;
    bool sharedStash = false;
};
}
