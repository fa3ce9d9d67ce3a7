// The ship's endurance in the player's tick: stamina, hunger and the power overload cost little
// beside the rest of the tick. The paired benchmark times Player::update of a player with all
// three on (stamina in use, hunger mode, a load above capacity with its penalties in place)
// against the same tick with them off ("ratio", at most 1.5).
#include "bench/core/PairedTiming.h"
#include "bench/server/creatures/CreatureArena.h"
#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float TickSeconds = 0.05f;

Player* makePlayer(bench_support::CreatureArena& arena, float x)
{
    auto* player = new Player();
    player->setPosition(WorldPosition{0, x, 100.0f});
    player->setDestination(player->position);
    player->maxHealth = player->health = 100;
    player->setStat(CharacterStat::MaxStamina, 100);
    player->setStat(CharacterStat::Stamina, 100);
    if (arena.game->addEntity(player, 0, false) < 0)
    {
        delete player;
        return nullptr;
    }
    return player;
}

void playerTickWithEndurance(benchmark::State& state)
{
    bench_support::CreatureArena arena;
    GameSettings& settings = *g_gameSettings;
    Player* on = makePlayer(arena, 100.0f);
    Player* off = makePlayer(arena, 300.0f);
    if (!on || !off || !g_database->findEntry("StatusEffectOverloadPenalty"))
    {
        state.SkipWithError("no player or no overload effect");
        return;
    }
    on->setFlag(PlayerFlag::Hunger, true);
    on->setStat(CharacterStat::MaxPowerLoad, 100);
    on->setStat(CharacterStat::PowerLoad, 150);
    settings.useStamina = true;
    on->update(TickSeconds); // the penalties are laid once; the ticks then keep them
    const bool staminaSetting = settings.useStamina;
    bench::runPaired(
        state,
        [&] {
            settings.useStamina = true;
            on->setStat(CharacterStat::Hunger, 0);
            on->update(TickSeconds);
        },
        [&] {
            settings.useStamina = false;
            off->update(TickSeconds);
        });
    settings.useStamina = staminaSetting;
}
BENCHMARK(playerTickWithEndurance);
}
