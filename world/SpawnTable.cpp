/*
 * Draws an entry's index by walking running sums of weights, and rescales an entry's weights while
 * moving the stored total by the same amount, since the draw is scaled by that total.
 */
#include "world/SpawnTable.h"

#include "core/RandomSystem.h"

#include <cstddef>

int32_t pickFromSpawnTable(const SpawnTable& table, int32_t stream)
{
    if (!g_randomSystem)
        return -1;
    const float target = g_randomSystem->nextFloat(stream) * table.total;
    float running = 0.0f;
    for (size_t i = 0; i < table.entries.size(); ++i)
    {
        const SpawnTableEntry& candidate = table.entries[i];
        if (!candidate.entry)
            continue;
        running += candidate.weight;
        // Strictly greater, so a zero weight never wins.
        if (running > target)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void scaleSpawnChance(SpawnTable& table, const DatabaseEntry* entry, float multiplier)
{
    for (SpawnTableEntry& candidate : table.entries)
    {
        if (candidate.entry != entry || !entry)
            continue;
        const float scaled = candidate.weight * multiplier;
        table.total += scaled - candidate.weight;
        candidate.weight = scaled;
    }
}
