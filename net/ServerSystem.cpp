#include "net/ServerSystem.h"

#include "server/game/Game.h"

ServerSystem* g_serverSystem = nullptr;

void ServerSystem::registerCommands() {}

void ServerSystem::shutdown()
{
    socketOpen = false;
    active = false;
}

bool ServerSystem::openSocket(bool multiplayerMode)
{
    socketOpen = true;
    multiplayer = multiplayerMode;
    return true;
}

void ServerSystem::startGame(const AdventureParams& params)
{
    if (!socketOpen || multiplayer != params.multiplayer)
        openSocket(params.multiplayer);
    if (g_game)
        g_game->startAdventure(params);
    active = true;
}

void ServerSystem::endGame()
{
    active = false;
}

void ServerSystem::disconnectAll() {}

void ServerSystem::accumulateTime(unsigned, bool) {}

void ServerSystem::update(float) {}
