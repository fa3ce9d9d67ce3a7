// A MonsterArchetype is what a whole family of monsters shares (senses, speed, loot, roles),
// one per MonsterArchetype entry. A plain record owned by the settings object's archetype
// registry; read-only after the settings are built. Main thread only.
#pragma once

#include <string>
#include <vector>

class DatabaseEntry;
class MonsterType;

class MonsterArchetype
{
public:
    MonsterArchetype();
    ~MonsterArchetype();

    // Fills the record from its entry.
    void load(DatabaseEntry* entry);
    // Adds a type of this archetype while the type registry is built.
    void addMonsterType(MonsterType* type) { monsterTypes.push_back(type); }

    DatabaseEntry* getEntry() const { return entry; }
    const std::string& getName() const { return name; }
    const std::string& getArchetypeName() const { return archetypeName; }
    const std::vector<MonsterType*>& getMonsterTypes() const { return monsterTypes; }

private:
    DatabaseEntry* entry = nullptr;          // not owned
    std::string name;                        // its entry's name
    std::string archetypeName;               // "ArchetypeName"
    std::vector<MonsterType*> monsterTypes;  // not owned; no Unique or Legend types
};
