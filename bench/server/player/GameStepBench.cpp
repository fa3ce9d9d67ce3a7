// One 50 ms game step as the server runs it (ServerSystem::accumulateTime and update), on a level
// of 300 objects and 100 creatures, with 8 players against 1 player on the same level: the
// players' own share of the step (their ticks and the upkeep around them) should stay small
// beside the level's, so the paired benchmark's "ratio" of the two is at most 1.5. Each side runs
// its own Game, made current in turn; both are checked to step once per call.
#include "bench/core/PairedTiming.h"
#include "bench/server/game/GameBenchScene.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr float LevelSize = BlockLevelWorld::LevelSize;

// A creature of the level: no class, its timers and effects tick.
class Creature : public Sentient
{
};

// The server's clock, run by the benchmark.
class StepServer : public ServerSystem
{
public:
    using ServerSystem::accumulatedMs;
    using ServerSystem::running;
};

class Scene : public GameBenchScene<BlockLevelWorld>
{
public:
    Scene() : GameBenchScene(5, 2)
    {
        BlockLevelWorld::layOut(settings);
        settings.taxPeriod = 600.0f;
        settings.autoTarget = true;
        g_serverSystem = &server;
        server.running = true;
    }
    ~Scene() { g_serverSystem = nullptr; }

    // A running Game holding the level's content and the players, all on level 0.
    std::unique_ptr<Game> makeGame(int32_t players)
    {
        auto made = std::make_unique<Game>();
        g_game = made.get();
        made->resizeLevelRecords();
        made->worldRunning = true;
        RandomSystem placement(11);
        const auto place = [&](Entity* entity) {
            entity->position.zone = 0;
            entity->position.x = placement.randomFloat(LevelSize);
            entity->position.y = placement.randomFloat(LevelSize);
            entity->destination = entity->position;
            made->addEntity(entity, 0, false);
        };
        for (int32_t i = 0; i < 300; ++i)
            place(new Entity());
        for (int32_t i = 0; i < 100; ++i)
            place(new Creature());
        for (int32_t i = 0; i < players; ++i)
        {
            auto* player = new Player();
            place(player);
            player->setAction(PlayerAction::AutoAttack, 4000);
        }
        return made;
    }

    // One frame that is due exactly one step.
    void step(Game& current)
    {
        g_game = &current;
        // One millisecond always stays behind: 1 + 50 is one step.
        server.accumulatedMs = 1;
        server.accumulateTime(ServerSystem::StepMs, false);
        server.update(0.05f);
    }

    StepServer server;
};

void gameStepWithEightPlayers(benchmark::State& state)
{
    Scene scene;
    std::unique_ptr<Game> eight = scene.makeGame(8);
    std::unique_ptr<Game> one = scene.makeGame(1);
    const int32_t stepsBefore = scene.server.getStepCount();
    bench::runPaired(state, [&] { scene.step(*eight); }, [&] { scene.step(*one); });
    if (scene.server.getStepCount() - stepsBefore != 2 * static_cast<int32_t>(state.iterations()))
        state.SkipWithError("a call did not run exactly one step");
    state.counters["entities"] = static_cast<double>(eight->countEntities());
    // Each Game goes while it is the current one: its entities ask it as they go.
    g_game = eight.get();
    eight.reset();
    g_game = one.get();
    one.reset();
    g_game = nullptr;
}
BENCHMARK(gameStepWithEightPlayers)->Unit(benchmark::kMicrosecond);
} // namespace
