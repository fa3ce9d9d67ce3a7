// The client record: the send interval from the data rate, what an acknowledgement releases, and
// the delta references with their removal notices.
#include "core/DeltaMessage.h"
#include "tests/net/server/ServerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace server_testing;

namespace
{
const NetAddress remoteAt = NetAddress::fromOctets(192, 168, 1, 20, 26503);
}

class ServerClientTest : public server_testing::ServerFixture
{
protected:
    ServerClientTest() { client = addRemoteClient(remoteAt); }
    ServerClient* client = nullptr;
};

// The interval to the next state message: (length + 28) / rate, the rate 1000..100000, at most the
// server's n_serverMaxDataRate and at most 5000 before the client acknowledged message 5; never
// below 0.05 s, always 0.05 s for a local client.
TEST_F(ServerClientTest, SendIntervalFollowsTheDataRate)
{
    struct Case
    {
        int32_t dataRate;
        int32_t lastAck;
        int32_t length;
        bool local;
        float interval;
    };
    const Case cases[] = {
        {10000, 5, 972, false, 0.1f},   // 1000 / 10000
        {10000, 4, 972, false, 0.2f},   // held at 5000 until message 5 is acknowledged
        {10000, 5, 100, false, 0.05f},  // 128 / 10000 is below the floor
        {10000, 5, 472, false, 0.05f},  // exactly the floor
        {500, 5, 972, false, 1.0f},     // raised to 1000
        {200000, 5, 972, false, 0.1f},  // lowered to the server's 10000
        {9000, 3, 972, false, 0.2f},    // 5000 at the start
        {10000, 5, 9972, true, 0.05f},  // a local client
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dataRate) + " ack " + std::to_string(c.lastAck) + " length " +
                     std::to_string(c.length));
        client->dataRate = c.dataRate;
        client->lastAck = c.lastAck;
        client->address.family = c.local ? NetFamilyLocal : NetFamilyInternet;
        client->updateSendInterval(c.length);
        EXPECT_FLOAT_EQ(client->sendTimer, c.interval);
    }

    // The server's maximum below the floor of 1000 still gives 1000.
    vars.setString("n_serverMaxDataRate", "300");
    client->address.family = NetFamilyInternet;
    client->dataRate = 10000;
    client->updateSendInterval(972);
    EXPECT_FLOAT_EQ(client->sendTimer, 1.0f);
}

// A line queued while the sequence is 12 is first carried by message 12 and dropped when the
// client acknowledges 12, not before; notices alike.
TEST_F(ServerClientTest, AnAcknowledgementDropsWhatItCovers)
{
    client->sequence = 11;
    client->queueCommand("first");
    client->addRemovalNotice(100);
    client->sequence = 12;
    client->queueCommand("second");
    client->addRemovalNotice(200);

    BitStream block;
    block.setBitPacked(true);
    client->writeCommandBlock(block);
    block.rewind();
    std::vector<QueuedCommand> carried;
    ASSERT_TRUE(CommandBlock::read(block, carried));
    EXPECT_EQ(carried, (std::vector<QueuedCommand>{{11, "first"}, {12, "second"}}));

    client->onAck(11);
    EXPECT_EQ(client->lastAck, 11);
    EXPECT_EQ(client->commands, (std::vector<QueuedCommand>{{12, "second"}}));
    ASSERT_EQ(client->removals.size(), 1u);
    EXPECT_EQ(client->removals[0].entity, 200);
    client->onAck(12);
    EXPECT_TRUE(client->commands.empty());
    EXPECT_TRUE(client->removals.empty());
}

// The first ServerData is kept until it is acknowledged, and nothing is kept after it; a kept
// ConnectResponse waits for ReadyToPlay, whatever is acknowledged.
TEST_F(ServerClientTest, AnAcknowledgementReleasesTheFirstServerDataOnly)
{
    BitStream message;
    message.setBitPacked(true);
    message.writeUInt(8, static_cast<uint32_t>(NetMessageId::ConnectResponse));
    message.writeInt(32, 1234);
    client->keepMessage(NetMessageId::ConnectResponse, message);
    client->keptFragmentNumber = 3;
    client->onAck(50);
    ASSERT_NE(client->kept, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(client->kept->data(), client->kept->data() + client->kept->size()),
              std::vector<uint8_t>(message.data(), message.data() + message.size()));

    client->keepMessage(NetMessageId::ServerData, message);
    client->firstServerDataSequence = 52;
    client->onAck(51);
    EXPECT_EQ(client->keptId, static_cast<int32_t>(NetMessageId::ServerData));
    client->onAck(52);
    EXPECT_EQ(client->kept, nullptr);
    EXPECT_EQ(client->keptId, ServerClient::NoKeptMessage);
    EXPECT_EQ(client->keptFragmentNumber, -1);
    EXPECT_EQ(client->firstServerDataSequence, 52) << "so no later ServerData is kept";
}

// References by key; a removal by the Entity kind takes the entity's reference of any kind; an
// entity that left the client's view gets one notice and loses its reference at once.
TEST_F(ServerClientTest, ReferencesAndTheEntitiesThatLeaveTheView)
{
    EXPECT_EQ(client->getReference(NetObjectKind::Chest, 5), game->getBaseline(NetObjectKind::Chest))
        << "a key without a reference codes against the baseline";
    client->storeReference(nullptr, NetObjectKind::Chest, 5);
    DeltaMessage* stored = client->getReference(NetObjectKind::Chest, 5);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, game->getBaseline(NetObjectKind::Chest));

    EXPECT_FALSE(client->removeReference(NetObjectKind::Actor, 5)) << "another kind's key";
    EXPECT_TRUE(client->removeReference(NetObjectKind::Entity, 5)) << "any kind of the entity";
    EXPECT_FALSE(client->removeReference(NetObjectKind::Entity, -1));

    Entity* near = spawn<Entity>(0, 1.0f, 1.0f);
    Entity* far = spawn<Entity>(0, 50.0f, 50.0f);
    client->storeReference(nullptr, NetObjectKind::Entity, near->entityNumber);
    client->storeReference(nullptr, NetObjectKind::Chest, far->entityNumber);
    client->storeReference(nullptr, NetObjectKind::World, -1);
    client->sequence = 30;
    client->dropStaleReferences({near});
    ASSERT_EQ(client->removals.size(), 1u);
    EXPECT_EQ(client->removals[0].entity, far->entityNumber);
    EXPECT_EQ(client->removals[0].sequence, 30);
    EXPECT_TRUE(client->getReferences().contains(NetObjectKind::Entity, near->entityNumber));
    EXPECT_FALSE(client->getReferences().contains(NetObjectKind::Chest, far->entityNumber));
    EXPECT_TRUE(client->getReferences().contains(NetObjectKind::World, -1)) << "no entity's block stays";
    client->dropStaleReferences({near});
    EXPECT_EQ(client->removals.size(), 1u) << "one notice, repeated until acknowledged";

    // The removal block: any, count, numbers (13 bits each).
    BitStream block;
    block.setBitPacked(true);
    client->writeRemovedEntities(block);
    block.rewind();
    EXPECT_TRUE(block.readBool());
    EXPECT_EQ(block.readInt(13), 1);
    EXPECT_EQ(block.readInt(13), far->entityNumber);
}
