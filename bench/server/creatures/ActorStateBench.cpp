// The actors' state as the server sends it: for each of 4 clients, the kind state of every actor
// in view, written the way the ServerData writes it (each actor's block into the client's stream).
// 200 visible pirates against 100 ("ratio", at most 2.2): the work per actor and client is fixed.
// Half the receivers are the players the actors talk to, so both forms of the block are written.
#include "bench/core/PairedTiming.h"
#include "bench/server/creatures/CreatureArena.h"
#include "core/BitStream.h"
#include "definitions/GameSettings.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32_t Clients = 4;

std::vector<std::unique_ptr<Actor>> pirates(int32_t count)
{
    const MonsterType* type = g_gameSettings->findMonsterType("MonsterPirateRaider");
    std::vector<std::unique_ptr<Actor>> made;
    for (int32_t i = 0; i < count; ++i)
    {
        auto actor = std::make_unique<Actor>();
        actor->initFromDefinition(type, 5, false);
        actor->position.x = static_cast<float>(i % 20) * 30.0f;
        actor->position.y = static_cast<float>(i / 20) * 30.0f;
        made.push_back(std::move(actor));
    }
    return made;
}

// Every client's stream gets the block of every actor.
size_t writeStates(const std::vector<std::unique_ptr<Actor>>& actors, const std::vector<std::unique_ptr<Player>>& clients,
                   BitStream& stream)
{
    size_t bits = 0;
    for (const std::unique_ptr<Player>& client : clients)
    {
        stream.clear();
        for (const std::unique_ptr<Actor>& actor : actors)
            actor->writeKindState(stream, client.get());
        bits += static_cast<size_t>(stream.getBitCount());
    }
    return bits;
}

void actorStateForVisibleActors(benchmark::State& state)
{
    bench_support::CreatureArena arena;
    arena.game->loadSettings();
    const auto large = pirates(200);
    const auto small = pirates(100);
    std::vector<std::unique_ptr<Player>> clients;
    for (int32_t i = 0; i < Clients; ++i)
        clients.push_back(std::make_unique<Player>());
    // Two of the clients are talking to the first actors of each crowd.
    clients[0]->actionTarget.assign(large[0].get());
    clients[1]->actionTarget.assign(small[0].get());
    BitStream stream;
    stream.setBitPacked(true);
    size_t bits = 0;
    bench::runPaired(
        state, [&] { bits = writeStates(large, clients, stream); }, [&] { writeStates(small, clients, stream); });
    state.counters["bits_200"] = static_cast<double>(bits);
}
BENCHMARK(actorStateForVisibleActors)->Unit(benchmark::kMicrosecond);
}
