#include "server/behaviors/SpawnSystem.h"

#include "core/DatabaseEntry.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"

SpawnSystem* g_spawnSystem = nullptr;

void SpawnSystem::load() {}

Actor* SpawnSystem::createMonster(const DatabaseEntry* type, int32_t /*rarity*/, int32_t level, int32_t /*flags*/,
                                  const WorldPosition& position)
{
    const MonsterType* monsterType = type && g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(type->id()) : nullptr;
    if (!monsterType)
        return nullptr;
    auto* monster = new Actor();
    monster->setEntry(monsterType->getEntry());
    monster->initFromDefinition(monsterType, level, false);
    monster->position = position;
    monster->destination = position;
    return monster;
}
