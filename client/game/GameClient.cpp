#include "client/game/GameClient.h"

GameClient* g_gameClient = nullptr;

void GameClient::registerCommands()
{
    if (!g_gameClient)
        g_gameClient = new GameClient();
}

void GameClient::shutdown()
{
    delete g_gameClient;
    g_gameClient = nullptr;
}

void GameClient::addMessageLine(const std::string&, bool) {}
