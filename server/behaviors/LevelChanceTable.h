// A LevelChanceTable is a weighted list of definitions (items, magic modifiers, monster
// enhancements, traps, special rooms) in which each definition is available over a range of
// levels, with a weight that falls off linearly from its lowest level. Every random choice of the
// spawn system is a pick from one of these. The per-level totals are summed once as entries are
// added, so a pick is a single walk over the entries in the order they were added; that order is
// the database's and, as every pick draws from random stream 0, part of what peers must agree on.
//
// The SpawnSystem owns its tables; a table owns its entries, which point at database entries
// that live as long as the database. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class DatabaseEntry;

// One definition in one table.
struct LevelChanceEntry
{
    DatabaseEntry* definition = nullptr; // what can be chosen
    int32_t minLevel = 1;                // after insertion 1 <= minLevel <= maxLevel
    int32_t maxLevel = 1;                // after insertion 1 <= maxLevel <= 105
    float chance = 0.0f;                 // the weight at minLevel

    // The weight at a level: chance at minLevel, falling by a (maxLevel - minLevel + 1)th of it
    // each level above (worked in extended precision, rounded to float); 0 outside the range.
    float weightAt(int32_t level) const;
};

class LevelChanceTable
{
public:
    // The highest level a table knows; picks beyond it behave as at it, below 1 as at 1.
    static constexpr int32_t MaxLevel = 105;

    // ---- Filling.
    // Clamps the entry's range, adds its weights to the level totals and appends it.
    void add(const LevelChanceEntry& entry);
    // No entries and every total 0 again.
    void clear();

    // ---- Choosing (each draws once from random stream 0).
    // A weighted choice among the entries available at the level; null when none is.
    const LevelChanceEntry* pick(int32_t level) const;
    // One of two tables in proportion to their totals at the level: second when both are 0.
    static const LevelChanceTable& pickBetween(int32_t level, const LevelChanceTable& first,
                                               const LevelChanceTable& second);

    // ---- Families: definitions that inherit from a base definition.
    // The family member with the highest minLevel not above the level (the first of equals).
    DatabaseEntry* findBestDerived(int32_t level, const DatabaseEntry* base) const;
    // The family member with the lowest minLevel at or above the level that is not excluded.
    DatabaseEntry* findNextDerived(int32_t level, const DatabaseEntry* base,
                                   const std::vector<const DatabaseEntry*>& excluded) const;

    // ---- What it holds.
    bool empty() const { return entries.empty(); }
    const std::vector<LevelChanceEntry>& getEntries() const { return entries; }
    // The sum of the weights at a level (0 outside 1..105).
    float getLevelTotal(int32_t level) const;

    // For a derived table, the base definition it was filtered by; null for the spawn tables.
    const DatabaseEntry* filterBase = nullptr;

private:
    std::vector<LevelChanceEntry> entries;           // in insertion order
    std::array<float, MaxLevel + 1> levelTotal{};    // by level 0..105; level 0 stays 0
};
