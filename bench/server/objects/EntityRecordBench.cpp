// The common network state of 1,000 entities written for one client, as the server's state message
// carries it: each entity framed and delta-coded against the message it kept from the last send.
// Full first sends, unchanged entities (each message should stay within 2 bytes) and entities
// that all moved.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/MessagePool.h"
#include "core/RandomSystem.h"
#include "server/objects/Entity.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int EntityCount = 1000;
// The frame of each record: the entity number and the kind.
constexpr int FrameBits = 13 + 4;

// Pairs each entity with the message kept from its last send: entities[i] and references[i] belong
// together, so both vectors must grow and keep their order in step. The constructor publishes the
// pool through g_messagePool, and pool is declared first so that it outlives the messages held in
// references.
class Crowd
{
public:
    Crowd() : random(5)
    {
        g_messagePool = &pool;
        for (int i = 0; i < EntityCount; ++i)
        {
            auto entity = std::make_unique<Entity>();
            entity->entityNumber = i;
            entity->position.zone = i % 4;
            entity->position.x = random.randomFloat(2048.0f);
            entity->position.y = random.randomFloat(2048.0f);
            entity->destination = entity->position;
            entity->facing = random.randomFloat(360.0f) - 180.0f;
            entity->maxHealth = 40;
            // Runs from 10 to 39, so no entity is dead and none is at its maximum of 40.
            entity->health = 10 + i % 30;
            entity->lightType = i % 5;
            entity->lightColor = {1.0f, 0.5f, 0.25f};
            entity->lightFalloff = 64.0f;
            // Runs from -1 to 5: entity 0 gets -1 and entity 6 gets 5, then the cycle starts over.
            entity->covenantIndex = i % 7 - 1;
            entities.push_back(std::move(entity));
            // A null reference: the first send has no earlier message to code against.
            references.emplace_back();
        }
    }
    ~Crowd() { g_messagePool = nullptr; }

    // One state message for the client: every entity's record against its kept reference.
    int64_t send(int32_t sequence)
    {
        BitStream stream;
        stream.setBitPacked(true);
        stream.setMessageSequence(sequence);
        // The client is taken to have acknowledged the send just before this one, which is the one
        // the references were kept from.
        stream.setAcknowledgedSequence(sequence - 1);
        int64_t bits = 0;
        for (int i = 0; i < EntityCount; ++i)
        {
            const int32_t before = stream.getBitCount();
            entities[static_cast<size_t>(i)]->writeNetworkRecord(stream, references[static_cast<size_t>(i)].get(),
                                                                 nullptr);
            // Only the message itself is counted: a record that lengthens the stream by 30 bits
            // adds 30 - 17 = 13.
            bits += stream.getBitCount() - before - FrameBits;
            // This has to follow the write, which still reads the old reference; the assignment
            // then replaces it with the message just written, ready for the next send.
            references[static_cast<size_t>(i)] = stream.takeMessage();
        }
        return bits;
    }
    // Changes x alone and leaves the destination behind. Nothing wraps the position, so x keeps
    // growing by 0.5 with each call.
    void move()
    {
        for (const std::unique_ptr<Entity>& entity : entities)
            entity->position.x += 0.5f;
    }
    // Empties the references but keeps their slots, so the indexes still match the entities.
    void forget()
    {
        for (std::unique_ptr<DeltaMessage>& reference : references)
            reference.reset();
    }

    MessagePool pool;
    RandomSystem random;
    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<std::unique_ptr<DeltaMessage>> references;
};

void reportBytes(benchmark::State& state, int64_t bits, int64_t sends)
{
    // Bits become bytes per entity and send: 16,000 bits over one send give 16000 / 8 / 1000 = 2.
    // Without a send the counter is 0 rather than a division by zero.
    state.counters["messageBytesPerEntity"] =
        sends > 0 ? static_cast<double>(bits) / 8.0 / static_cast<double>(sends * EntityCount) : 0.0;
    state.SetItemsProcessed(sends * EntityCount);
}
}

static void EntityRecordFirstSend(benchmark::State& state)
{
    Crowd crowd;
    int64_t bits = 0;
    int64_t sends = 0;
    for (auto _ : state)
    {
        // Dropping the references is part of the measured time; without it, every pass after the
        // first would be coded against a kept message.
        crowd.forget();
        bits += crowd.send(1);
        ++sends;
    }
    reportBytes(state, bits, sends);
}
BENCHMARK(EntityRecordFirstSend)->Unit(benchmark::kMicrosecond);

static void EntityRecordUnchanged(benchmark::State& state)
{
    Crowd crowd;
    int32_t sequence = 1;
    // Fills the references before the timing starts. Its bits are left out of the total, and the
    // loop goes on from sequence 2.
    crowd.send(sequence++);
    int64_t bits = 0;
    int64_t sends = 0;
    for (auto _ : state)
    {
        bits += crowd.send(sequence++);
        ++sends;
    }
    reportBytes(state, bits, sends);
}
BENCHMARK(EntityRecordUnchanged)->Unit(benchmark::kMicrosecond);

static void EntityRecordAllMoved(benchmark::State& state)
{
    Crowd crowd;
    int32_t sequence = 1;
    crowd.send(sequence++);
    int64_t bits = 0;
    int64_t sends = 0;
    for (auto _ : state)
    {
        // Each send renews the references, so every pass codes the same step of 0.5 against the
        // last one, not a growing distance.
        crowd.move();
        bits += crowd.send(sequence++);
        ++sends;
    }
    reportBytes(state, bits, sends);
}
BENCHMARK(EntityRecordAllMoved)->Unit(benchmark::kMicrosecond);
