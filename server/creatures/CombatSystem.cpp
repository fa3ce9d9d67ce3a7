#include "server/creatures/CombatSystem.h"

#include "core/Database.h"
#include "core/UserVarSystem.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"

#include <vector>

CombatSystem* g_combatSystem = nullptr;

void CombatSystem::setUp()
{
    if (!g_combatSystem)
        g_combatSystem = new CombatSystem();
    g_combatSystem->loadSettings();
    if (g_userVarSystem)
        g_userVarSystem->findOrCreate("ShowCombatEffects", "1", true);
}

void CombatSystem::loadSettings()
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry("CombatSystem") : nullptr;
    combatEventTime = entry ? entry->getFloat("CombatEventTime", 0.0f) : 0.0f;
}

void CombatSystem::shutDown()
{
    delete g_combatSystem;
    g_combatSystem = nullptr;
}

void CombatSystem::dealDamageInRadius(const WorldPosition& position, float radius, int32_t amount, int32_t damageType,
                                      Entity* source)
{
    if (!g_game || amount <= 0)
        return;
    std::vector<Entity*> struck;
    g_game->findEntitiesInRadius(position, radius, false, struck);
    for (Entity* entity : struck)
    {
        if (entity == source || !entity->canBeHurt())
            continue;
        entity->onDamageType(source, damageType);
        entity->applyDamage(amount, source, false, false, false, false, false, false, true, false);
    }
}
