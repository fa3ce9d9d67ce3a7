// A player standing at the first planet of a new bundled world, for the tests that run the
// bundled content in a started game. Main thread only.
#pragma once

#include "core/RandomSystem.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/Level.h"
#include "world/World.h"

#include <chrono>
#include <thread>

namespace testing_support
{
// A new world as the front end starts one (its town filled), from a fixed state of random stream 0.
inline void startBundledAdventure(uint32_t randomState)
{
    g_game->reset();
    g_randomSystem->setState(0, randomState);
    AdventureParams params;
    params.monsterStartingLevel = 5;
    params.covenantStartingLevel = 3;
    params.covenantDifficulty = 1;
    params.worldName = "World";
    g_game->startAdventure(params);
}

// The Game's world made anew (adventure mode, seed 5) and a player of the given health added at
// its first planet; null when the world has no planet or the table is full. The ships the
// covenants launched at their planets are taken away: the monsters meet the player alone. Random
// stream 0 starts from a fixed state (the random system seeds itself from the clock), so every
// run meets the same covenants at the same planets, whatever ran before.
inline Player* playerAtTheFirstPlanet(int32_t health)
{
    g_game->reset();
    g_randomSystem->setState(0, 20261214u);
    AdventureParams params;
    params.loadedCharacter = true; // only the mode: the world is made below
    g_game->startAdventure(params);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* ship = dynamic_cast<Actor*>(g_game->getEntity(number)); ship && ship->shipMission != 0)
            g_game->deleteEntity(ship, true);
    const Entity* planet = nullptr;
    for (int32_t number = 0; number < Game::EntityTableSize && !planet; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isPlanet())
            planet = entity;
    if (!planet)
        return nullptr;
    auto* player = new Player();
    player->setPosition(planet->position);
    player->setDestination(planet->position);
    player->maxHealth = player->health = health;
    if (g_game->addEntity(player, 0, false) < 0)
    {
        delete player;
        return nullptr;
    }
    return player;
}

// One player joined to the running world as the server joins one: its own covenant of
// "RacePlayer", a watcher, the start position and a playing client (in clientOut), with health to
// last the run. Null when the entity table is full.
inline Player* joinBundledPlayer(ServerClient** clientOut = nullptr)
{
    auto* player = new Player();
    if (g_game->addEntity(player, -1, true) < 0)
    {
        delete player;
        return nullptr;
    }
    auto* covenant = new PlayerCovenant();
    g_game->addCovenant(covenant);
    covenant->setDefinitionByName("RacePlayer");
    g_game->introduceCovenant(covenant);
    player->setCovenant(covenant);
    g_world->addWatcher(player->entityNumber, player->getLevel(), true, true);
    player->warp(g_game->getStartPosition(), 1);
    player->maxHealth = player->health = 1000000;
    g_game->playerJoined(player);
    covenant->updateLifestoneStats();
    auto* client = new ServerClient();
    client->player = player;
    client->playerCovenant = covenant;
    client->state = ServerClientPlaying;
    g_serverSystem->addClient(client);
    if (clientOut)
        *clientOut = client;
    return player;
}

// The maps of the levels that gained a watcher, built once the loader thread has read their area
// files, as the frame loop builds them: waiting for the files, a map is built at the same step on a
// fast machine and a slow one. False when an area file was still unread after a minute.
inline bool buildLevelsOnceRead()
{
    for (int32_t index = 0; index < g_world->getLevelCount(); ++index)
        if (const Level* level = g_world->getLevel(index); level && level->mapPending)
            for (int wait = 0; !level->isAreaResourceLoaded(); ++wait)
            {
                if (wait == 60000)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
    g_world->buildPendingLevels();
    return true;
}

// One step of the Game as the server runs it (50 ms of game time), then the levels' maps as above.
// A run of these steps plays the same game on a fast machine and a slow one, where frames of the
// real clock bring anything from no step to five steps each.
inline bool stepBundledGame()
{
    constexpr float StepSeconds = 0.05f;
    g_game->update(StepSeconds);
    return buildLevelsOnceRead();
}
}
