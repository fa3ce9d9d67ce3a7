// A character looking at tooltips, for the tooltip tests: stats, an inventory with its equipment
// and main groups, a class, whether it meets an item's requirement kind, and the challenge modes a
// test switches on. Main thread only.
#pragma once

#include "core/IntArray.h"
#include "model/EntityBase.h"
#include "tests/model/InventoryFixtures.h"

namespace testing_support
{
struct TooltipViewer : EntityBase
{
    TooltipViewer()
    {
        inventory.setOwner(this);
        inventory.setGroupSize(InventoryGroupIndex::Main, 40);
        inventory.setGroupSize(InventoryGroupIndex::Equipment, 35);
        stats.set(CharacterStat::Level, 10);
    }

    const IntArray* getStats() const override { return &stats; }
    int32_t getStat(int32_t stat) const override { return stats.get(stat); }
    InventoryBase* getInventory() const override { return &inventory; }
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    bool meetsItemRequirement(int32_t /*requirement*/) const override { return meetsRequirements; }
    bool isHardcoreMode() const override { return hardcore; }
    bool isCursedMode() const override { return cursedMode; }
    bool isPrimaDonnaMode() const override { return primaDonnaMode; }
    bool isNoLifeMode() const override { return noLifeMode; }

    IntArray stats{CharacterStat::Num};
    mutable TestInventory inventory;
    const CharacterClass* characterClass = nullptr;
    bool meetsRequirements = true;
    bool hardcore = false;
    bool cursedMode = false;
    bool primaDonnaMode = false;
    bool noLifeMode = false;
};
}
