// Filling the world: populating 64 level blocks against 32 of them (every other one, so that both
// sides hold the same mix), through the spawn system as the Game's walk calls it. A bundled level
// uses about 40 of its 64 blocks, so the 64 are the first blocks in use and not empty of the levels
// past the start, which the World built from their area files. The two sides start in turn from
// the same stream state, a new one for each run, and what they made is taken out of the Game's
// table again outside the timing. The counters give what each side made (entities per run), how
// many levels the blocks came from and the time per made entity; with nothing made there is no
// figure.
#include "bench/server/behaviors/BundledWorldWithPlayer.h"
#include "core/ResourceSystem.h"
#include "world/Level.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The levels walked: those past the start (no safe zone in them), until 64 of their blocks hold
// something.
constexpr int32_t FirstWalked = 1;
constexpr int32_t LastWalked = 8;
constexpr size_t LargeBlocks = 64;
constexpr int32_t WatcherBase = 900;

struct Block
{
    int32_t level;
    int32_t index;
};

double nanoseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::nano>(d).count();
}

// The first 64 blocks in use and not empty of the walked levels, in the behaviours' world with its
// player, the levels built from their area files by the resource system; made once. Fewer when
// the levels hold fewer.
const std::vector<Block>& walkedBlocks()
{
    static std::vector<Block>* list = nullptr;
    if (list)
        return *list;
    list = new std::vector<Block>();
    bench_support::bundledWorldWithPlayer();
    const int32_t last = std::min(LastWalked, g_world->getLevelCount() - 1);
    for (int32_t level = FirstWalked; level <= last; ++level)
        g_world->addWatcher(WatcherBase + level, level, false, false);
    for (int32_t round = 0; round < 100; ++round)
    {
        while (g_resourceSystem->loadNext())
        {
        }
        g_world->buildPendingLevels();
    }
    const int32_t across = g_gameSettings->blocksAcross;
    for (int32_t level = FirstWalked; level <= last && list->size() < LargeBlocks; ++level)
    {
        const Level* built = g_world->getLevel(level);
        if (!built || !g_world->isLevelLoaded(level))
            continue;
        for (int32_t index = 0; index < g_gameSettings->blockCount && list->size() < LargeBlocks; ++index)
            if (built->isCellInUsedArea(index % across, index / across) &&
                !built->isCellEmpty(index % across, index / across))
                list->push_back({level, index});
    }
    return *list;
}

// Populates the blocks from the stream state of the seed and returns the time taken; then deletes
// what was made, counted into made.
Clock::duration populate(const std::vector<Block>& list, uint32_t seed, int64_t& made)
{
    std::vector<bool> before(Game::EntityTableSize);
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        before[static_cast<size_t>(number)] = g_game->getEntity(number) != nullptr;
    g_randomSystem->setState(0, seed);
    const Clock::time_point start = Clock::now();
    for (const Block& block : list)
        g_spawnSystem->populateLevelBlock(block.level, block.index, false, false);
    const Clock::duration taken = Clock::now() - start;
    for (int32_t number = Game::EntityTableSize - 1; number >= 0; --number)
        if (Entity* entity = g_game->getEntity(number); entity && !before[static_cast<size_t>(number)])
        {
            ++made;
            g_game->deleteEntity(entity, true);
        }
    return taken;
}

void levelPopulation(benchmark::State& state)
{
    const std::vector<Block>& whole = walkedBlocks();
    if (whole.size() < LargeBlocks || !g_game->hasPlayers())
    {
        state.SkipWithError("the walked levels were not built or hold fewer than 64 blocks");
        return;
    }
    std::vector<Block> half;
    for (size_t i = 0; i < whole.size(); i += 2)
        half.push_back(whole[i]);
    int64_t halfMade = 0;
    int64_t wholeMade = 0;
    Clock::duration halfTime{};
    Clock::duration wholeTime{};
    // A block makes about one thing, so one seed decides much of what either side makes: each run
    // takes the next seed, the same for both sides.
    uint32_t seed = 777u;
    for (auto _ : state)
    {
        halfTime += populate(half, seed, halfMade);
        wholeTime += populate(whole, seed, wholeMade);
        ++seed;
    }
    if (halfMade == 0 || wholeMade == 0)
    {
        state.SkipWithError("the population made nothing");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["levels"] = static_cast<double>(whole.back().level - whole.front().level + 1);
    state.counters["blocks_small"] = static_cast<double>(half.size());
    state.counters["blocks_large"] = static_cast<double>(whole.size());
    state.counters["us_small"] = nanoseconds(halfTime) / runs / 1000.0;
    state.counters["us_large"] = nanoseconds(wholeTime) / runs / 1000.0;
    state.counters["ratio"] = nanoseconds(wholeTime) / nanoseconds(halfTime);
    state.counters["made_small"] = static_cast<double>(halfMade) / runs;
    state.counters["made_large"] = static_cast<double>(wholeMade) / runs;
    state.counters["us_per_made_small"] = nanoseconds(halfTime) / 1000.0 / static_cast<double>(halfMade);
    state.counters["us_per_made_large"] = nanoseconds(wholeTime) / 1000.0 / static_cast<double>(wholeMade);
}
BENCHMARK(levelPopulation)->Unit(benchmark::kMicrosecond);
}
