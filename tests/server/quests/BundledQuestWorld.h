// A new world of the bundled content ("start both") with one player, "Ada", joined as a local
// client: the scene of the tests that make the bundled quests in the running game.
#pragma once

#include "core/UserVarSystem.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "net/transport/NetAddress.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace testing_support
{
// The started application's new world and its player (its client in clientOut); null (with a
// test failure) when the world was not made.
inline Player* startBundledWorldWithAda(AppHarness& app, ServerClient** clientOut = nullptr)
{
    g_userVarSystem->setString("PlayerName", "Ada");
    g_userVarSystem->setString("WorldName", "World");
    app.execute("start both 0 0");
    EXPECT_TRUE(g_game->worldCreated);
    if (!g_game->worldCreated)
        return nullptr;
    auto* player = new Player();
    player->maxHealth = 10;
    player->health = 10;
    if (g_game->addEntity(player, 0, false) < 0)
    {
        ADD_FAILURE() << "the player was refused";
        delete player;
        return nullptr;
    }
    auto* client = new ServerClient();
    client->name = "Ada";
    client->player = player;
    client->address.family = NetFamilyLocal;
    g_serverSystem->addClient(client);
    if (clientOut)
        *clientOut = client;
    return player;
}
}
