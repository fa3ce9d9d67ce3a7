// A SpawnTable is a weighted list of database entries a level may place: its chests, traps,
// objects, the star of its system and its planets. A level fills its five tables once during world
// generation; spawning draws from them on the stream its caller names, and the planet set-up
// rescales weights for the chosen star. Owned by its Level; main thread only.
#pragma once

#include <cstdint>
#include <vector>

class DatabaseEntry;

// The five tables of a level, in the order they are read and kept.
namespace SpawnTableKind
{
enum Value : int32_t
{
    Chest = 0,
    Trap,
    Object,
    Star,
    Planet,
    Count
};
// The area keys that list each table's entries.
inline constexpr const char* keys[Count] = {"ChestSpawn", "TrapSpawn", "ObjectSpawn", "StarSpawn", "PlanetSpawn"};
}

struct SpawnTableEntry
{
    float weight = 0.0f;
    DatabaseEntry* entry = nullptr; // not owned; null entries take no part in draws
};

struct SpawnTable
{
    std::vector<SpawnTableEntry> entries;
    float total = 0.0f; // sum of the weights of the entries with an entry
};

// r = a draw of the stream x the table's total; the first entry (with an entry) whose running sum
// of weights exceeds r. -1 when none does. Always one draw.
int32_t pickFromSpawnTable(const SpawnTable& table, int32_t stream);
// Every entry naming `entry` gets its weight times multiplier; the total follows.
void scaleSpawnChance(SpawnTable& table, const DatabaseEntry* entry, float multiplier);
