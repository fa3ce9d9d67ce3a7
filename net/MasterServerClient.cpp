/*
 * Keeps the hosting flag and the level last registered, which is read from the running world;
 * registering changes only these fields, and the commands, shutdown and per-frame update do
 * nothing.
 */
#include "net/MasterServerClient.h"

#include "server/game/Game.h"
#include "world/WorldServices.h"

MasterServerClient* g_masterServerClient = nullptr;

void MasterServerClient::registerCommands() {}
void MasterServerClient::shutdown() {}
void MasterServerClient::update(float) {}

void MasterServerClient::hostInternetGame()
{
    hosting = true;
    registerGameServer();
}

void MasterServerClient::registerGameServer()
{
    // A snapshot: later changes of the world show only after registering again.
    registeredLevel = getServerLevel();
}

void MasterServerClient::unregisterGameServer()
{
    hosting = false;
    registeredLevel = -1;
}

int MasterServerClient::getServerLevel()
{
    if (!g_game || !g_game->worldRunning || !g_worldServices)
        return -1;
    return g_worldServices->getLevelCount() > 0 ? g_worldServices->getLevelMonsterLevel(0) : 1;
}
