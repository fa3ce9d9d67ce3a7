#include "server/creatures/StatSystem.h"

StatSystem* g_statSystem = nullptr;

void StatSystem::create()
{
    if (!g_statSystem)
        g_statSystem = new StatSystem();
}

void StatSystem::destroy()
{
    delete g_statSystem;
    g_statSystem = nullptr;
}
