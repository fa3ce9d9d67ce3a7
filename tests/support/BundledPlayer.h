// A player standing at the first planet of a new bundled world, for the tests that run the
// bundled content in a started game. Main thread only.
#pragma once

#include "core/RandomSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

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
// covenants launched at their planets are taken away: the monsters meet the player alone.
inline Player* playerAtTheFirstPlanet(int32_t health)
{
    g_game->reset();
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
}
