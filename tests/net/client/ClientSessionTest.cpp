// The client's session: the state rule, the resends of each handshake step, the answers the
// client takes in each state, the refusals of a join, the time-out and the ends of a session.
#include "tests/net/client/ClientFixture.h"

#include "core/UserVarSystem.h"
#include "tests/core/CapturedLog.h"

using namespace client_testing;

namespace
{
ConnectResponseMessage connectResponse(int32_t sequence)
{
    ConnectResponseMessage answer;
    answer.sequence = sequence;
    answer.level = 0;
    answer.world.worldName = "World";
    return answer;
}
}

// A new state restarts the state timer at 5 s and the resend count, and pauses the resends in
// Joined and Playing; setting the same state changes nothing; Idle is set directly.
TEST_F(ClientFixture, StateRule)
{
    struct Row
    {
        ClientSessionState state;
        bool paused;
    };
    const Row rows[] = {{ClientJoining, false},         {ClientJoined, true},     {ClientReadyToConnectSent, false},
                        {ClientConnecting, false},      {ClientConnected, false}, {ClientPlaying, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        client.setState(ClientIdle);
        client.setState(row.state);
        EXPECT_EQ(client.getState(), row.state);
        EXPECT_FLOAT_EQ(client.getStateTimer(), 5.0f);
        EXPECT_EQ(client.getResendCount(), 0);
        EXPECT_EQ(client.resendPaused, row.paused);
    }
    client.setState(ClientConnecting);
    client.updateSession(2.0f);
    client.setState(ClientConnecting);
    EXPECT_FLOAT_EQ(client.getStateTimer(), 3.0f) << "the same state again changes nothing";
    client.setState(ClientIdle);
    EXPECT_FLOAT_EQ(client.getStateTimer(), 3.0f) << "Idle leaves the timers";
}

// Each step is resent 4 s apart, the first 5 s after it was entered: Join, ReadyToConnect,
// Connect and ReadyToPlay; Joined and Playing resend nothing.
TEST_F(ClientFixture, HandshakeStepsAreResent)
{
    client.sendJoin(serverAt, true);
    client.timeoutTimer = 1.0e6f;
    EXPECT_EQ(sentIds(), std::vector<int32_t>{4});
    EXPECT_EQ(menus.calls, std::vector<std::string>{"push WaitingForServer"});
    EXPECT_EQ(resendTimes(NetMessageId::Join, 14), (std::vector<int32_t>{5, 9, 13}));

    struct Row
    {
        ClientSessionState state;
        NetMessageId resent;
    };
    const Row rows[] = {{ClientReadyToConnectSent, NetMessageId::ReadyToConnect},
                        {ClientConnecting, NetMessageId::Connect},
                        {ClientConnected, NetMessageId::ReadyToPlay}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        client.setState(ClientJoining);
        client.setState(row.state);
        EXPECT_EQ(resendTimes(row.resent, 14), (std::vector<int32_t>{5, 9, 13}));
    }
    for (ClientSessionState paused : {ClientJoined, ClientPlaying})
    {
        client.setState(paused);
        network.sent.clear();
        for (int t = 0; t < 14; ++t)
            client.updateSession(1.0f);
        for (int32_t id : sentIds())
            EXPECT_EQ(id, static_cast<int32_t>(NetMessageId::Alive)) << paused << ": only the keep-alive";
    }
}

// The handshake answered in turn: JoinResponse, ReadyToConnectResponse (Connect follows to its
// sender), ConnectResponse (ReadyToPlay), then the first ServerData moves to Playing. Each answer
// outside its state is refused.
TEST_F(ClientFixture, HandshakeAnswersInTheirStates)
{
    client.setServerAddress(serverAt);
    client.connectToServer(true, true, false);
    ASSERT_EQ(client.getState(), ClientJoining);
    EXPECT_FLOAT_EQ(client.timeoutTimer, 90.0f);
    network.sent.clear();

    deliverJoinAccepted(0x1234);
    EXPECT_EQ(client.getClientId(), 0x1234u);
    EXPECT_EQ(client.getState(), ClientReadyToConnectSent) << "the started session goes on at once";
    EXPECT_EQ(sentIds(), std::vector<int32_t>{6});
    EXPECT_EQ(client.getServerAddress(), serverAt);

    CapturedLog log;
    set("n_printMessageNames", "1");
    deliverJoinAccepted(0x9999);
    EXPECT_EQ(client.getClientId(), 0x1234u) << "a JoinResponse after Joining is refused";
    EXPECT_TRUE(log.contains("CR - Unacceptable message 5"));

    network.sent.clear();
    ReadyToConnectResponseMessage world;
    world.world.worldName = "World";
    deliver(world);
    EXPECT_EQ(client.getState(), ClientConnecting);
    EXPECT_EQ(sentIds(), std::vector<int32_t>{8});

    network.sent.clear();
    deliver(connectResponse(7));
    EXPECT_EQ(client.getState(), ClientConnected);
    EXPECT_TRUE(client.isInGame());
    EXPECT_EQ(client.getLastServerSequence(), 7);
    EXPECT_EQ(sentIds(), std::vector<int32_t>{20});
    deliver(connectResponse(9));
    EXPECT_EQ(client.getLastServerSequence(), 7) << "a second ConnectResponse is refused";

    ServerDataMessage data;
    data.acknowledgement = -1;
    data.sequence = 8;
    deliver(data);
    EXPECT_EQ(client.getState(), ClientPlaying);
    EXPECT_EQ(client.getLastServerSequence(), 8);
}

// Without the session started, an accepted join stays in Joined without resends until the next
// connect sends ReadyToConnect at once.
TEST_F(ClientFixture, JoinedWaitsForTheNextConnect)
{
    client.sendJoin(serverAt, true);
    deliverJoinAccepted(5);
    EXPECT_EQ(client.getState(), ClientJoined);
    network.sent.clear();
    for (int t = 0; t < 9; ++t)
        client.updateSession(1.0f);
    EXPECT_TRUE(sentIds().empty() || sentIds() == std::vector<int32_t>{12}) << "only a keep-alive";
    network.sent.clear();
    client.connectToServer(true, true, false);
    EXPECT_EQ(sentIds(), std::vector<int32_t>{6});
    EXPECT_EQ(client.getState(), ClientReadyToConnectSent);
}

// A refused join shows its text through MultUserMessage and leaves the client Idle; an unknown
// result does nothing more.
TEST_F(ClientFixture, RefusedJoins)
{
    struct Row
    {
        int32_t result;
        const char* text;
    };
    const Row rows[] = {{1, "$$NetworkMessageIncorrectProtocol$$"},
                        {2, "$$NetworkMessageIncorrectPassword$$"},
                        {3, "$$NetworkMessageServerFull$$"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.result);
        client.sendJoin(serverAt, true);
        client.multiplayer = true;
        JoinResponseMessage answer;
        answer.result = row.result;
        deliver(answer);
        EXPECT_EQ(client.getState(), ClientIdle);
        EXPECT_FALSE(client.isSocketReady());
        EXPECT_EQ(vars.getString("NetworkMessage"), row.text);
        EXPECT_EQ(menus.calls.back(), "push MultUserMessage");
        client.socketReady = true;
    }
    client.sendJoin(serverAt, true);
    JoinResponseMessage odd;
    odd.result = 9;
    deliver(odd);
    EXPECT_EQ(client.getState(), ClientJoining);
}

// A remote server silent for 60 s ends the session with Disconnect; any datagram restarts the
// time-out, even one that is refused; a local server never times out.
TEST_F(ClientFixture, SilentServerTimesOut)
{
    client.sendJoin(serverAt, true);
    deliverJoinAccepted(3);
    client.setState(ClientPlaying);
    client.timeoutTimer = 60.0f;
    client.updateSession(59.0f);
    deliverIdOnly(NetMessageId::ReadyToConnect, 3); // refused, yet heard
    EXPECT_FLOAT_EQ(client.timeoutTimer, 60.0f);
    network.sent.clear();
    client.updateSession(59.5f);
    EXPECT_EQ(client.getState(), ClientPlaying);
    client.updateSession(1.0f);
    EXPECT_EQ(client.getState(), ClientIdle);
    EXPECT_EQ(sentIds().back(), static_cast<int32_t>(NetMessageId::Disconnect));
    EXPECT_FALSE(client.isSocketReady());

    client.socketReady = true;
    client.sendJoin(serverAt, false);
    client.setState(ClientPlaying);
    client.updateSession(500.0f);
    EXPECT_EQ(client.getState(), ClientPlaying) << "a local server never times out";
}

// Disconnect and LeaveGame carrying another client id are ignored. A server that ended the game
// leaves the client Idle with "$$NetworkMessageServerLeftGame$$", and an end-of-game screen shown
// before is pushed again after the main menu.
TEST_F(ClientFixture, SessionEnds)
{
    client.sendJoin(serverAt, true);
    deliverJoinAccepted(11);
    client.setState(ClientPlaying);
    deliverIdOnly(NetMessageId::Disconnect, 12);
    deliverIdOnly(NetMessageId::LeaveGame, 12);
    EXPECT_EQ(client.getState(), ClientPlaying);

    menus.shown = {"Awards"};
    menus.calls.clear();
    deliverIdOnly(NetMessageId::LeaveGame, 11);
    EXPECT_EQ(client.getState(), ClientIdle);
    EXPECT_EQ(vars.getString("NetworkMessage"), "$$NetworkMessageServerLeftGame$$");
    EXPECT_EQ(menus.calls, (std::vector<std::string>{"push MultUserMessage", "push Awards"}))
        << "the main menu shows only with a client game";

    client.socketReady = true;
    client.sendJoin(serverAt, true);
    deliverJoinAccepted(11);
    client.setState(ClientPlaying);
    network.sent.clear();
    deliverIdOnly(NetMessageId::Disconnect, 11);
    EXPECT_EQ(client.getState(), ClientIdle);
    EXPECT_FALSE(client.isMultiplayerSession());
    EXPECT_TRUE(sentIds().empty()) << "the server's Disconnect is not answered";
}

// Joining and its resends with a server of the server list that the master server knows cycle
// through its second address, the master server's relay, a sweep of ten ports and its first
// address; any other server gets Join again at its address.
TEST_F(ClientFixture, PortSweepSendsTenJoins)
{
    client.sendJoinPortSweep(serverAt, true);
    ASSERT_EQ(network.sent.size(), 10u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(network.sent[i].destination.hostPort(), 26505 + i);
    EXPECT_EQ(network.sent[9].destination, serverAt);
    network.sent.clear();
    client.retryJoin(2);
    ASSERT_EQ(network.sent.size(), 1u) << "not listed: Join again to the server";
    EXPECT_EQ(network.sent[0].destination, serverAt);
}
