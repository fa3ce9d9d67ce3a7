// The player covenant's diplomacy per game tick with 16 or 32 known computer covenants, its
// diplomacy step alone (the rest of the covenant's tick counts its fleet over the whole entity
// table, whatever the number of covenants): one automatic-offer period (30 s of 0.05 s ticks, so
// the offers run once: every partner over a trade route, half of them paying, is told of the two
// covenants it has not met and answers) and one relation line per known covenant. Each covenant
// adds one partner and one line, so 32 should cost about twice 16, at most 2.2 x; the figure is
// per tick.
#include "bench/server/covenants/DiplomacyBenchScene.h"
#include "server/covenants/PlayerCovenant.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const definitions =
    "Korr\n{\n\tType Covenant\n\tName Korr\n\tRelationForPeaceTreatyAverage 30\n\tRelationForNonAggresionPact 55\n"
    "\tContactValueBase 100\n\tContactValueNumCovenantAlreadyKnowMult 0.8\n\tMinComparisionGold 100\n"
    "\tRelationForTradeRouteSmall 50\n}\n";

constexpr float TickSeconds = 0.05f;
constexpr int32_t TicksPerPeriod = 600; // 30 s: the automatic offers come every 27 to 33 s

struct Fixture : DiplomacyBenchScene
{
    explicit Fixture(int32_t count) : DiplomacyBenchScene(7, definitions)
    {
        own = new PlayerCovenant();
        game->addCovenant(own);
        addComputerCovenants(count);
        const int32_t total = game->getCovenantCount();
        for (int32_t a = 0; a < total; ++a)
        {
            Covenant* covenant = game->getCovenant(a);
            for (int32_t b = 0; b < total; ++b)
            {
                // Each computer covenant has met all but its next neighbour among the others.
                const bool unmet = a != own->covenantIndex && b != own->covenantIndex &&
                                   (b == a % (total - 1) + 1 || a == b % (total - 1) + 1);
                if (b == a || unmet)
                    continue;
                covenant->setTreaty(b, CovenantTreaty::Peace);
                covenant->setRelation(b, 60.0f);
            }
            if (a != own->covenantIndex)
                covenant->setTradeRoute(own->covenantIndex, a % 2 == 0 ? TradeRoute::Tiny : TradeRoute::Small);
        }
    }
    PlayerCovenant* own = nullptr;
};

void playerDiplomacyTick(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    Fixture fixture(count);
    PlayerCovenant* own = fixture.own;
    const int32_t total = fixture.game->getCovenantCount();
    for (auto _ : state)
    {
        for (int32_t tick = 0; tick < TicksPerPeriod; ++tick)
            own->updateAutoOffers(TickSeconds);
        for (int32_t index = 0; index < total; ++index)
            if (index != own->covenantIndex)
                own->printRelationChange(fixture.game->getCovenant(index), 1.5f, "$$RelationChangeQuest$$");
    }
    state.counters["covenants"] = static_cast<double>(count);
    state.counters["perTick"] = benchmark::Counter(static_cast<double>(state.iterations()) * TicksPerPeriod,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(playerDiplomacyTick)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
}
