// A kill as the game credits it (CombatSystem::handleKill), on the bundled content: a pirate
// killed by a player with 8 players in the game against the same pirate killed by another pirate
// ("ratio", at most 2). The player's side adds its experience and score, its kill records, its
// sprees with their bonuses, its "kill" line and the quests' target check; all of it should stay
// small beside the kill itself. The killing player stands at level 100, so that no level-up (with
// its reward item) falls into the timing; the victim gets its health back after each kill and
// dies again.
#include "bench/core/PairedTiming.h"
#include "bench/server/game/BundledGameStart.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32_t PlayerCount = 8;

Actor* spawnPirate(const WorldPosition& where)
{
    return g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("MonsterPirateRaider"), where, -1,
                                       MonsterRarity::Normal, MonsterRarity::Normal);
}

void killByPlayerAgainstKillByMonster(benchmark::State& state)
{
    bench_support::BundledGameStart& start = bench_support::bundledGameStart();
    start.userVars.setString("WorldName", "World");
    start.userVars.setString("WorldSize", "5");
    g_game->reset();
    g_world->clearWorldSize();
    start.random.setState(0, 20240611u);
    AdventureParams params;
    params.loadedCharacter = true;
    g_game->startAdventure(params);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    const Entity* planet = nullptr;
    for (int32_t number = 0; number < Game::EntityTableSize && !planet; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isPlanet())
            planet = entity;
    if (!planet)
    {
        state.SkipWithError("the bundled world has no planet");
        return;
    }

    std::vector<Player*> players;
    for (int32_t i = 0; i < PlayerCount; ++i)
    {
        auto* player = new Player();
        WorldPosition at = planet->position;
        at.x += 40.0f * static_cast<float>(i);
        player->setPosition(at);
        player->setDestination(at);
        player->setStat(CharacterStat::Level, Sentient::LevelCap);
        player->maxHealth = player->health = 1000;
        if (g_game->addEntity(player, 0, false) < 0)
        {
            delete player;
            state.SkipWithError("the entity table is full");
            return;
        }
        players.push_back(player);
    }
    WorldPosition near = planet->position;
    near.y += 200.0f;
    Actor* victim = spawnPirate(near);
    near.x += 60.0f;
    Actor* monster = spawnPirate(near);
    if (!victim || !monster)
    {
        state.SkipWithError("no pirate could be placed");
        return;
    }

    const auto kill = [victim](Entity* killer) {
        victim->health = 0;
        g_combatSystem->handleKill(victim, killer, true, nullptr);
        // Alive again, and nobody's kill yet: the next blow credits its own killer.
        victim->health = victim->maxHealth;
        victim->solid = true;
        victim->recordedKiller.assign(nullptr);
    };
    // Warm: the event pool, the strings and the first spree.
    for (int32_t i = 0; i < 10; ++i)
    {
        kill(players[0]);
        kill(monster);
    }
    bench::runPaired(state, [&] { kill(players[0]); }, [&] { kill(monster); });
    state.counters["player_kills"] = players[0]->getFunStat(CharacterFunStat::Kills);
    g_game->reset();
}
BENCHMARK(killByPlayerAgainstKillByMonster)->Unit(benchmark::kMicrosecond);
}
