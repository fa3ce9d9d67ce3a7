// The world save of a crowded table: 1,000 and 4,000 saved objects written into the word-form
// stream, with the file's size in the counter "bytes" (it grows in step with the objects). The
// load of such a file: GameWorldLoadBench.cpp.
#include "bench/server/game/GameBenchScene.h"
#include "core/BitStream.h"
#include "server/objects/Entity.h"

#include <benchmark/benchmark.h>

namespace
{
class FlatWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 4; }
};

const char* const crates = "Crate { Type Object ModelName \"Models/Objects/crate.mdl\" Radius 1 }\n";

void BM_WorldSaveOfObjects(benchmark::State& state)
{
    GameBenchScene<FlatWorld> scene(3);
    scene.loadRules("crates.gdb", crates);
    scene.startGame(true);
    const int64_t count = state.range(0);
    for (int64_t i = 0; i < count; ++i)
    {
        auto* crate = new Entity();
        crate->setEntryByName("Crate");
        WorldPosition at;
        at.zone = static_cast<int32_t>(i % 4);
        at.x = static_cast<float>(i % 60);
        at.y = static_cast<float>(i / 60 % 60);
        crate->setPosition(at);
        crate->setDestination(at);
        if (scene.game->addEntity(crate, 0, false) < 0)
            delete crate;
    }
    int32_t bytes = 0;
    for (auto _ : state)
    {
        BitStream stream;
        scene.game->writeWorldSave(stream);
        bytes = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["bytes"] = bytes;
    state.counters["objects"] = static_cast<double>(scene.game->countEntities());
}
BENCHMARK(BM_WorldSaveOfObjects)->Arg(1000)->Arg(4000);
}
