// Ticks of the world's reactive objects outside a Game: 1,000 flickering torches that also check
// the weather, 1,000 burning objects whose hazards roll their spawn chance, and the source
// strength query an earthquake asks of every object within its reach.
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "server/objects/Hazard.h"
#include "server/objects/Torch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int ObjectCount = 1000;

// ObjectBurning names two hazards. Only HazardBurning has a chance to spawn another, while both
// have a source strength, 3 and 2.4, for the strength query.
const char* const definitions = R"(
HazardBurning { Type Info Flammable 1 SpawnOtherChance 0.001 SourceType Fire SourceStrength 3 }
HazardCrack { Type Info SourceStrength 2.4 }
ObjectTorch { Type Object LightColor Orange LightFalloff 10 FlickerTime 0 FlickerIntensity 0.1 FlickerMaxDistance 0.3 FlickerOutChance 0.0001 MaxRain 0.8 MaxWind 4 WeatherTime 0.5 }
ObjectBurning { Type Object Hazard HazardBurning Hazard HazardCrack }
)";

// Owns the systems that the globals point to, together with the objects built from them. The
// globals are set before the first setEntry and cleared only after the objects are gone, so one
// instance at a time may exist.
class Objects
{
public:
    Objects() : random(11)
    {
        g_randomSystem = &random;
        g_colorSystem = &colors;
        database.loadSubDatabaseText("bench.gdb", definitions, 5, DatabaseEntryType::None, -1);
        g_database = &database;
        for (int i = 0; i < ObjectCount; ++i)
        {
            auto torch = std::make_unique<Torch>();
            // The names looked up here must match those in the definitions text; the result is
            // passed on without a test.
            torch->setEntry(database.findEntry("ObjectTorch"));
            torches.push_back(std::move(torch));
            auto burning = std::make_unique<Entity>();
            burning->setEntry(database.findEntry("ObjectBurning"));
            burnings.push_back(std::move(burning));
        }
    }
    ~Objects()
    {
        // The objects are destroyed by hand while the globals are still set. Left to the members'
        // own destruction, they would go after this body, when the globals are already null.
        torches.clear();
        burnings.clear();
        g_database = nullptr;
        g_colorSystem = nullptr;
        g_randomSystem = nullptr;
    }

    RandomSystem random;
    ColorSystem colors;
    Database database;
    std::vector<std::unique_ptr<Torch>> torches;
    std::vector<std::unique_ptr<Entity>> burnings;
};

void torchUpdates(benchmark::State& state)
{
    Objects objects;
    // The torches are made once and keep their state, so each pass continues from where the last
    // one left them.
    for (auto _ : state)
        for (const auto& torch : objects.torches)
            torch->update(0.05f);
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(torchUpdates);

void hazardTicks(benchmark::State& state)
{
    Objects objects;
    for (auto _ : state)
        for (const auto& burning : objects.burnings)
            for (const auto& hazard : burning->hazards)
                hazard->update();
    // Counts burning objects, not hazards: the rate is per object, however many hazards the inner
    // loop updates for it.
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(hazardTicks);

void groundWeakness(benchmark::State& state)
{
    Objects objects;
    for (auto _ : state)
    {
        // The strengths of all the objects are added up and handed to DoNotOptimize, so that the
        // compiler can't drop the queries as unused.
        int64_t sum = 0;
        for (const auto& burning : objects.burnings)
            sum += burning->getHazardSourceStrength();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(groundWeakness);
}
