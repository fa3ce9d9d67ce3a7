// A DamageList is the damage one attack, projectile, skill or status effect deals, split by
// DamageType: per type a range from a minimum to a maximum. Combat adds the contributions of
// weapons, skills and bonuses into one list, scales it and finally rolls each entry. The ranges
// stay floats so that multipliers accumulate without rounding; they become whole numbers only
// when read out or rolled. A plain value that its owners copy freely; main thread only (rolls
// draw on random stream 0).
#pragma once

#include <cstdint>
#include <vector>

// One damage type's range. The two ends are not kept ordered by every operation: readers order
// them themselves.
struct DamageEntry
{
    float minDamage = 0.0f;
    float maxDamage = 0.0f;
    int32_t damageType = 0; // DamageType

    // The ends truncated toward zero and ordered, with the type.
    struct Range
    {
        int32_t min = 0;
        int32_t max = 0;
        int32_t damageType = 0;
    };
    Range getRange() const;
};

class DamageList
{
public:
    // Becomes an exact copy of other: same entries in the same order.
    void assign(const DamageList& other) { entries = other.entries; }

    // The first entry of the type; when there is none, a new {0, 0, type} is appended when create
    // is set, else null. The pointer lives until the next entry is appended.
    DamageEntry* find(int32_t damageType, bool create);
    const DamageEntry* find(int32_t damageType) const;

    // Adds the range to the type's entry (made on demand; nothing at all when both are 0), then
    // lifts the maximum to the minimum when it fell below.
    void add(int32_t damageType, int32_t minDamage, int32_t maxDamage);
    // Multiply the ends of one type's entry, or of every entry; a factor of exactly 1 does nothing.
    void scaleType(float factor, int32_t damageType);
    void scale(float factor);
    // Physical entries take the given type (there may then be two entries of it).
    void retypePhysical(int32_t damageType);

    // Ranges read out as ordered whole numbers; an index outside the list gives {0, 0, 0}.
    DamageEntry::Range getEntryRange(int32_t index) const;
    // The Physical entry's range; {0, 0} without one (nothing is created).
    DamageEntry::Range getPhysicalRange() const;
    // The sums of the entries' smaller and larger ends; the result is the number of entries.
    int32_t getTotals(int32_t& minTotal, int32_t& maxTotal) const;
    // Some entry has a maximum above 0.
    bool hasDamage() const;

    // One roll of one entry: a point of its range, then rounded at random (two stream-0 draws).
    // An index outside the list gives {0, 0} without a draw.
    struct Roll
    {
        int32_t damage = 0;
        int32_t damageType = 0;
    };
    Roll rollEntry(int32_t index) const;
    // The sum of one roll of every entry, in list order.
    int32_t roll() const;

    int32_t size() const { return static_cast<int32_t>(entries.size()); }
    const std::vector<DamageEntry>& getEntries() const { return entries; }

private:
    std::vector<DamageEntry> entries; // in order of creation
};
