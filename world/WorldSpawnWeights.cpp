// The spawn weights that the game rules' world modifiers change on the levels and take back.
#include "world/Level.h"
#include "world/World.h"

void World::scaleLevelMonsterArchetypeChance(int32_t level, const MonsterArchetype* archetype, float factor,
                                             int32_t key)
{
    if (Level* found = getLevel(level))
        found->boostMonsterTypes(archetype, factor, key);
}

void World::addLevelSpawnBoost(int32_t level, const MonsterType* type, float multiplier, int32_t key)
{
    // The level's lists hold the types it may spawn; boosting changes weights, never the type.
    boostMonsterType(level, const_cast<MonsterType*>(type), multiplier, key);
}

void World::removeLevelMonsterChanceMults(int32_t level, int32_t key)
{
    if (Level* found = getLevel(level))
        found->removeBoostedMonsterTypes(key);
}

void World::scaleLevelSpawnChance(int32_t level, int32_t table, const DatabaseEntry* entry, float factor)
{
    Level* found = getLevel(level);
    if (!found || table < 0 || table >= SpawnTableKind::Count)
        return;
    scaleSpawnChance(found->spawnTables[static_cast<size_t>(table)], entry, factor);
}
