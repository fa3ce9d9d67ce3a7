// The client session as its tests drive it: a client whose datagrams to a remote server are kept
// by the recording transport (no socket is opened), the messages a server would send written with
// the protocol's own codecs and handed to the client's dispatcher, a UI that records the menus
// pushed, popped and shown, and a command registry with a server line that records its runs.
#pragma once

#include "core/CommandSystem.h"
#include "net/ClientSystem.h"
#include "net/transport/GameMessages.h"
#include "tests/net/NetFixture.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client_testing
{
using net_testing::RecordingNetwork;

const NetAddress serverAt = NetAddress::fromOctets(192, 168, 1, 10, 26504);

// The client with its protected state open to the tests.
class TestClient : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::multiplayer;
    using ClientSystem::remote;
    using ClientSystem::resendPaused;
    using ClientSystem::serverAddress;
    using ClientSystem::sessionStarted;
    using ClientSystem::socketReady;
    using ClientSystem::state;
    using ClientSystem::timeoutTimer;
};

// The menus the session shows and hides, in order ("push X", "pop X", "main").
class MenuRecorder : public UIServices
{
public:
    void pushMenuByName(const std::string& name) override { calls.push_back("push " + name); }
    void popMenuByName(const std::string& name) override { calls.push_back("pop " + name); }
    bool isMenuShown(const std::string& name) const override
    {
        for (const std::string& shownName : shown)
            if (shownName == name)
                return true;
        return false;
    }
    void showMainMenu() override { calls.push_back("main"); }
    std::vector<std::string> calls;
    std::vector<std::string> shown;
};

class ClientFixture : public net_testing::NetFixtureOf<RecordingNetwork>
{
protected:
    ClientFixture()
    {
        network.setLocalOnly(false);
        g_uiServices = &menus;
        g_commandSystem = &commands;
        g_clientSystem = &client;
        commands.registerCommand([this](const CommandArguments& a) { ran.push_back(a.empty() ? "" : a[0]); }, "s",
                                 "msg", "text", "Shows a message");
        client.registerCommands();
        client.socketReady = true;
        client.multiplayer = true;
    }
    ~ClientFixture() override
    {
        g_clientSystem = nullptr;
        g_commandSystem = nullptr;
        g_uiServices = nullptr;
    }

    // Hands a message from the server (or another sender) to the client, scrambled with the
    // client's id as the transport sends it.
    template <class Message>
    void deliver(const Message& message, const NetAddress& from = serverAt)
    {
        BitStream stream;
        writeMessage(stream, message);
        deliverStream(stream, from);
    }
    void deliverIdOnly(NetMessageId id, uint32_t clientId, const NetAddress& from = serverAt)
    {
        BitStream stream;
        writeClientIdMessage(stream, id, clientId);
        deliverStream(stream, from);
    }
    void deliverStream(BitStream& stream, const NetAddress& from)
    {
        if (network.isScrambledId(stream.data()[0], from))
            stream.scramble(client.getClientId());
        client.dispatchMessage(stream, from);
    }
    // An accepted JoinResponse with seventeen empty baselines.
    void deliverJoinAccepted(uint32_t clientId)
    {
        JoinResponseMessage answer;
        answer.clientId = clientId;
        answer.baselines.write = [](BitStream& out) {
            for (int kind = 0; kind < 17; ++kind)
                out.writeInt(32, 0);
        };
        deliver(answer);
    }
    // The ids of the datagrams sent so far, and forgetting them.
    std::vector<int32_t> sentIds() const
    {
        std::vector<int32_t> ids;
        for (const RecordingNetwork::Datagram& datagram : network.sent)
            ids.push_back(datagram.bytes.empty() ? -1 : datagram.bytes[0]);
        return ids;
    }
    // Runs the session's timers in steps of one second; the times at which a datagram of the id
    // went out.
    std::vector<int32_t> resendTimes(NetMessageId id, int32_t seconds)
    {
        std::vector<int32_t> times;
        for (int32_t t = 1; t <= seconds; ++t)
        {
            network.sent.clear();
            client.updateSession(1.0f);
            for (int32_t sent : sentIds())
                if (sent == static_cast<int32_t>(id))
                    times.push_back(t);
        }
        return times;
    }

    MenuRecorder menus;
    CommandSystem commands;
    TestClient client;
    std::vector<std::string> ran; // the "msg" lines run, by their first argument
};
}
