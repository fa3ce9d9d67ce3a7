/*
 * Registers each GameSystem for kills when constructed and removes it when destroyed; without a
 * list, both steps do nothing.
 */
#include "server/game/GameSystem.h"

#include <algorithm>

std::vector<GameSystem*>* g_killListeners = nullptr;

GameSystem::GameSystem()
{
    if (g_killListeners)
        g_killListeners->push_back(this);
}

GameSystem::~GameSystem()
{
    if (!g_killListeners)
        return;
    const auto found = std::find(g_killListeners->begin(), g_killListeners->end(), this);
    if (found != g_killListeners->end())
        g_killListeners->erase(found);
}
