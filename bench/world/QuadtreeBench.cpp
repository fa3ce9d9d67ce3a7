// The level quadtree as the Game uses it: as many entity numbers as the Game's table holds (4,000)
// on a level 2048 units across, capacity 10, depth at most 4.
#include "core/RandomSystem.h"
#include "world/Quadtree.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float LevelSize = 2048.0f;
constexpr int32_t ItemCount = 4000;

struct Filled
{
    Filled() : tree(0.0f, 0.0f, LevelSize, LevelSize, 10, 4), random(5)
    {
        for (int32_t key = 0; key < ItemCount; ++key)
        {
            const float x = random.randomFloat(LevelSize);
            const float y = random.randomFloat(LevelSize);
            places.push_back({key, x, y});
            tree.insert(places.back());
        }
    }
    Quadtree tree;
    RandomSystem random;
    std::vector<QuadtreeItem> places; // where each key is filed now
};

// Filing every entity of a level into a new tree, as when a level fills.
void insertEveryItem(benchmark::State& state)
{
    Filled filled;
    for (auto _ : state)
    {
        Quadtree tree(0.0f, 0.0f, LevelSize, LevelSize, 10, 4);
        for (const QuadtreeItem& item : filled.places)
            tree.insert(item);
        benchmark::DoNotOptimize(&tree);
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(insertEveryItem);

// Every entity steps a little each tick: one move per item.
void moveEveryItem(benchmark::State& state)
{
    Filled filled;
    float step = 2.0f;
    for (auto _ : state)
    {
        for (QuadtreeItem& item : filled.places)
        {
            const float x = item.x + step;
            Quadtree::move(filled.tree, item.x, item.y, filled.tree, x, item.y, item.key);
            item.x = x;
        }
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(moveEveryItem);

void boxQuery(benchmark::State& state)
{
    Filled filled;
    const float half = static_cast<float>(state.range(0));
    std::vector<int32_t> keys;
    for (auto _ : state)
    {
        keys.clear();
        filled.tree.collectInBox(LevelSize * 0.5f, LevelSize * 0.5f, half, keys);
        benchmark::DoNotOptimize(keys.data());
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(boxQuery)->Arg(100)->Arg(250)->Arg(500)->Arg(750);
} // namespace
