// The server's ServerData to one remote playing client with a crowd of entities in its view, as
// every send interval builds it: the scan of the entity table, the delta of each entity against
// the client's reference, the blocks of the world, the session and the player. The paired
// benchmark times a standing scene of 2,000 entities against one of 500 ("ratio", at most 4).
// The second reports the bytes of the first ServerData and of a standing player's after the
// client acknowledged ("firstBytes", "standingBytes", "standingShare" at most 0.1).
#include "bench/core/PairedTiming.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/MessagePool.h"
#include "core/RandomSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Datagrams are counted, not sent.
class CountingNetwork : public NetworkSystem
{
public:
    int64_t bytes = 0;

protected:
    bool sendDatagram(int, const uint8_t*, size_t headSize, const uint8_t*, size_t bodySize, const NetAddress&) override
    {
        bytes += static_cast<int64_t>(headSize + bodySize);
        return true;
    }
};

class OneLevel : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 1; }
};

void dropLine(int, const char*) {}

// A Game with one player whose remote client plays, and a crowd in its view.
class Scene
{
public:
    explicit Scene(int32_t crowd) : random(7)
    {
        setLogSink(&dropLine);
        install();
        vars.setSetUp(true);
        network.registerVars();
        network.setLocalOnly(false);
        server.registerCommands();
        settings.entitySendDistX = 1000.0f;
        settings.entitySendDistY = 1000.0f;
        setZoneGeometry(4096.0f, 4096.0f, true);
        game = std::make_unique<Game>();
        install();
        game->buildBaselines();
        auto* player = new Player();
        player->position = WorldPosition{0, 500.0f, 500.0f};
        player->name = "Ann";
        game->addEntity(player, 0, false);
        for (int32_t i = 0; i < crowd; ++i)
        {
            auto* entity = new Entity();
            entity->position = WorldPosition{0, 100.0f + static_cast<float>(i % 50) * 16.0f,
                                             100.0f + static_cast<float>(i / 50) * 16.0f};
            entity->maxHealth = 100;
            entity->health = 100;
            game->addEntity(entity, 0, false);
        }
        client = new ServerClient();
        client->address = NetAddress::fromOctets(192, 168, 1, 20, 26503);
        client->state = ServerClientPlaying;
        client->player = player;
        client->name = "Ann";
        client->dataRate = 100000;
        server.addClient(client);
    }
    ~Scene()
    {
        install();
        server.disconnectAll();
        game.reset();
        g_game = nullptr;
        g_serverSystem = nullptr;
        g_networkSystem = nullptr;
        g_messagePool = nullptr;
        g_userVarSystem = nullptr;
        g_eventSystem = nullptr;
        g_randomSystem = nullptr;
        g_worldServices = nullptr;
        g_gameSettings = nullptr;
        setLogSink(nullptr);
    }

    // This scene's systems are the program's.
    void install()
    {
        g_gameSettings = &settings;
        g_worldServices = &world;
        g_randomSystem = &random;
        g_eventSystem = &events;
        g_userVarSystem = &vars;
        g_messagePool = &pool;
        g_networkSystem = &network;
        g_serverSystem = &server;
        g_game = game.get();
    }

    // One ServerData, which the client then acknowledges; its bytes on the wire.
    int64_t send()
    {
        install();
        const int64_t before = network.bytes;
        client->sendTimer = 0.0f;
        server.sendServerData(*client, *client->player, 0.0f);
        client->onAck(client->sequence - 1);
        return network.bytes - before;
    }

    GameSettings settings;
    OneLevel world;
    RandomSystem random;
    EventSystem events;
    UserVarSystem vars;
    MessagePool pool;
    CountingNetwork network;
    ServerSystem server;
    std::unique_ptr<Game> game;
    ServerClient* client = nullptr;
};

void sendServerDataToACrowd(benchmark::State& state)
{
    Scene large(2000);
    large.send();
    Scene small(500);
    small.send();
    bench::runPaired(state, [&] { large.send(); }, [&] { small.send(); });
}
BENCHMARK(sendServerDataToACrowd)->Unit(benchmark::kMicrosecond);

void standingPlayerServerDataBytes(benchmark::State& state)
{
    Scene scene(500);
    const int64_t first = scene.send();
    int64_t standing = 0;
    for (auto _ : state)
        standing = scene.send();
    state.counters["firstBytes"] = static_cast<double>(first);
    state.counters["standingBytes"] = static_cast<double>(standing);
    state.counters["standingShare"] = first > 0 ? static_cast<double>(standing) / static_cast<double>(first) : 0.0;
}
BENCHMARK(standingPlayerServerDataBytes)->Unit(benchmark::kMicrosecond);
}
