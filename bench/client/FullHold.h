// A local player whose hold is full: every inventory group sized to 8 places, each holding one of
// six bundled items with its own seed. Shared by the client benchmarks that walk the inventory.
#pragma once

#include "bench/model/BundledDatabase.h"
#include "client/objects/ItemClient.h"
#include "client/objects/PlayerClient.h"

namespace bench_support
{
inline void fillHold(PlayerClient& player)
{
    auto& database = bundledDatabase();
    const char* names[] = {"ItemRepairKit", "ItemPulseLaser", "ItemHullPlatingMk1", "ItemEnergyCellSmall",
                           "ItemFlakTurret", "ItemRations"};
    int32_t seed = 1;
    for (int32_t group = 0; group < InventoryGroupIndex::Count; ++group)
    {
        player.inventory->setGroupSize(group, 8);
        for (int32_t place = 0; place < 8; ++place)
        {
            auto* item = new ItemClient();
            item->seed = seed++;
            item->setEntry(database.entry(names[(group + place) % 6]));
            item->validate();
            player.inventory->placeItem(place, group, item, 0, true);
        }
    }
}
}
