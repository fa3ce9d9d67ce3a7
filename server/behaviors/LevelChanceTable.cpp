/*
 * Holds entries that are available over a range of levels and draws among them by weight. add
 * keeps a running total of the weights for each level, and pick scales its random draw by that
 * total, so entries and totals must change together. pickBetween chooses between two tables by the
 * same totals, while the two derived searches use no chance and go by minLevel alone.
 */
#include "server/behaviors/LevelChanceTable.h"

#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"

#include <algorithm>

namespace
{
int32_t clampToTable(int32_t level)
{
    return std::clamp(level, 1, LevelChanceTable::MaxLevel);
}

float levelChanceTableDraw()
{
    // Without a random system the draw is 0, which makes pick settle on the first available entry.
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// A member of the family of base: its definition inherits from base (an entry without a base
// entry never does).
bool inFamily(const LevelChanceEntry& entry, const DatabaseEntry* base)
{
    return entry.definition && entry.definition->inheritsFrom(base);
}
}

float LevelChanceEntry::weightAt(int32_t level) const
{
    if (level < minLevel || level > maxLevel)
        return 0.0f;
    if (level == minLevel)
        return chance;
    // The weight falls evenly from minLevel but stays above 0 at maxLevel, because span counts
    // both ends: chance 10 over levels 5 to 9 gives 10, 8, 6, 4 and 2.
    const long double steps = static_cast<long double>(level - minLevel);
    const long double span = static_cast<long double>(maxLevel - minLevel + 1);
    return static_cast<float>(static_cast<long double>(chance) * (1.0L - steps / span));
}

void LevelChanceTable::add(const LevelChanceEntry& entry)
{
    LevelChanceEntry added = entry;
    added.maxLevel = clampToTable(added.maxLevel);
    // maxLevel has to be clamped first, as it is the upper bound here; an entry from 8 to 5
    // becomes 5 to 5.
    added.minLevel = std::clamp(added.minLevel, 1, added.maxLevel);
    for (int32_t level = added.minLevel; level <= added.maxLevel; ++level)
        levelTotal[static_cast<size_t>(level)] += added.weightAt(level);
    entries.push_back(added);
}

void LevelChanceTable::clear()
{
    entries.clear();
    levelTotal.fill(0.0f);
}

float LevelChanceTable::getLevelTotal(int32_t level) const
{
    return level >= 0 && level <= MaxLevel ? levelTotal[static_cast<size_t>(level)] : 0.0f;
}

const LevelChanceEntry* LevelChanceTable::pick(int32_t level) const
{
    level = clampToTable(level);
    const float target = levelTotal[static_cast<size_t>(level)] * levelChanceTableDraw();
    float sum = 0.0f;
    for (const LevelChanceEntry& entry : entries)
    {
        if (entry.minLevel > level || entry.maxLevel < level)
            continue;
        // Weights 8 and 2 with a draw of 0.85 give a target of 8.5: the first sum of 8 falls
        // short, and 10 picks the second entry.
        sum += entry.weightAt(level);
        // Where every available weight is 0 the first available entry answers, as 0 >= 0.
        if (sum >= target)
            return &entry;
    }
    return nullptr;
}

const LevelChanceTable& LevelChanceTable::pickBetween(int32_t level, const LevelChanceTable& first,
                                                      const LevelChanceTable& second)
{
    level = clampToTable(level);
    const float firstTotal = first.levelTotal[static_cast<size_t>(level)];
    const float target = (firstTotal + second.levelTotal[static_cast<size_t>(level)]) * levelChanceTableDraw();
    // Totals of 30 and 10 send targets below 30 to the first table. If both are 0, the second
    // answers.
    return target < firstTotal ? first : second;
}

DatabaseEntry* LevelChanceTable::findBestDerived(int32_t level, const DatabaseEntry* base) const
{
    const LevelChanceEntry* best = nullptr;
    // The highest minLevel not above level wins, and maxLevel plays no part: of 1, 10 and 20,
    // level 15 takes 10.
    for (const LevelChanceEntry& entry : entries)
        if (entry.minLevel <= level && inFamily(entry, base) && (!best || entry.minLevel > best->minLevel))
            best = &entry;
    return best ? best->definition : nullptr;
}

DatabaseEntry* LevelChanceTable::findNextDerived(int32_t level, const DatabaseEntry* base,
                                                 const std::vector<const DatabaseEntry*>& excluded) const
{
    const LevelChanceEntry* next = nullptr;
    for (const LevelChanceEntry& entry : entries)
    {
        // Looks upward for the lowest minLevel, level itself included: of 10, 20 and 30, level 15
        // takes 20, or 30 if the entry at 20 is excluded.
        if (entry.minLevel < level || !inFamily(entry, base) || (next && entry.minLevel >= next->minLevel))
            continue;
        if (std::find(excluded.begin(), excluded.end(), entry.definition) == excluded.end())
            next = &entry;
    }
    return next ? next->definition : nullptr;
}
