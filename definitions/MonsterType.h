// A MonsterType is one concrete monster of the game (names, level range, rarity, model), one per
// MonsterType entry, belonging to one archetype. A plain record owned by the settings object's
// type registry; read-only after the settings are built. Main thread only.
#pragma once

#include <cstdint>

class DatabaseEntry;
class MonsterArchetype;

class MonsterType
{
public:
    MonsterType();
    ~MonsterType();

    // Fills the record from its entry.
    void load(DatabaseEntry* entry);
    // Resolves the names of its versions and relations; runs once every type exists.
    void resolveNames();

    DatabaseEntry* getEntry() const { return entry; }
    MonsterArchetype* getArchetype() const { return archetype; }
    int32_t getRarity() const { return rarity; }
    int32_t getRegistryIndex() const { return registryIndex; }
    void setRegistryIndex(int32_t index) { registryIndex = index; }

private:
    DatabaseEntry* entry = nullptr;         // not owned
    MonsterArchetype* archetype = nullptr;  // not owned
    int32_t rarity = 0;                     // MonsterRarity
    int32_t registryIndex = -1;             // place in the type registry
};
