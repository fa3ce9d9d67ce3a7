// The sessions over the transport: which message ids the server and the client take from whom,
// and the in-process road of the game's own client and server.
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "net/transport/GameMessages.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/NetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace net_testing;

namespace
{
const NetAddress sessionTransportClientAt = NetAddress::fromOctets(192, 168, 1, 20, 26503);
const NetAddress strangerAt = NetAddress::fromOctets(192, 168, 1, 99, 26503);
const NetAddress sessionTransportServerAt = NetAddress::fromOctets(192, 168, 1, 10, 26504);

// The transport's view of the server: the messages arrive and are traced, and the handshake's
// answers (tested with the server's handshake) stay out of the queue.
class SessionTransportServer : public ServerSystem
{
public:
    using ServerSystem::running;
    void handleJoin(BitStream&, const NetAddress&) override {}
    void handleReadyToConnect(const NetAddress&) override {}
};

class SessionTransportClient : public ClientSystem
{
public:
    using ClientSystem::serverAddress;
    using ClientSystem::state;
    bool isBackgroundGame() const override { return background; }
    bool background = false;
};

// The ids (0 to 21) the predicate takes.
template <class Accepts>
std::vector<int32_t> acceptedIds(Accepts accepts)
{
    std::vector<int32_t> ids;
    for (int32_t id = 0; id <= 21; ++id)
        if (accepts(id))
            ids.push_back(id);
    return ids;
}
}

TEST_F(NetFixture, ServerAcceptsByTheSendersRecordAndItsState)
{
    network.setLocalOnly(false);
    SessionTransportServer server;
    EXPECT_EQ(acceptedIds([&](int32_t id) { return server.isMessageAcceptable(id, sessionTransportClientAt); }),
              (std::vector<int32_t>{0, 4, 16, 17, 19}))
        << "no record";

    auto* record = new ServerClient();
    record->address = sessionTransportClientAt;
    server.addClient(record);
    struct Row
    {
        int32_t state;
        std::vector<int32_t> always;
        std::vector<int32_t> inGame;
    };
    const Row rows[] = {
        {ServerClientNew, {0, 11, 12, 14, 16, 17, 19}, {0, 11, 12, 14, 16, 17, 19}},
        {ServerClientJoined, {0, 4, 11, 12, 14, 16, 17, 19}, {0, 4, 6, 11, 12, 14, 16, 17, 19}},
        {ServerClientReadyToConnect, {0, 11, 12, 13, 14, 16, 17, 19}, {0, 6, 8, 11, 12, 13, 14, 16, 17, 19}},
        {ServerClientConnected, {0, 11, 12, 13, 14, 16, 17, 19}, {0, 8, 11, 12, 13, 14, 16, 17, 19, 20}},
        {ServerClientPlaying, {0, 11, 12, 13, 14, 16, 17, 19}, {0, 1, 11, 12, 13, 14, 16, 17, 19}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        record->state = row.state;
        for (bool running : {false, true})
        {
            server.running = running;
            EXPECT_EQ(acceptedIds([&](int32_t id) { return server.isMessageAcceptable(id, sessionTransportClientAt); }),
                      running ? row.inGame : row.always)
                << (running ? "a game runs" : "no game");
        }
    }
    // The record is found by port as well as address.
    const NetAddress otherPort = NetAddress::fromOctets(192, 168, 1, 20, 27000);
    EXPECT_FALSE(server.isMessageAcceptable(1, otherPort));
    // Everything from a local peer.
    const NetAddress local{NetFamilyLocal, strangerAt.port, strangerAt.address};
    EXPECT_EQ(acceptedIds([&](int32_t id) { return server.isMessageAcceptable(id, local); }).size(), 22u);
}

TEST_F(NetFixture, ClientAcceptsByItsStateFromItsServer)
{
    network.setLocalOnly(false);
    SessionTransportClient client;
    client.serverAddress = sessionTransportServerAt;
    const NetAddress serverOtherPort = NetAddress::fromOctets(192, 168, 1, 10, 40000);
    struct Row
    {
        ClientSessionState state;
        std::vector<int32_t> ids;
    };
    const Row rows[] = {
        {ClientIdle, {2, 16, 19}},
        {ClientJoining, {2 /*from anyone only in the background game*/, 5, 16, 18, 19}},
        {ClientJoined, {11, 12, 15, 16, 19}},
        {ClientReadyToConnectSent, {7, 11, 12, 13, 15, 16, 19}},
        {ClientConnecting, {9, 10, 11, 12, 13, 15, 16, 19}},
        {ClientConnected, {3, 10, 11, 12, 13, 15, 16, 19}},
        {ClientPlaying, {3, 10, 11, 12, 13, 15, 16, 19}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        client.state = row.state;
        std::vector<int32_t> expected = row.ids;
        if (row.state == ClientJoining)
            expected.erase(expected.begin());
        EXPECT_EQ(acceptedIds([&](int32_t id) { return client.isMessageAcceptable(id, sessionTransportServerAt); }), expected);
        // Until a JoinResponse fixed the server's address the port is not compared; then it is.
        EXPECT_EQ(acceptedIds([&](int32_t id) { return client.isMessageAcceptable(id, serverOtherPort); }),
                  row.state < ClientJoined ? expected : std::vector<int32_t>{})
            << "the server's address, another port";
    }
    client.background = true;
    client.state = ClientJoining;
    EXPECT_TRUE(client.isMessageAcceptable(2, strangerAt)) << "LAN answers during the background game";
    client.background = false;

    // From any other address only FindServerResponse, Fragment and NotLoggedIntoMasterServer in
    // Idle; once a session has its server, nothing (a stranger's fragment would be put into the
    // server's messages).
    for (const Row& row : rows)
    {
        client.state = row.state;
        const std::vector<int32_t> fromStranger =
            acceptedIds([&](int32_t id) { return client.isMessageAcceptable(id, strangerAt); });
        EXPECT_EQ(fromStranger, row.state == ClientIdle ? (std::vector<int32_t>{2, 16, 19}) : (std::vector<int32_t>{}))
            << row.state;
    }
    const NetAddress local{NetFamilyLocal, strangerAt.port, strangerAt.address};
    EXPECT_EQ(acceptedIds([&](int32_t id) { return client.isMessageAcceptable(id, local); }).size(), 22u);
}

// The game's own client joins its own server through the in-process queue: the Join carries the
// user variables, the server takes it, and only n_printMessageNames 2 traces local traffic.
TEST_F(NetFixture, LocalClientJoinsThroughTheQueue)
{
    vars.setString("PlayerName", "Ysolde");
    vars.setString("n_clientRecvDataRate", "6000");
    vars.setString("n_clientLowBandwidth", "1");
    vars.setString("ClientPassword", "sesame");
    SessionTransportServer server;
    SessionTransportClient client;
    ASSERT_TRUE(server.openSocket(false));
    client.setUpSocket(false);
    EXPECT_TRUE(network.isLocalOnly());
    EXPECT_FALSE(server.getSocket().open) << "no operating-system socket in local-only play";
    EXPECT_EQ(server.getSocket().bound, NetAddress::fromOctets(127, 0, 0, 1, 26504));

    client.sendJoin(NetAddress::fromOctets(127, 0, 0, 1, 26504), false);
    EXPECT_EQ(client.state, ClientJoining);
    EXPECT_TRUE(client.getServerAddress().isLocal());
    // The Join as the server's socket receives it.
    BitStream datagram;
    NetAddress from;
    ASSERT_TRUE(network.receive(from, datagram, server.getSocket()));
    EXPECT_EQ(from, (NetAddress{NetFamilyLocal, hostToNetwork16(26503), NetAddress::fromOctets(127, 0, 0, 1, 0).address}));
    ASSERT_EQ(datagram.readUInt(8), 4u);
    JoinMessage join;
    ASSERT_TRUE(readMessage(datagram, join));
    EXPECT_EQ(join.version, ProtocolVersion);
    EXPECT_EQ(join.playerName, "Ysolde");
    EXPECT_EQ(join.dataRate, 6000);
    EXPECT_TRUE(join.lowBandwidth);
    EXPECT_EQ(join.password, "sesame");

    for (const char* level : {"1", "2"})
    {
        set("n_printMessageNames", level);
        CapturedLog log;
        client.sendJoin(client.getServerAddress(), false);
        client.sendSimpleMessage(NetMessageId::Alive);
        server.accumulateTime(0, false);
        EXPECT_EQ(network.countQueued(), 0u) << "the server took both";
        EXPECT_EQ(log.text(), std::string(level) == "2" ? "CS - Join\nSR - Join\n" : "") << level;
    }
    server.shutdown();
    client.shutdown();
}

// The server's fragment assembly per client: a long message from a client with a record is put
// together and traced; a fragment from an address without one goes nowhere.
TEST_F(NetFixture, ServerPutsAClientsFragmentsTogether)
{
    network.setLocalOnly(false);
    set("n_printMessageNames", "1");
    SessionTransportServer server;
    auto* record = new ServerClient();
    record->address = sessionTransportClientAt;
    record->state = ServerClientJoined;
    record->clientId = 0x5EED;
    server.addClient(record);
    server.running = true;

    // The client's ReadyToConnect (made long), scrambled and cut into three fragments.
    BitStream message = patternMessage(6, 3000);
    message.scramble(record->clientId);
    const Bytes scrambled = bytesOf(message);
    CapturedLog log;
    for (const NetAddress& sender : {strangerAt, sessionTransportClientAt})
        for (int32_t offset = 0; offset < 3000; offset += 1300)
        {
            BitStream fragment;
            fragment.setBitPacked(true);
            fragment.writeUInt(8, 16);
            fragment.writeUInt(16, 1);
            fragment.writeInt(24, offset);
            const int32_t length = std::min(1300, 3000 - offset);
            fragment.writeInt(16, length);
            for (int32_t i = 0; i < length; ++i)
                fragment.writeUInt(8, scrambled[static_cast<size_t>(offset + i)]);
            server.dispatchMessage(sender, fragment);
        }
    EXPECT_EQ(log.text(), "SR - ReadyToConnect\n");

    // A message the record's state refuses is traced as such.
    log.clear();
    BitStream input = patternMessage(1, 20);
    server.dispatchMessage(sessionTransportClientAt, input);
    EXPECT_EQ(log.text(), "SR - Unacceptable message 1\n");
}
