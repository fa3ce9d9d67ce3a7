// The diplomacy's hot paths: valuing an offer of 4 or 8 items (influence, crystals, gold, a
// trade route, a pact, a promise, a contact and peace; each item is valued once, so 8 should cost
// about twice 4, at most 2.2 x), and the spy tests one think makes toward every covenant of a list
// of 16 or 32 (one cascade per known covenant: 32 about twice 16, at most 2.2 x).
#include "bench/server/covenants/DiplomacyBenchScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Chance lines low enough that most cascades run through all six operations.
const char* const definitions =
    "Korr\n{\n\tType Covenant\n\tName Korr\n\tRelationForPeaceTreatyAverage 30\n\tRelationForNonAggresionPact 55\n"
    "\tRelationChangeMultMyInfluence 0.02\n\tRelationChangeMultTheirInfluence 0.01\n"
    "\tRelationChangeInfluenceMaxPerTrade 5\n\tRelationChangeMultTheirCrystals 0.01\n"
    "\tRelationChangeCrystalsMaxPerTrade 5\n\tMinComparisionCrystals 10\n\tMinComparisionGold 100\n"
    "\tRelationChangePersistentTradeMult 0.1\n\tRelationForTradeRouteSmall 50\n\tRelationForAgreementWar 75\n"
    "\tAgreementWarMult 1\n\tContactValueBase 100\n\tContactValueNumCovenantAlreadyKnowMult 0.8\n"
    "\tInfluenceRumorChanceStartY 1\n\tInfluenceRumorChanceEndY 1\n\tInfluenceRumorChanceEndX 100\n"
    "\tPositiveRumorChanceEndX 100\n\tNegativeRumorChanceEndX 100\n\tPropagandaChanceEndX 100\n"
    "\tEspionageChanceEndX 100\n\tSabotageChanceEndX 100\n}\n";

struct Fixture : DiplomacyBenchScene
{
    explicit Fixture(int32_t count) : DiplomacyBenchScene(5, definitions)
    {
        addComputerCovenants(count);
        for (Covenant* covenant : game->getCovenants())
            for (int32_t j = 0; j < count; ++j)
                if (j != covenant->covenantIndex)
                {
                    covenant->setTreaty(j, j % 3 == 0 ? CovenantTreaty::War : CovenantTreaty::Peace);
                    covenant->setRelation(j, 40.0f);
                }
    }
    ActorCovenant* covenant(int32_t index) const { return static_cast<ActorCovenant*>(game->getCovenant(index)); }
};

void valueOffer(benchmark::State& state)
{
    Fixture fixture(4);
    const TradeOfferItem all[] = {{1, 1, 500},  {1, 8, 300}, {0, 6, 1000}, {2, 9, 2},
                                  {2, 3, 0},    {1, 11, (3 << 16) | 3},    {0, 12, 2}, {2, 2, 0}};
    TradeOffer offer;
    for (int64_t i = 0; i < state.range(0); ++i)
        offer.getItems().push_back(all[i]);
    ActorCovenant* valuer = fixture.covenant(0);
    const Covenant* other = fixture.covenant(1);
    for (auto _ : state)
    {
        float gain = 0.0f;
        float cost = 0.0f;
        valuer->rateOffer(offer, other, 0, 0, gain, cost);
        benchmark::DoNotOptimize(gain);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["items"] = static_cast<double>(state.range(0));
}
BENCHMARK(valueOffer)->Arg(4)->Arg(8);

// The think's spy step alone: for each known covenant the cascade until the first test passes
// (its start is not timed: it charges the Game's operations, which are not the subject here).
void spyTests(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    Fixture fixture(count);
    ActorCovenant* spy = fixture.covenant(0);
    int32_t passed = 0;
    for (auto _ : state)
        for (int32_t index = 1; index < count; ++index)
            for (int32_t operation = 0; operation < ActorCovenant::SpyOperationCount; ++operation)
                if (spy->wantsSpyOperation(operation, fixture.game->getCovenant(index)))
                {
                    ++passed;
                    break;
                }
    benchmark::DoNotOptimize(passed);
    state.counters["covenants"] = static_cast<double>(count);
}
BENCHMARK(spyTests)->Arg(16)->Arg(32);
}
