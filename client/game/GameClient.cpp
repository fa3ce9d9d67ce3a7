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

DeltaMessage* GameClient::getBaseline(int32_t)
{
    return nullptr;
}

std::string& GameClient::getCovenantName(std::string& text, int32_t)
{
    text.clear();
    return text;
}

// The server applies world modifiers; the client's ambient objects are the server's.
void GameClient::applyWorldModifiers(const DatabaseEntry*, int32_t, float&) {}

float GameClient::getLeaderStrengthRatio(int32_t)
{
    return 1.0f;
}

void GameClient::loadSettings() {}
