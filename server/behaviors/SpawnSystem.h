// The spawn system that fills levels with monsters, chests, traps and items. One object for the
// life of the program (g_spawnSystem), made and loaded at start-up. So far each operation gives
// the answer of a system that places nothing; the spawning rules fill them in. Main thread only.
#pragma once

#include <cstdint>
#include <string>

class Actor;
class Chest;
class DatabaseEntry;
class Entity;
struct WorldPosition;

class SpawnSystem
{
public:
    SpawnSystem() = default;
    virtual ~SpawnSystem() = default;

    // Reads the "SpawnSystem" database entry and registers the spawn commands.
    virtual void load();
    // A new game begins: nothing the spawn lists remember of the last game carries over. The
    // lists keep no such state yet.
    virtual void resetForNewGame() {}

    // The object of that "Object" entry placed on a free spot near the position, marked a
    // secondary spawn when asked, prepared for its level and added to the Game; none when the
    // entry does not exist or the table is full.
    virtual Entity* spawnObject(const std::string& /*name*/, const WorldPosition& /*position*/, bool /*secondary*/)
    {
        return nullptr;
    }

    // Fills one block cell of a level with its monsters, chests and traps; firstTime tells it the
    // block was never populated before. True on success.
    virtual bool populateBlock(int32_t /*level*/, int32_t /*block*/, bool /*firstTime*/) { return false; }
    // Whether a monster may be placed in the block cell.
    virtual bool canBlockHoldMonster(int32_t /*level*/, int32_t /*block*/) { return false; }
    // A monster of the level's own table at the position; null (nothing left behind) when it
    // cannot be placed.
    virtual Actor* spawnLevelMonster(const WorldPosition& /*position*/) { return nullptr; }
    // A monster of a type entry at the position, its rarity drawn between the two; null when none.
    virtual Actor* spawnMonster(const WorldPosition& /*position*/, const DatabaseEntry* /*type*/, int32_t /*level*/,
                                int32_t /*lowestRarity*/, int32_t /*highestRarity*/)
    {
        return nullptr;
    }
    // A ground trap of the level's ground-trap entry at the position, at the monster level, added
    // to the Game; none when none could be placed.
    virtual Entity* placeGroundTrap(const WorldPosition& /*position*/, int32_t /*monsterLevel*/) { return nullptr; }
    // The chance of a monster enhancement times the factor.
    virtual void scaleEnhancementChance(const DatabaseEntry* /*enhancement*/, float /*factor*/) {}
    // A monster of the MonsterType entry at a rarity and level, set up from its type but not yet
    // placed or added to the Game; none for an entry that is no monster type. The spawning rules
    // add its rarity's enhancements.
    virtual Actor* createMonster(const DatabaseEntry* type, int32_t rarity, int32_t level, int32_t flags,
                                 const WorldPosition& position);
    // A rarity for a monster of the type on a level, from Normal up to at most maxRarity; Normal
    // until the spawning rules arrive.
    virtual int32_t rollRarity(const DatabaseEntry* /*type*/, int32_t /*level*/, int32_t /*maxRarity*/) { return 0; }
    // A chest of the Chest entry with that loot level, set up but not yet placed or added to the
    // Game; none for an entry that is no Chest.
    virtual Entity* createChest(int32_t level, const DatabaseEntry* entry);
    // A special room of the special-room table for a monster level, and the room built with its
    // corner at the position; none and nothing until the special rooms' rules arrive.
    virtual const DatabaseEntry* drawSpecialRoom(int32_t /*monsterLevel*/) { return nullptr; }
    virtual void buildSpecialRoom(const DatabaseEntry* /*room*/, const WorldPosition& /*corner*/,
                                  int32_t /*monsterLevel*/)
    {
    }
    // An item of a technology definition, marked as technology; none until the items' rules
    // arrive.
    virtual Entity* createTechnologyItem(const DatabaseEntry* /*technology*/, int32_t /*level*/) { return nullptr; }
    // The magic modifier of the same Base family in the prefix or suffix table (by its "Prefix")
    // at that "ItemLevel"; none until the spawn tables arrive.
    virtual DatabaseEntry* findModifierAtLevel(const DatabaseEntry* /*modifier*/, int32_t /*level*/) { return nullptr; }

    // ---- Loot and traps of chests, doors and projectiles; none until the spawn tables arrive.
    // A "Trap" entry of the trap table for the level; none when the table is empty.
    virtual DatabaseEntry* randomTrapForLevel(int32_t /*level*/) { return nullptr; }
    // How many drops a chest restricted to one kind of loot gives.
    virtual int32_t rollDropCount(int32_t /*minimum*/, int32_t /*maximum*/, int32_t /*itemsChance*/) { return 0; }
    // One drop of each kind at the position.
    virtual void giveGold(int32_t /*bonus*/, int32_t /*level*/, const WorldPosition& /*position*/) {}
    virtual void giveWeapon(int32_t /*level*/, int32_t /*magicBonus*/, const WorldPosition& /*position*/) {}
    virtual void giveArmor(int32_t /*level*/, int32_t /*magicBonus*/, const WorldPosition& /*position*/) {}
    virtual void giveFood(int32_t /*level*/, const WorldPosition& /*position*/) {}
    virtual void giveTechnologyItem(const WorldPosition& /*position*/, int32_t /*level*/) {}
    // The loot of an opened chest; the number of items made (0 for nothing).
    virtual int32_t fillChest(Chest* /*chest*/, int32_t /*extraMoney*/, int32_t /*itemsChance*/,
                              int32_t /*magicChance*/, float /*itemBreakChance*/)
    {
        return 0;
    }
    // An item dropped at the entity with the chance.
    virtual void dropItemWithChance(Entity* /*entity*/, float /*chance*/) {}
};

extern SpawnSystem* g_spawnSystem;
