/*
 * Keeps one attack's damage as float ranges per damage type and turns them into whole numbers on
 * demand. Building goes through find, which locates or appends the entry that add and scaleType
 * then change in place. Reading goes through getRange, which truncates and orders the ends, while
 * rolling works on the untruncated floats and rounds afterwards. Totals and rolls are summed in 64
 * bits and clamped to 32.
 */
#include "model/DamageList.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/Enumerations.h"

#include <algorithm>

namespace
{
// Toward zero, saturating like the other roundings.
int32_t truncToInt(float x)
{
    // Drops the fraction on either side of zero: 2.7 gives 2 and -2.7 gives -2, where floor alone
    // would give -3.
    return x >= 0.0f ? floorToInt(x) : ceilToInt(x);
}
}

DamageEntry::Range DamageEntry::getRange() const
{
    // Ends may be reversed, for example after a negative factor: {2, 6} scaled by -1 is {-2, -6}
    // and reads out as {-6, -2}.
    const int32_t a = truncToInt(minDamage);
    const int32_t b = truncToInt(maxDamage);
    return {std::min(a, b), std::max(a, b), damageType};
}

DamageEntry* DamageList::find(int32_t damageType, bool create)
{
    for (DamageEntry& entry : entries)
        if (entry.damageType == damageType)
            return &entry;
    if (!create)
        return nullptr;
    entries.push_back({0.0f, 0.0f, damageType});
    return &entries.back();
}

const DamageEntry* DamageList::find(int32_t damageType) const
{
    for (const DamageEntry& entry : entries)
        if (entry.damageType == damageType)
            return &entry;
    return nullptr;
}

void DamageList::add(int32_t damageType, int32_t minDamage, int32_t maxDamage)
{
    if (minDamage == 0 && maxDamage == 0)
        return;
    DamageEntry* entry = find(damageType, true);
    entry->minDamage += static_cast<float>(minDamage);
    entry->maxDamage += static_cast<float>(maxDamage);
    // Adding 4 to -3 onto {3, 5} gives {7, 2}, which is lifted to {7, 7}.
    if (entry->maxDamage < entry->minDamage)
        entry->maxDamage = entry->minDamage;
}

void DamageList::scaleType(float factor, int32_t damageType)
{
    if (factor == 1.0f)
        return;
    if (DamageEntry* entry = find(damageType, false))
    {
        entry->minDamage *= factor;
        entry->maxDamage *= factor;
    }
}

void DamageList::scale(float factor)
{
    if (factor == 1.0f)
        return;
    for (DamageEntry& entry : entries)
    {
        entry.minDamage *= factor;
        entry.maxDamage *= factor;
    }
}

void DamageList::retypePhysical(int32_t damageType)
{
    // Entries are not merged, so with two of one type, find, add and scaleType reach only the
    // first; totals and rolls still count both.
    for (DamageEntry& entry : entries)
        if (entry.damageType == DamageType::Physical)
            entry.damageType = damageType;
}

DamageEntry::Range DamageList::getEntryRange(int32_t index) const
{
    if (index < 0 || index >= size())
        return {};
    return entries[static_cast<size_t>(index)].getRange();
}

DamageEntry::Range DamageList::getPhysicalRange() const
{
    const DamageEntry* entry = find(DamageType::Physical);
    return entry ? entry->getRange() : DamageEntry::Range{};
}

int32_t DamageList::getTotals(int32_t& minTotal, int32_t& maxTotal) const
{
    // Summed in 64 bits and saturated: a hostile multiplier chain must not wrap a total negative.
    int64_t low = 0;
    int64_t high = 0;
    for (const DamageEntry& entry : entries)
    {
        // Each entry is truncated before summing: two minimums of 1.6 total 2, not 3.
        const DamageEntry::Range range = entry.getRange();
        low += range.min;
        high += range.max;
    }
    minTotal = static_cast<int32_t>(std::clamp<int64_t>(low, INT32_MIN, INT32_MAX));
    maxTotal = static_cast<int32_t>(std::clamp<int64_t>(high, INT32_MIN, INT32_MAX));
    return size();
}

bool DamageList::hasDamage() const
{
    // Tests the raw float, so a maximum of 0.4 counts as damage although its range reads out as 0.
    return std::any_of(entries.begin(), entries.end(), [](const DamageEntry& e) { return e.maxDamage > 0.0f; });
}

DamageList::Roll DamageList::rollEntry(int32_t index) const
{
    if (index < 0 || index >= size() || !g_randomSystem)
        return {};
    const DamageEntry& entry = entries[static_cast<size_t>(index)];
    const float lo = std::min(entry.minDamage, entry.maxDamage);
    const float hi = std::max(entry.minDamage, entry.maxDamage);
    const float r = g_randomSystem->nextFloat(0);
    // Linear between the ordered ends: a draw of 0.25 on {2, 6} gives 3.
    const float x = lo + r * (hi - lo);
    return {g_randomSystem->roundRandomly(x), entry.damageType};
}

int32_t DamageList::roll() const
{
    int64_t total = 0;
    // Every entry draws, even one with equal ends, so entry order and count affect what later
    // draws on the stream return.
    for (int32_t i = 0; i < size(); ++i)
        total += rollEntry(i).damage;
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}
