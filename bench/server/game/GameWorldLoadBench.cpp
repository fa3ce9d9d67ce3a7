// The load of a world file with a crowded table (1,000 and 4,000 objects asked for) on a bundled
// world: the World made again from the file's identity, the level records, covenants, weather and
// modifiers read, and every object made from its entry and placed in the table. The file is the
// save of a new bundled world with the objects added (as many as the table takes); "bytes" is its
// size, "objects" the saved objects it holds. Kept apart from the save's benchmark because it runs
// on the bundled start's systems rather than a scene of its own.
#include "bench/server/game/BundledGameStart.h"
#include "core/BitStream.h"
#include "server/objects/Entity.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const char* const bundledCrates =
    "BenchCrate\n{\n\tType Object\n\tModelName \"Models/Objects/crate.mdl\"\n\tRadius 1\n}\n";

void BM_WorldLoadOfObjects(benchmark::State& state)
{
    bench_support::BundledGameStart& start = bench_support::bundledGameStart();
    if (!start.database.findEntry("BenchCrate"))
        start.database.loadSubDatabaseText("benchCrates.gdb", bundledCrates, 0, DatabaseEntryType::None, -1);
    start.userVars.setString("WorldName", "World");
    start.userVars.setString("WorldSize", "1");
    g_game->reset();
    g_world->clearWorldSize();
    start.random.setState(0, 20240611u);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    const int64_t count = state.range(0);
    int64_t placed = 0;
    for (int64_t i = 0; i < count; ++i)
    {
        auto* crate = new Entity();
        crate->setEntryByName("BenchCrate");
        WorldPosition at;
        at.zone = static_cast<int32_t>(i % 4);
        at.x = static_cast<float>(i % 60);
        at.y = static_cast<float>(i / 60 % 60);
        crate->setPosition(at);
        crate->setDestination(at);
        if (g_game->addEntity(crate, 0, false) < 0)
            delete crate;
        else
            ++placed;
    }
    BitStream file;
    g_game->writeWorldSave(file);
    const std::vector<uint8_t> bytes(file.data(), file.data() + file.size());
    bool loaded = true;
    for (auto _ : state)
    {
        BitStream stream;
        stream.assignBytes(bytes.data(), bytes.size());
        loaded = g_game->readWorldSave(stream) && loaded;
    }
    if (!loaded)
        state.SkipWithError("the save did not load");
    int64_t saved = 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        saved += g_game->getEntity(number) && g_game->getEntity(number)->isSaved() ? 1 : 0;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["objects"] = static_cast<double>(saved);
    state.counters["placed"] = static_cast<double>(placed);
    g_game->reset();
}
BENCHMARK(BM_WorldLoadOfObjects)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
}
