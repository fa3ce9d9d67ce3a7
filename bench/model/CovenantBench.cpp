// The covenant questions the strategy layer asks every tick of every pair of covenants: relation,
// treaty, the war and pact tests, a capped relation change, and the trade income over every
// record; and the known-gate tables a player carries: built from a world's sections, written to
// and read from the character file, and their flags sent in a player's state.
#include "bench/model/BundledDatabase.h"
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "model/CovenantBase.h"
#include "model/KnownGateTable.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{
constexpr int32_t Covenants = CovenantBase::MaxCovenants;

// Thirty-two covenants of the bundled kinds, every pair met, a few at war and in pacts, some
// trading.
struct Sector
{
    Sector()
    {
        bench_support::bundledDatabase();
        const char* kinds[] = {"CovenantKorrath", "CovenantVashari", "CovenantSelune", "CovenantDrask", "CovenantMyrr"};
        for (int32_t i = 0; i < Covenants; ++i)
        {
            covenants[i] = std::make_unique<CovenantBase>();
            covenants[i]->covenantIndex = i;
            covenants[i]->setDefinitionByName(kinds[i % 5]);
        }
        for (int32_t i = 0; i < Covenants; ++i)
            for (int32_t j = 0; j < Covenants; ++j)
            {
                const int32_t treaty = (i + j) % 7 == 0 ? CovenantTreaty::War
                                       : (i + j) % 5 == 0 ? CovenantTreaty::NonAggressionPact
                                                          : CovenantTreaty::Peace;
                covenants[i]->setTreaty(j, treaty);
                covenants[i]->setTradeRoute(j, (i * j) % 6 == 1 ? TradeRoute::Small : TradeRoute::None);
            }
    }
    std::array<std::unique_ptr<CovenantBase>, Covenants> covenants;
};

Sector& sector()
{
    static Sector made;
    return made;
}

// Every pair: relation, treaty and the war and pact tests.
void relationQueries(benchmark::State& state)
{
    Sector& s = sector();
    for (auto _ : state)
    {
        int32_t count = 0;
        for (auto& covenant : s.covenants)
            for (int32_t other = 0; other < Covenants; ++other)
            {
                count += covenant->getRelation(other) > 50.0f;
                count += covenant->isAtWar(other, true);
                count += covenant->hasPact(other);
                count += covenant->knowsCovenant(other);
            }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * Covenants * Covenants);
}
BENCHMARK(relationQueries);

// Every pair: a small positive change under the cap, as a tick's relation drift makes them.
void changeRelations(benchmark::State& state)
{
    Sector& s = sector();
    for (auto _ : state)
    {
        for (auto& covenant : s.covenants)
            for (auto& other : s.covenants)
                covenant->changeRelation(other.get(), 0.25f);
    }
    state.SetItemsProcessed(state.iterations() * Covenants * Covenants);
}
BENCHMARK(changeRelations);

void tradeIncome(benchmark::State& state)
{
    Sector& s = sector();
    for (auto _ : state)
    {
        int32_t sum = 0;
        for (auto& covenant : s.covenants)
            sum += covenant->getTradeIncome();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Covenants);
}
BENCHMARK(tradeIncome);

// A large world: 64 sections of 8 gate levels climbing north, one gate every third level.
struct GateWorld : WorldServices
{
    static constexpr int32_t Sections = 64;
    static constexpr int32_t Rows = 8;
    int32_t getLevelCount() const override { return Sections * Rows * 3; }
    bool levelHasGate(int32_t level) const override { return level % 3 == 0; }
    int32_t getSectionCount() const override { return Sections; }
    int32_t getNeighborLevel(int32_t level, int32_t direction) const override
    {
        return direction == 1 && level + 3 < getLevelCount() ? level + 3 : -1;
    }
    int32_t getSectionGateLevel(int32_t section, int32_t level) const override
    {
        if (level < 0)
            return section * Rows * 3;
        return level / (Rows * 3) == section ? level - level % 3 : -1;
    }
};

struct Tables
{
    Tables() : previous(g_worldServices)
    {
        g_worldServices = &world;
        levels.build();
        sections.build();
        for (int32_t i = 0; i < sections.size(); i += 5)
            sections.setActivatedByOrdinal(i, i % 8, true);
    }
    GateWorld world;
    WorldServices* previous;
    KnownGateTable levels{false};
    KnownGateTable sections{true};
};

Tables& tables()
{
    static Tables made;
    return made;
}

void buildSectionTable(benchmark::State& state)
{
    Tables& t = tables();
    KnownGateTable table(true);
    for (auto _ : state)
        table.build();
    state.SetItemsProcessed(state.iterations() * t.sections.size());
}
BENCHMARK(buildSectionTable);

void writeGateFile(benchmark::State& state)
{
    Tables& t = tables();
    BitStream out;
    for (auto _ : state)
    {
        out.reset();
        t.sections.write(out);
    }
    state.SetBytesProcessed(state.iterations() * out.size());
    state.counters["entries"] = t.sections.size();
}
BENCHMARK(writeGateFile);

// Reading into a built table of the same world: every stored entry is matched by position.
void readGateFile(benchmark::State& state)
{
    Tables& t = tables();
    BitStream out;
    t.sections.write(out);
    KnownGateTable table(true);
    table.build();
    for (auto _ : state)
    {
        out.rewind();
        benchmark::DoNotOptimize(table.read(out));
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(readGateFile);

// The flags in a player's state: packed bits, or a delta message against the last one sent.
void sendGateFlags(benchmark::State& state)
{
    Tables& t = tables();
    const bool message = state.range(0) != 0;
    std::unique_ptr<DeltaMessage> reference;
    int32_t bytes = 0;
    for (auto _ : state)
    {
        BitStream out;
        out.setBitPacked(true);
        if (message)
            out.beginMessageWrite(reference.get(), true);
        t.sections.writeActivated(out);
        if (message)
        {
            out.setMessageMode(false);
            out.getMessage()->writeEntries();
            reference = out.takeMessage();
        }
        bytes = out.size();
    }
    state.counters["bytes"] = bytes;
    state.SetItemsProcessed(state.iterations() * t.sections.size());
}
BENCHMARK(sendGateFlags)->ArgName("message")->Arg(0)->Arg(1);

void receiveGateFlags(benchmark::State& state)
{
    Tables& t = tables();
    BitStream out;
    out.setBitPacked(true);
    t.sections.writeActivated(out);
    KnownGateTable table(true);
    table.build();
    BitStream in;
    in.setBitPacked(true);
    for (auto _ : state)
    {
        in.assignBytes(out.data(), static_cast<size_t>(out.size()));
        benchmark::DoNotOptimize(table.readActivated(in));
    }
    state.SetItemsProcessed(state.iterations() * t.sections.size());
}
BENCHMARK(receiveGateFlags);
}
