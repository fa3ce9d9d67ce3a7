// The world state message as the server sends it to each playing client: 32 covenants, 100
// quest slots and 200 levels, for 1, 4 and 8 viewers. The first send is whole; an unchanged world
// afterwards is coded against each client's last message, and its size is reported against the
// first (the counters "firstBytes" and "unchangedBytes").
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/EventSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Measures the bytes and the time of sending the world state to several viewers, whole or coded
// against what each got last. Scene builds the world and keeps one reference message per viewer,
// at the same index as the viewer. sendToAll codes the state against that reference and then
// stores the new message in its place, so each send prepares the next. The two benchmarks differ
// only in whether the references are dropped between sends.
class WideWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 200; }
};

class Scene
{
public:
    explicit Scene(int32_t viewerCount) : random(5)
    {
        // The globals are set before the Game is made, so that its constructor and the calls below
        // find them in place.
        g_gameSettings = &settings;
        g_worldServices = &world;
        g_randomSystem = &random;
        g_eventSystem = &events;
        setZoneGeometry(1024.0f, 1024.0f, true);
        game = std::make_unique<Game>();
        g_game = game.get();
        for (int32_t i = 0; i < 32; ++i)
        {
            auto* covenant = new ActorCovenant();
            covenant->name = "Covenant";
            // Levels run from 1 to 5 and relations from 30 to 61, so that the covenants' values
            // are not all alike.
            covenant->level = 1 + i % 5;
            for (int32_t other = 0; other < 32; ++other)
                covenant->setRelation(other, 30.0f + static_cast<float>(other));
            game->addCovenant(covenant);
        }
        for (int32_t i = 0; i < 100; ++i)
            game->addQuest(new Quest(), nullptr);
        for (int32_t i = 0; i < viewerCount; ++i)
        {
            auto* viewer = new Player();
            viewer->position.zone = i % 200;
            game->addEntity(viewer, 0, false);
            viewers.push_back(viewer);
            // An empty reference: this viewer has been sent nothing yet.
            references.emplace_back();
        }
    }
    ~Scene()
    {
        // The Game goes first, while the systems it may still reach are installed.
        game.reset();
        g_game = nullptr;
        g_eventSystem = nullptr;
        g_randomSystem = nullptr;
        g_worldServices = nullptr;
        g_gameSettings = nullptr;
    }

    // One send to every viewer; returns the bytes of the last one.
    int32_t sendToAll()
    {
        int32_t bytes = 0;
        for (size_t i = 0; i < viewers.size(); ++i)
        {
            stream.clear();
            stream.setBitPacked(true);
            // A null reference, as before a viewer's first send, makes the message whole.
            stream.beginMessageWrite(references[i].get(), true);
            game->writeWorldState(stream, viewers[i]);
            stream.setMessageMode(false);
            stream.getMessage()->writeEntries();
            bytes = stream.size();
            // Replacing the reference destroys the old one, so this has to follow writeEntries,
            // which finishes the message begun against it.
            references[i] = stream.takeMessage();
        }
        return bytes;
    }

    GameSettings settings;
    WideWorld world;
    RandomSystem random;
    EventSystem events;
    std::unique_ptr<Game> game;
    std::vector<Player*> viewers;
    std::vector<std::unique_ptr<DeltaMessage>> references;
    BitStream stream;
};

void BM_WorldStateFirstSend(benchmark::State& state)
{
    Scene scene(static_cast<int32_t>(state.range(0)));
    int32_t bytes = 0;
    for (auto _ : state)
    {
        // Without this only the first iteration would send whole messages.
        for (auto& reference : scene.references)
            reference.reset();
        bytes = scene.sendToAll();
    }
    state.counters["firstBytes"] = bytes;
}
BENCHMARK(BM_WorldStateFirstSend)->Arg(1)->Arg(4)->Arg(8);

void BM_WorldStateUnchanged(benchmark::State& state)
{
    Scene scene(static_cast<int32_t>(state.range(0)));
    // Gives every viewer a reference before the timing starts, so that no timed send is a whole
    // one.
    const int32_t first = scene.sendToAll();
    int32_t bytes = 0;
    for (auto _ : state)
        bytes = scene.sendToAll();
    state.counters["firstBytes"] = first;
    state.counters["unchangedBytes"] = bytes;
    // The factor 100.0 makes this a floating-point division: 50 bytes after a first 2000 give 2.5,
    // not 0.
    state.counters["unchangedPercent"] = 100.0 * bytes / first;
}
BENCHMARK(BM_WorldStateUnchanged)->Arg(1)->Arg(4)->Arg(8);
}
