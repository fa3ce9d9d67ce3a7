// A fallen hero of the persistent world: a hardcore character that died, with copies of the items
// it carried, which later quests may give back. Owned by the PersistentWorld; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Inventory;
class MonsterType;

class PersistentCharacter
{
public:
    // An empty name, zero numbers, an empty inventory without owner and no killer.
    PersistentCharacter();
    ~PersistentCharacter();
    PersistentCharacter(const PersistentCharacter&) = delete;
    PersistentCharacter& operator=(const PersistentCharacter&) = delete;

    // Deletes every item of groups 1 to 36 below Rare: only what is worth a quest is kept.
    void pruneItems();
    // Whether any of groups 1 to 36 holds an item.
    bool hasItems() const;

    std::string name;                          // the character's name
    int32_t money = 0;                         // its Money at death
    int32_t level = 0;                         // its Level at death
    int32_t areaLevel = 0;                     // monster level of the level where it died
    std::unique_ptr<Inventory> inventory;      // copies of what it carried
    const MonsterType* killerType = nullptr;   // the monster type that killed it; none
};
