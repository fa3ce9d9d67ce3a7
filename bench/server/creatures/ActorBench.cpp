// The actor's tick on the bundled monsters. The tick grows with the number of actors ("ratio" of
// 1,000 awake pirates against 500, at most 2.2), and an actor asleep (no player within its
// activation distance) stops after the activity test: 4,000 of them against 4,000 that are awake
// ("ratio", at most 0.5). While the awake steps after the test (opponents, movement, morale, the
// behaviours' own rules) answer neutrally, both sides cost the Sentient's share and the ratio is
// near 1; "asleep_active" shows that none of the sleeping ones woke.
#include "bench/core/PairedTiming.h"
#include "bench/server/creatures/CreatureArena.h"
#include "definitions/GameSettings.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr float Tick = 1.0f / 60.0f;

// The bundled settings, with the Game's behaviour stacks, and no player anywhere.
class Pack : public bench_support::CreatureArena
{
public:
    Pack() { game->loadSettings(); }

    // Pirates of level 5 in a row; awake ones may never sleep, the others fall asleep at their
    // first activity test. The crowd goes before the pack.
    static std::vector<std::unique_ptr<Actor>> crowd(int32_t count, bool awake)
    {
        const MonsterType* type = g_gameSettings->findMonsterType("MonsterPirateRaider");
        std::vector<std::unique_ptr<Actor>> made;
        for (int32_t i = 0; i < count; ++i)
        {
            auto actor = std::make_unique<Actor>();
            actor->initFromDefinition(type, 5, false);
            actor->position.zone = 0;
            actor->position.x = static_cast<float>(i % 64) * 30.0f;
            actor->position.y = static_cast<float>(i / 64) * 30.0f;
            actor->sleepAllowed = !awake;
            actor->active = awake;
            actor->update(0.0f);
            made.push_back(std::move(actor));
        }
        // Every actor has had its activity test.
        for (int32_t step = 0; step < 80; ++step)
            tick(made);
        return made;
    }

    static void tick(const std::vector<std::unique_ptr<Actor>>& actors)
    {
        for (const std::unique_ptr<Actor>& actor : actors)
            actor->update(Tick);
    }
};

void actorTickGrowsLinearly(benchmark::State& state)
{
    Pack pack;
    const auto large = Pack::crowd(1000, true);
    const auto small = Pack::crowd(500, true);
    bench::runPaired(state, [&] { Pack::tick(large); }, [&] { Pack::tick(small); });
}
BENCHMARK(actorTickGrowsLinearly)->Unit(benchmark::kMicrosecond);

void sleepingActorsAgainstAwakeOnes(benchmark::State& state)
{
    Pack pack;
    const auto asleep = Pack::crowd(4000, false);
    const auto awake = Pack::crowd(4000, true);
    int32_t active = 0;
    for (const auto& actor : asleep)
        active += actor->active ? 1 : 0;
    bench::runPaired(state, [&] { Pack::tick(asleep); }, [&] { Pack::tick(awake); });
    state.counters["asleep_active"] = active;
}
BENCHMARK(sleepingActorsAgainstAwakeOnes)->Unit(benchmark::kMicrosecond);
} // namespace
