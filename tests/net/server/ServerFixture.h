// The server session in the Game's small world: the user variables, a transport that keeps what
// it would send to a socket (in-process traffic still goes through its queue), and a server whose
// state a test may reach and whose handshake handlers record what they were handed. The server is
// the process's g_serverSystem while the test runs. Main thread only.
#pragma once

#include "core/MessagePool.h"
#include "core/UserVarSystem.h"
#include "net/server/ServerSystem.h"
#include "net/transport/GameMessages.h"
#include "tests/net/NetFixture.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace server_testing
{
using net_testing::RecordingNetwork;

// A server whose state the tests reach, recording the messages its handlers were given.
class TestServer : public ServerSystem
{
public:
    using ServerSystem::accumulatedMs;
    using ServerSystem::dueMs;
    using ServerSystem::remoteAllowed;
    using ServerSystem::running;

    void answerFindServer(BitStream& stream, const NetAddress& sender) override
    {
        FindServerMessage message;
        handled.push_back(readMessage(stream, message) ? "FindServer " + std::to_string(message.magic) : "FindServer ?");
        senders.push_back(sender);
    }
    void handleJoin(BitStream&, const NetAddress&) override { handled.push_back("Join"); }
    void handleReadyToConnect(const NetAddress&) override { handled.push_back("ReadyToConnect"); }
    void handleConnect(BitStream&, const NetAddress&) override { handled.push_back("Connect"); }
    void readClientInput(BitStream&, const NetAddress&) override { handled.push_back("ClientInput"); }

    std::vector<std::string> handled;
    std::vector<NetAddress> senders;
};

// The transport of a server under test, installed with the server while it lives: the user
// variables, the message pool and a network system of the test's kind taking remote clients. The
// server's records go before the Game that owns their players; the fallback server is installed
// again afterwards.
template <class Network, class Server>
class ServedTransport
{
public:
    ServedTransport(Server& served, ServerSystem& fallback)
        : served(served), fallback(fallback), savedVars(g_userVarSystem), savedNetwork(g_networkSystem),
          savedPool(g_messagePool)
    {
        g_userVarSystem = &vars;
        vars.setSetUp(true);
        g_messagePool = &pool;
        g_networkSystem = &network;
        network.registerVars();
        network.setLocalOnly(false);
        g_serverSystem = &served;
        served.registerCommands();
    }
    ~ServedTransport()
    {
        served.disconnectAll();
        g_serverSystem = &fallback;
        g_networkSystem = savedNetwork;
        g_messagePool = savedPool;
        g_userVarSystem = savedVars;
    }
    ServedTransport(const ServedTransport&) = delete;
    ServedTransport& operator=(const ServedTransport&) = delete;

    Server& served;
    ServerSystem& fallback;
    UserVarSystem* savedVars;
    NetworkSystem* savedNetwork;
    MessagePool* savedPool;
    UserVarSystem vars;
    MessagePool pool;
    Network network;
};

class ServerFixture : public testing_support::GameFixture
{
protected:
    ServerFixture() : transport(testServer, server) {}

    // A record of a remote client at the address, in the state, with a client id.
    ServerClient* addRemoteClient(const NetAddress& address, int32_t state = ServerClientPlaying)
    {
        auto* client = new ServerClient();
        client->address = address;
        client->state = state;
        client->clientId = 0xC0FFEEu + static_cast<uint32_t>(testServer.countClients());
        client->name = "Client" + std::to_string(testServer.countClients());
        testServer.addClient(client);
        return client;
    }

    // The ids of the datagrams the transport would have sent to the address.
    std::vector<int32_t> sentIdsTo(const NetAddress& address) const
    {
        std::vector<int32_t> ids;
        for (const RecordingNetwork::Datagram& datagram : network.sent)
            if (datagram.destination == address && !datagram.bytes.empty())
                ids.push_back(datagram.bytes[0]);
        return ids;
    }

    TestServer testServer;
    ServedTransport<RecordingNetwork, TestServer> transport;
    UserVarSystem& vars = transport.vars;
    RecordingNetwork& network = transport.network;
};
}
