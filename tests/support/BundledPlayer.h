// A player standing at the first planet of a new bundled world, for the tests that run the
// bundled content in a started game. Main thread only.
#pragma once

#include "server/game/Game.h"
#include "server/player/Player.h"

namespace testing_support
{
// The Game's world made anew (adventure mode, seed 5) and a player of the given health added at
// its first planet; null when the world has no planet or the table is full.
inline Player* playerAtTheFirstPlanet(int32_t health)
{
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true; // only the mode: the world is made below
    g_game->startAdventure(params);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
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
