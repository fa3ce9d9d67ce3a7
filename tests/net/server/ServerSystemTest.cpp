// The server session: the fixed-step clock, what pauses it, the record helpers, the dispatcher's
// rules (time-out before acceptance, the client-id check of Disconnect and LeaveGame, the reset of
// a half-built fragmented message), the keep-alive and time-out of each frame, the limit on what
// a silent client can make the server hold, and the peer commands.
#include "net/NetworkSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/server/ServerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace server_testing;

namespace
{
const NetAddress serverSystemRemoteAt = NetAddress::fromOctets(192, 168, 1, 20, 26503);
const NetAddress serverSystemStrangerAt = NetAddress::fromOctets(192, 168, 1, 99, 26503);

BitStream clientIdMessage(NetMessageId id, uint32_t clientId)
{
    BitStream stream;
    writeClientIdMessage(stream, id, clientId);
    return stream;
}

// A Fragment datagram of a message number and offset, with length bytes of a pattern.
BitStream fragmentOf(int32_t number, int32_t offset, int32_t length)
{
    BitStream fragment;
    fragment.setBitPacked(true);
    fragment.writeUInt(8, static_cast<uint32_t>(NetMessageId::Fragment));
    fragment.writeUInt(16, static_cast<uint32_t>(number));
    fragment.writeInt(24, offset);
    fragment.writeInt(16, length);
    for (int32_t i = 0; i < length; ++i)
        fragment.writeUInt(8, static_cast<uint32_t>(i & 0xFF));
    return fragment;
}
}

class ServerSystemTest : public server_testing::ServerFixture
{
};

// Elapsed time becomes whole 50 ms steps while more than one step waits; at most five a frame.
TEST_F(ServerSystemTest, TheClockStepsInWholeFiftiesAndCapsAFrameAtFive)
{
    struct Case
    {
        unsigned accumulated;
        unsigned elapsed;
        int32_t steps;
        unsigned left;
    };
    const Case cases[] = {
        {0, 120, 2, 20}, {0, 100, 1, 50}, {0, 50, 0, 50}, {0, 51, 1, 1}, {0, 2000, 5, 50}, {30, 30, 1, 10}, {0, 0, 0, 0},
    };
    testServer.running = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.accumulated) + " + " + std::to_string(c.elapsed));
        testServer.accumulatedMs = c.accumulated;
        const int32_t stepsBefore = testServer.getStepCount();
        const unsigned timeBefore = testServer.getGameTimeMs();
        testServer.accumulateTime(c.elapsed, false);
        EXPECT_EQ(testServer.getAccumulatedMs(), c.left);
        testServer.update(0.0f);
        EXPECT_EQ(testServer.getStepCount() - stepsBefore, c.steps);
        EXPECT_EQ(testServer.getGameTimeMs() - timeBefore, static_cast<unsigned>(c.steps) * 50u);
        EXPECT_EQ(testServer.getDueMs(), 0u);
    }
    EXPECT_FLOAT_EQ(testServer.getGameTimeSeconds(), static_cast<float>(testServer.getGameTimeMs()) / 1000.0f);

    // Without a game nothing accumulates, but the socket is still read.
    testServer.running = false;
    testServer.accumulatedMs = 0;
    testServer.accumulateTime(500, false);
    EXPECT_EQ(testServer.getAccumulatedMs(), 0u);
}

// A pausing menu of the local client holds the clock of a one-player game; datagrams still come in.
TEST_F(ServerSystemTest, APausedLocalClientHoldsTheClockWhileDatagramsArrive)
{
    network.setLocalOnly(true);
    ASSERT_TRUE(testServer.openSocket(false));
    spawn<Player>(0, 10.0f, 10.0f);
    testServer.running = true;

    // The local client's FindServer waits in the in-process queue.
    NetSocket clientSocket;
    clientSocket.bound = NetAddress::fromOctets(127, 0, 0, 1, 26503);
    NetAddress serverAddress = testServer.getSocket().bound;
    serverAddress.family = NetFamilyLocal;
    BitStream search;
    writeMessage(search, FindServerMessage{});
    ASSERT_TRUE(network.send(search, clientSocket, serverAddress));

    testServer.accumulateTime(120, true);
    testServer.update(0.12f);
    EXPECT_EQ(testServer.getAccumulatedMs(), 0u);
    EXPECT_EQ(testServer.getStepCount(), 0);
    EXPECT_EQ(testServer.handled, (std::vector<std::string>{"FindServer 2"}));
    EXPECT_EQ(network.countQueued(), 0u);

    testServer.accumulateTime(120, false);
    testServer.update(0.12f);
    EXPECT_EQ(testServer.getStepCount(), 2) << "the menu closed";
}

// The pause tests in their order: no game; remote play with several players; paused; pausedAuto.
TEST_F(ServerSystemTest, PauseFollowsTheVariablesUnlessSeveralPlayRemotely)
{
    spawn<Player>(0, 10.0f, 10.0f);
    struct Case
    {
        const char* what;
        bool running;
        bool remote;
        bool secondPlayer;
        const char* paused;
        const char* pausedAuto;
        bool expected;
    };
    const Case cases[] = {
        {"no game", false, false, false, "1", "1", false},
        {"running, nothing set", true, false, false, "0", "0", false},
        {"paused", true, false, false, "1", "0", true},
        {"paused automatically", true, false, false, "0", "1", true},
        {"remote with two players", true, true, true, "1", "1", false},
        {"remote with one player", true, true, false, "1", "0", true},
        {"local with two players", true, false, true, "0", "1", true},
    };
    Player* second = nullptr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.secondPlayer && !second)
            second = spawn<Player>(0, 20.0f, 10.0f);
        if (!c.secondPlayer && second)
        {
            game->removeEntity(second);
            delete second;
            second = nullptr;
        }
        testServer.running = c.running;
        testServer.remoteAllowed = c.remote;
        vars.setString("paused", c.paused);
        vars.setString("pausedAuto", c.pausedAuto);
        EXPECT_EQ(testServer.isPaused(), c.expected);
    }
    testServer.running = false;
}

// A limit below one player becomes one, in the variable too.
TEST_F(ServerSystemTest, MaxPlayersBelowOneBecomesOne)
{
    const std::pair<const char*, int32_t> cases[] = {{"4", 4}, {"1", 1}, {"0", 1}, {"-3", 1}};
    for (const auto& [value, expected] : cases)
    {
        vars.setString("ServerMaxPlayers", value);
        EXPECT_EQ(testServer.getMaxPlayers(), expected) << value;
        EXPECT_EQ(vars.getString("ServerMaxPlayers"), expected == 4 ? "4" : "1") << value;
    }
}

TEST_F(ServerSystemTest, TakenNamesGetTheFirstFreeNumber)
{
    std::vector<std::string> given;
    for (const char* asked : {"Pilot", "Pilot", "pilot"})
    {
        ServerClient* client = addRemoteClient(NetAddress::fromOctets(10, 0, 0, static_cast<uint8_t>(given.size() + 1), 26503));
        client->name = testServer.makeUniqueClientName(asked);
        given.push_back(client->name);
    }
    EXPECT_EQ(given, (std::vector<std::string>{"Pilot", "Pilot2", "pilot3"}));
    EXPECT_EQ(testServer.findClientByName("PILOT2")->name, "Pilot2");

    for (int32_t number = 4; number <= 99; ++number)
        addRemoteClient(NetAddress::fromOctets(10, 0, 1, static_cast<uint8_t>(number), 26503))->name =
            "Pilot" + std::to_string(number);
    EXPECT_EQ(testServer.makeUniqueClientName("Pilot"), "Pilot") << "every number taken: the plain name";
    EXPECT_EQ(testServer.makeUniqueClientName("Ace"), "Ace");
}

// Any datagram restarts its sender's time-out, a refused one as well.
TEST_F(ServerSystemTest, ADatagramRestartsTheTimeoutBeforeTheAcceptanceTest)
{
    vars.setString("n_printMessageNames", "1");
    ServerClient* client = addRemoteClient(serverSystemRemoteAt, ServerClientJoined);
    client->timeout = 3.0f;
    CapturedLog log;
    BitStream input = clientIdMessage(NetMessageId::ClientInput, client->clientId);
    testServer.dispatchMessage(serverSystemRemoteAt, input);
    EXPECT_EQ(log.text(), "SR - Unacceptable message 1\n");
    EXPECT_FLOAT_EQ(client->timeout, 60.0f);
    EXPECT_TRUE(testServer.handled.empty());

    // ReadyToConnect gives a client building the world longer.
    testServer.running = true;
    BitStream ready = clientIdMessage(NetMessageId::ReadyToConnect, client->clientId);
    ready.scramble(client->clientId);
    testServer.dispatchMessage(serverSystemRemoteAt, ready);
    EXPECT_EQ(testServer.handled, (std::vector<std::string>{"ReadyToConnect"}));
    EXPECT_FLOAT_EQ(client->timeout, 90.0f);
    testServer.running = false;
}

// Disconnect and LeaveGame count only with the record's own client id: Disconnect ends the
// record, LeaveGame its Player.
TEST_F(ServerSystemTest, DisconnectAndLeaveGameNeedTheClientsId)
{
    Player* player = spawn<Player>(0, 10.0f, 10.0f);
    ServerClient* client = addRemoteClient(serverSystemRemoteAt);
    client->player = player;
    for (NetMessageId id : {NetMessageId::Disconnect, NetMessageId::LeaveGame})
    {
        BitStream wrong = clientIdMessage(id, client->clientId + 1);
        wrong.scramble(client->clientId);
        testServer.dispatchMessage(serverSystemRemoteAt, wrong);
        ASSERT_EQ(testServer.findClientByAddress(serverSystemRemoteAt), client) << netMessageName(static_cast<int32_t>(id));
        EXPECT_EQ(client->player, player);
    }

    BitStream leave = clientIdMessage(NetMessageId::LeaveGame, client->clientId);
    leave.scramble(client->clientId);
    testServer.dispatchMessage(serverSystemRemoteAt, leave);
    ASSERT_EQ(testServer.findClientByAddress(serverSystemRemoteAt), client) << "the record stays";
    EXPECT_EQ(client->player, nullptr);
    EXPECT_EQ(client->state, ServerClientJoined);
    EXPECT_NE(game->findDelayedEvent(Entity::deleteEvent(), player), nullptr) << "its Player leaves the Game";

    BitStream bye = clientIdMessage(NetMessageId::Disconnect, client->clientId);
    bye.scramble(client->clientId);
    testServer.dispatchMessage(serverSystemRemoteAt, bye);
    EXPECT_EQ(testServer.findClientByAddress(serverSystemRemoteAt), nullptr);
    EXPECT_EQ(testServer.countClients(), 0);
}

// A message between the fragments of another discards the half-built one, except a Disconnect,
// a LeaveGame or a further incomplete fragment.
TEST_F(ServerSystemTest, OtherMessagesDiscardAHalfBuiltFragmentedMessage)
{
    ServerClient* client = addRemoteClient(serverSystemRemoteAt);
    const auto startMessage = [&] {
        client->fragments.reset();
        BitStream first = fragmentOf(7, 0, 1300);
        testServer.dispatchMessage(serverSystemRemoteAt, first);
        ASSERT_EQ(client->fragments.getMessageNumber(), 7);
    };
    struct Case
    {
        NetMessageId id;
        uint32_t clientId;
        bool keeps;
    };
    const Case cases[] = {
        {NetMessageId::Alive, client->clientId, false},
        {NetMessageId::Disconnect, client->clientId + 1, true},
        {NetMessageId::LeaveGame, client->clientId + 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(netMessageName(static_cast<int32_t>(c.id)));
        startMessage();
        BitStream other = clientIdMessage(c.id, c.clientId);
        other.scramble(client->clientId);
        testServer.dispatchMessage(serverSystemRemoteAt, other);
        EXPECT_EQ(client->fragments.getMessageNumber(), c.keeps ? 7 : -1);
    }
    startMessage();
    BitStream second = fragmentOf(7, 1300, 1300);
    testServer.dispatchMessage(serverSystemRemoteAt, second);
    EXPECT_EQ(client->fragments.getMessageNumber(), 7) << "still incomplete";

    // A fragment from a stranger goes nowhere.
    BitStream stray = fragmentOf(9, 0, 20);
    testServer.dispatchMessage(serverSystemStrangerAt, stray);
    EXPECT_EQ(client->fragments.getMessageNumber(), 7);
}

// Ten seconds without a message to a client bring an Alive; sixty without one from a remote
// client drop it; a local client is never timed out.
TEST_F(ServerSystemTest, KeepAliveAndTimeOut)
{
    vars.setString("n_printMessageNames", "1");
    ServerClient* remote = addRemoteClient(serverSystemRemoteAt);
    auto* local = new ServerClient();
    local->address = NetAddress{NetFamilyLocal, hostToNetwork16(26503), 0};
    testServer.addClient(local);

    CapturedLog log;
    testServer.updateClientTimers(9.9f);
    EXPECT_TRUE(network.sent.empty());
    testServer.updateClientTimers(0.2f);
    EXPECT_EQ(sentIdsTo(serverSystemRemoteAt), (std::vector<int32_t>{static_cast<int32_t>(NetMessageId::Alive)}));
    EXPECT_EQ(log.text(), "SS - Alive\n") << "the local client's Alive is not traced at level 1";
    EXPECT_FLOAT_EQ(remote->keepAliveTimer, 10.0f);

    // A datagram from the client restarts its time-out.
    BitStream alive = clientIdMessage(NetMessageId::Alive, remote->clientId);
    alive.scramble(remote->clientId);
    testServer.dispatchMessage(serverSystemRemoteAt, alive);
    testServer.updateClientTimers(59.0f);
    ASSERT_EQ(testServer.findClientByAddress(serverSystemRemoteAt), remote);
    testServer.updateClientTimers(1.5f);
    EXPECT_EQ(testServer.findClientByAddress(serverSystemRemoteAt), nullptr);
    EXPECT_EQ(testServer.countClients(), 1) << "the local client stays";
}

// A client that never acknowledges cannot make the server hold more than 1,024 lines or 4,000
// notices: past either its record is dropped with a log line.
TEST_F(ServerSystemTest, AClientThatNeverAcknowledgesIsDroppedAtTheLimits)
{
    for (bool notices : {false, true})
    {
        SCOPED_TRACE(notices ? "notices" : "lines");
        ServerClient* client = addRemoteClient(serverSystemRemoteAt);
        const int32_t limit = notices ? ServerClient::MaxRemovalNotices : ServerClient::MaxQueuedCommands;
        for (int32_t i = 0; i < limit; ++i)
            notices ? client->addRemovalNotice(i % 4000) : client->queueCommand("msg 4 \"$$Hello$$\" 1 0 -1 -1");
        testServer.updateClientTimers(0.0f);
        ASSERT_EQ(testServer.findClientByAddress(serverSystemRemoteAt), client) << "at the limit it is still held";

        notices ? client->addRemovalNotice(1) : client->queueCommand("one more");
        EXPECT_EQ(notices ? client->removals.size() : client->commands.size(), static_cast<size_t>(limit));
        CapturedLog log;
        testServer.updateClientTimers(0.0f);
        EXPECT_EQ(testServer.findClientByAddress(serverSystemRemoteAt), nullptr);
        EXPECT_TRUE(log.contains("dropped: too many unacknowledged messages")) << log.text();
    }
}

// The peer commands act on the record of the client that sent them.
TEST_F(ServerSystemTest, DataRateAndLowBandSetTheIssuingRecord)
{
    ServerClient* first = addRemoteClient(serverSystemRemoteAt);
    ServerClient* second = addRemoteClient(serverSystemStrangerAt);
    EXPECT_TRUE(commands.executeFromPeer("dataRate 7000", first, nullptr));
    EXPECT_TRUE(commands.executeFromPeer("lowBand 1", first, nullptr));
    EXPECT_EQ(first->dataRate, 7000);
    EXPECT_TRUE(first->lowBand);
    EXPECT_EQ(second->dataRate, 0);
    EXPECT_FALSE(second->lowBand);
    EXPECT_TRUE(commands.executeFromPeer("lowBand 0", first, nullptr));
    EXPECT_FALSE(first->lowBand);
    for (const char* name : {"newWorld", "kick"})
        EXPECT_NE(commands.findCommand(name), nullptr) << name;
    EXPECT_TRUE(commands.findCommand("newWorld")->needsPlayer);
}

// A host's command runs for the client in the host's own process and for no remote client.
TEST_F(ServerSystemTest, OnlyTheLocalClientRunsTheHostsCommands)
{
    int runs = 0;
    commands.registerNetworkCommand([&runs](const CommandArguments&, ServerClient*, Player*) { ++runs; }, "d",
                                    "hostProbe", "entityNum", "A command of the host alone", false, false,
                                    CommandHostOnly);
    ServerClient* remote = addRemoteClient(serverSystemRemoteAt);
    NetAddress local = serverSystemRemoteAt;
    local.family = NetFamilyLocal;
    ServerClient* host = addRemoteClient(local);
    network.setLocalOnly(false);
    EXPECT_TRUE(commands.executeFromPeer("hostProbe 3", remote, nullptr));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(commands.executeFromPeer("hostProbe 3", host, nullptr));
    EXPECT_EQ(runs, 1);
}

// Lines a client queued in one frame share their number: each runs once, and a message that
// repeats them unacknowledged runs none again.
TEST_F(ServerSystemTest, EveryLineOfOneFrameRunsOnceThoughTheyShareANumber)
{
    ServerClient* client = addRemoteClient(serverSystemRemoteAt);
    const auto send = [&](int32_t sequence, std::vector<QueuedCommand> lines) {
        BitStream stream;
        writeMessage(stream, OutOfGameClientDataMessage{-1, sequence, std::move(lines)});
        if (g_networkSystem->isScrambledId(stream.data()[0], serverSystemRemoteAt))
            stream.scramble(client->clientId);
        testServer.dispatchMessage(serverSystemRemoteAt, stream);
    };
    send(3, {{3, "dataRate 7000"}, {3, "lowBand 1"}});
    EXPECT_EQ(client->dataRate, 7000);
    EXPECT_TRUE(client->lowBand) << "the second line of the frame ran too";

    client->dataRate = 0;
    client->lowBand = false;
    send(4, {{3, "dataRate 7000"}, {3, "lowBand 1"}, {4, "dataRate 9000"}});
    EXPECT_EQ(client->dataRate, 9000);
    EXPECT_FALSE(client->lowBand) << "a repeated line does not run again";
}

// An entity that leaves the game gives a notice to the clients that were sent it, as of their
// next message, and to no other.
TEST_F(ServerSystemTest, ForgettingAnEntityNoticesTheClientsThatKnewIt)
{
    ServerClient* knew = addRemoteClient(serverSystemRemoteAt);
    ServerClient* never = addRemoteClient(serverSystemStrangerAt);
    knew->sequence = 12;
    knew->storeReference(nullptr, NetObjectKind::Chest, 40);
    testServer.forgetEntity(40);
    ASSERT_EQ(knew->removals.size(), 1u);
    EXPECT_EQ(knew->removals[0].entity, 40);
    EXPECT_EQ(knew->removals[0].sequence, 12);
    EXPECT_TRUE(never->removals.empty());
    EXPECT_FALSE(knew->getReferences().contains(NetObjectKind::Chest, 40));
}

// The game ends: the remote clients are told, the records freed, the clock back at 0.
TEST_F(ServerSystemTest, StoppingTheServerEndsEveryClient)
{
    testServer.remoteAllowed = true;
    testServer.running = true;
    addRemoteClient(serverSystemRemoteAt);
    testServer.accumulateTime(180, false);
    testServer.update(0.18f);
    ASSERT_GT(testServer.getGameTimeMs(), 0u);
    testServer.stopServer();
    EXPECT_EQ(sentIdsTo(serverSystemRemoteAt), (std::vector<int32_t>{static_cast<int32_t>(NetMessageId::Disconnect)}));
    EXPECT_EQ(testServer.countClients(), 0);
    EXPECT_FALSE(testServer.isRunning());
    EXPECT_EQ(testServer.getGameTimeMs(), 0u);
    EXPECT_EQ(testServer.getStepCount(), 0);
    EXPECT_EQ(testServer.getAccumulatedMs(), 0u);
}
