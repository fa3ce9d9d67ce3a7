// The client's per-frame costs. A ClientInput of a standing player whose values the server has
// acknowledged, written by the client and read by the server, against writing and reading its two
// header words and an empty line block (the least any ClientInput carries; "ratio", at most 2),
// each input checked to be its header and the one clear bit of an unchanged mask and to read
// back as sent.
// The pick under the pointer over 1,000 entities on screen against the same pick over 500
// ("ratio", at most 2: the walk is linear in the entities and nothing else grows).
#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/MessagePool.h"
#include "net/ClientSystem.h"
#include "net/transport/GameMessages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// One direction of a session: the client's references and the server's.
struct InputLink
{
    InputLink()
    {
        g_messagePool = &pool;
        message.position = {3, 120.0f, 80.0f, true};
        message.destination = message.position;
        message.facing = 45.0f;
        message.action = 1;
        // The first inputs carry the values; once acknowledged they are left out.
        for (int i = 0; i < 4; ++i)
            round();
    }
    ~InputLink() { g_messagePool = nullptr; }
    void round()
    {
        message.peerAcknowledgement = message.sequence - 1;
        ++message.sequence;
        stream.clear();
        writeMessage(stream, message, &clientSide);
        stream.rewind();
        stream.readUInt(8);
        ClientInputMessage read;
        if (!readMessage(stream, read, &serverSide) || read.position.zone != message.position.zone ||
            read.position.x != message.position.x || read.facing != message.facing || read.action != message.action ||
            read.sequence != message.sequence)
            failed = true;
        bits = stream.getBitCount();
    }
    MessagePool pool;
    ClientInputMessage message;
    DeltaReferences clientSide;
    DeltaReferences serverSide;
    BitStream stream;
    int32_t bits = 0;
    bool failed = false;
};

// The header words and the empty line block, written and read back.
struct HeaderOnly
{
    void round()
    {
        ++sequence;
        stream.clear();
        stream.setBitPacked(true);
        stream.writeUInt(8, 1);
        stream.writeInt(32, sequence - 1);
        stream.writeInt(32, sequence);
        CommandBlock::write(stream, {});
        stream.rewind();
        stream.readUInt(8);
        const int32_t acknowledgement = stream.readInt(32);
        const int32_t read = stream.readInt(32);
        std::vector<QueuedCommand> lines;
        if (!CommandBlock::read(stream, lines) || read != sequence || acknowledgement != sequence - 1)
            failed = true;
    }
    BitStream stream;
    int32_t sequence = 0;
    bool failed = false;
};

// The bits of the stream's 32-bit form: a flag and 16 bits within the 16-bit range, else 32.
int32_t int32Bits(int32_t value)
{
    return value >= -32768 && value <= 32767 ? 17 : 33;
}

void clientInputUnchanged(benchmark::State& state)
{
    InputLink link;
    HeaderOnly header;
    bench::runPaired(state, [&] { link.round(); }, [&] { header.round(); }, 16);
    if (link.failed || header.failed)
        state.SkipWithError("a message did not read back");
    // An unchanged input is its id, its two header words, the one clear bit of its mask and the
    // clear bit of an empty line block.
    else if (link.bits != 8 + int32Bits(link.message.acknowledgement) + int32Bits(link.message.sequence) + 1 + 1)
        state.SkipWithError("the input carried more than its header and an empty mask");
}
BENCHMARK(clientInputUnchanged);

class PickEntity : public EntityClient
{
public:
    bool getPickBounds(float& width, float& length, float& bottom, float& top) const override
    {
        width = 4.0f;
        length = 4.0f;
        bottom = 0.0f;
        top = 2.0f;
        return true;
    }
    WorldPosition3D getModelPosition() const override { return {0, x, y, 0.0f, true}; }
    int32_t getInteractionType(bool, bool) const override { return 2; }
    float x = 0.0f;
    float y = 0.0f;
};

class TableGame : public GameClient
{
public:
    EntityClient* getEntityClient(int32_t number) const override
    {
        return number >= 0 && number < static_cast<int32_t>(table.size()) ? table[static_cast<size_t>(number)].get()
                                                                          : nullptr;
    }
    std::vector<std::unique_ptr<PickEntity>> table;
};

class PickingClient : public ClientSystem
{
public:
    PickingClient() { inGame = true; }
};

// A game whose entities stand in a grid around the view, every one on screen.
struct PickScene
{
    explicit PickScene(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto entity = std::make_unique<PickEntity>();
            entity->x = 100.0f + static_cast<float>(i % 40) * 3.0f - 60.0f;
            entity->y = 100.0f + static_cast<float>(i / 40) * 3.0f - 40.0f;
            game.table.push_back(std::move(entity));
        }
        player.position = {0, 100.0f, 100.0f, true};
        client.localPlayer = &player;
        // The point over the first row's middle entity, which both scenes hold.
        point = client.projectPosition({0, 100.0f, 60.0f, 0.0f, true});
    }
    ~PickScene() { client.localPlayer = nullptr; }
    EntityClient* pick()
    {
        g_gameClient = &game;
        EntityClient* picked = client.pickEntityAt(point.x, point.y, nullptr, false);
        g_gameClient = nullptr;
        return picked;
    }
    TableGame game;
    PlayerClient player;
    PickingClient client;
    Vector2 point;
};

void pickOverEntities(benchmark::State& state)
{
    PickScene large(1000);
    PickScene small(500);
    bool missed = false;
    bench::runPaired(
        state, [&] { missed = large.pick() == nullptr || missed; }, [&] { missed = small.pick() == nullptr || missed; });
    if (missed)
        state.SkipWithError("nothing under the point");
}
BENCHMARK(pickOverEntities);
} // namespace
