// The behaviours' benchmarks' world: the bundled game start with a resource system that reads the
// levels' area files, a world of a fixed seed and a player of level 10 at the start of level 0 (for
// whom random goods are chosen, and who lets the blocks fill). Made once, by whichever benchmark
// asks first. Main thread only.
#pragma once

#include "bench/server/game/BundledGameStart.h"
#include "core/ResourceSystem.h"
#include "server/player/Player.h"

namespace bench_support
{
inline Player* bundledWorldWithPlayer()
{
    static Player* player = nullptr;
    if (player)
        return player;
    bundledGameStart();
    if (!g_resourceSystem)
    {
        g_resourceSystem = new ResourceSystem();
        g_world->registerResourceTypes();
    }
    g_randomSystem->setState(0, 4242u);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    player = new Player();
    WorldPosition start;
    start.zone = 0;
    start.x = start.y = 1.0f;
    player->setPosition(start);
    player->setDestination(start);
    player->maxHealth = player->health = 100;
    player->setStat(CharacterStat::Level, 10);
    g_game->addEntity(player, 0, false);
    return player;
}
}
