#include "server/creatures/CombatSystem.h"

#include "core/UserVarSystem.h"

CombatSystem* g_combatSystem = nullptr;

void CombatSystem::setUp()
{
    if (!g_combatSystem)
        g_combatSystem = new CombatSystem();
    if (g_userVarSystem)
        g_userVarSystem->findOrCreate("ShowCombatEffects", "1", true);
}

void CombatSystem::shutDown()
{
    delete g_combatSystem;
    g_combatSystem = nullptr;
}
