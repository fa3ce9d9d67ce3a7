// Applying a ServerData's entity list that changes every mirror, bit-packed and coded against the
// references both sides keep: the cost for 4,000 entities against the cost for 2,000 ("ratio", at
// most 2.2: reading an update and applying it to its mirror is the same work for every entity,
// and finding its reference must not grow with the table). The messages alternate between two
// states of the entities, so that every one changes every time and each message is coded
// against the one before. A warm message makes no reference records ("allocations" per message,
// counted through the memory system, 0).
#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/BitStream.h"
#include "core/MemorySystem.h"
#include "core/MessagePool.h"
#include "net/transport/GameMessages.h"
#include "server/objects/Entity.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
struct Scene
{
    explicit Scene(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto entity = std::make_unique<Entity>();
            entity->entityNumber = i;
            entity->position = {0, static_cast<float>(i % 64), static_cast<float>(i / 64)};
            entity->maxHealth = 100;
            entities.push_back(std::move(entity));
        }
        // The first message carries everything; the next ones alternate between the states.
        write(state0, 0);
        apply(state0);
        for (int i = 0; i < 2; ++i)
        {
            write(i % 2 == 0 ? stateA : stateB, i % 2 == 0 ? 1 : 2);
            apply(i % 2 == 0 ? stateA : stateB);
        }
    }

    // The server's message with every entity at state step (health and place move with it).
    void write(BitStream& out, int32_t step)
    {
        for (const std::unique_ptr<Entity>& entity : entities)
        {
            entity->health = 50 + step;
            entity->position.x = static_cast<float>(entity->entityNumber % 64) + static_cast<float>(step);
        }
        std::vector<EntityUpdate> updates;
        updates.reserve(entities.size());
        for (const std::unique_ptr<Entity>& entity : entities)
        {
            Entity* e = entity.get();
            updates.push_back({e->entityNumber, e->getKind(), [e](BitStream& s) {
                                   e->writeNetworkState(s, false, nullptr);
                                   e->writeKindState(s, nullptr);
                               }});
        }
        out.clear();
        out.setBitPacked(true);
        MessageFieldWriter(out, &serverSide).entityUpdates(updates, {});
    }

    // The client's reading of the message into the mirrors; false when it did not read whole.
    bool apply(BitStream& message)
    {
        message.rewind();
        MessageFieldReader reader(message, &clientSide);
        reader.entityUpdates(read, [this](int32_t number, int32_t kind, BitStream& s) {
            return game.readEntityUpdate(number, kind, s);
        });
        if (message.hasFailed())
            return false;
        clientSide.commitStaged();
        return true;
    }

    // The next message of the alternation.
    bool next()
    {
        toA = !toA;
        return apply(toA ? stateA : stateB);
    }

    std::vector<std::unique_ptr<Entity>> entities;
    DeltaReferences serverSide;
    DeltaReferences clientSide;
    GameClient game;
    BitStream state0;
    BitStream stateA;
    BitStream stateB;
    std::vector<EntityUpdate> read;
    bool toA = false;
};

void applyAllChangedEntities(benchmark::State& state)
{
    MessagePool* savedPool = g_messagePool;
    MessagePool pool;
    g_messagePool = &pool;
    Scene large(4000);
    Scene small(2000);
    bool failed = false;
    // Warm both, then count what a warm message allocates.
    for (int i = 0; i < 4; ++i)
        failed = !large.next() || !small.next() || failed;
    const int64_t before = MemorySystem::stats(MemoryTotal).allocations;
    failed = !large.next() || failed;
    const int64_t allocations = MemorySystem::stats(MemoryTotal).allocations - before;
    bench::runPaired(
        state, [&] { failed = !large.next() || failed; }, [&] { failed = !small.next() || failed; });
    state.counters["allocations"] = static_cast<double>(allocations);
    if (failed || large.game.getEntityClient(3999) == nullptr)
        state.SkipWithError("a message did not read back");
    g_messagePool = savedPool;
}
BENCHMARK(applyAllChangedEntities)->Unit(benchmark::kMillisecond);
} // namespace
