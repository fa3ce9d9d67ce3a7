// The server over real UDP: this test program is the server on 127.0.0.1 (port 26504, or a free
// one when another run holds it) and the peer program (tools/netpeer) a second process that sends
// it datagrams from an address without a record. Alive and ClientInput from there are refused and
// traced, the server goes on, and a FindServer with the value 2 reaches its handler.
#include "net/NetworkSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/FreePort.h"
#include "tests/net/PeerProcess.h"
#include "tests/net/server/ServerFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using namespace server_testing;
using net_testing::PeerProcess;

namespace
{
std::string hexOf(const BitStream& stream)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int32_t i = 0; i < stream.size(); ++i)
    {
        text += digits[stream.data()[i] >> 4];
        text += digits[stream.data()[i] & 0xF];
    }
    return text;
}
}

class ServerWireTest : public server_testing::ServerFixture
{
};

TEST_F(ServerWireTest, DatagramsFromAnAddressWithoutARecord)
{
    vars.setString("n_printMessageNames", "1");
    const uint16_t port = net_testing::pickPort(GameServerPort);
    vars.setString("PortServer", std::to_string(port));
    ASSERT_TRUE(testServer.openSocket(true));
    ASSERT_TRUE(testServer.getSocket().open);
    ASSERT_EQ(testServer.getSocket().bound.hostPort(), port);

    BitStream alive;
    writeClientIdMessage(alive, NetMessageId::Alive, 0x5EED);
    BitStream input;
    writeMessage(input, ClientInputMessage{});
    BitStream search;
    writeMessage(search, FindServerMessage{});

    CapturedLog log;
    PeerProcess peer({"send", std::to_string(port), hexOf(alive), hexOf(input), hexOf(search)});
    ASSERT_TRUE(peer.started());
    EXPECT_EQ(peer.wait(), 0);
    // The server's frame reads its socket whether or not a game runs.
    for (int attempt = 0; attempt < 5000 && testServer.handled.empty(); ++attempt)
    {
        testServer.accumulateTime(0, false);
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }

    EXPECT_EQ(testServer.handled, (std::vector<std::string>{"FindServer 2"}));
    const std::string text = log.text();
    const size_t refusedAlive = text.find("SR - Unacceptable message 12\n");
    const size_t refusedInput = text.find("SR - Unacceptable message 1\n");
    const size_t found = text.find("SR - FindServer\n");
    EXPECT_NE(refusedAlive, std::string::npos) << text;
    EXPECT_NE(refusedInput, std::string::npos) << text;
    EXPECT_LT(refusedAlive, found) << "the server went on after the refused datagrams";
    ASSERT_EQ(testServer.senders.size(), 1u);
    EXPECT_EQ(testServer.senders[0].octet(0), 127);
    EXPECT_NE(testServer.senders[0].hostPort(), port);
    EXPECT_EQ(testServer.countClients(), 0) << "no record was made";
    EXPECT_TRUE(testServer.isListening());
    testServer.shutdown();
}
