// The local player's tests: the players' small world of the server (its Player writes what the
// client reads and reads what the client uploads), the client's game and session objects, user
// variables, and a local player that records the help topics it is offered. Main thread only.
#pragma once

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace player_client_testing
{
class RecordingPlayer : public PlayerClient
{
public:
    void showHelpTopic(const std::string& topic, bool) override { topics.push_back(topic); }
    void markLoadedFromFile(bool loaded) { loadedCharacter = loaded; }
    std::vector<std::string> topics;
};

class PlayerClientFixture : public player_testing::PlayerFixture
{
protected:
    PlayerClientFixture()
        : savedGameClient(g_gameClient), savedClientSystem(g_clientSystem), savedVars(g_userVarSystem)
    {
        g_gameClient = &gameClient;
        g_clientSystem = &clientSystem;
        g_userVarSystem = &vars;
        gameClient.sharedStashLoaded = true;
        clientSystem.saveRunningGame = [this] { ++saves; };
        clientSystem.localPlayer = &local;
    }
    ~PlayerClientFixture() override
    {
        clientSystem.localPlayer = nullptr;
        g_gameClient = savedGameClient;
        g_clientSystem = savedClientSystem;
        g_userVarSystem = savedVars;
    }

    GameClient* savedGameClient;
    ClientSystem* savedClientSystem;
    UserVarSystem* savedVars;
    UserVarSystem vars;
    GameClient gameClient;
    ClientSystem clientSystem;
    RecordingPlayer local;
    int32_t saves = 0; // the running game's saves
};
}
