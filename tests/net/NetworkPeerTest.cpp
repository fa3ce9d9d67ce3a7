// Two processes over real UDP on 127.0.0.1: the test and the peer program (tools/netpeer) take
// turns sending 1,000 messages each of random sizes up to 5,000 bytes, scrambled, long ones in
// fragments; each must arrive byte for byte. With every datagram sent twice, a whole message
// arrives twice and a fragmented one is still put together once.
#include "tests/net/NetFixture.h"
#include "tests/net/PeerProcess.h"
#include "tools/netpeer/PeerExchange.h"

#include <gtest/gtest.h>

#include <string>

using namespace net_testing;

namespace
{
constexpr int MessagesEachWay = 1000;
}

TEST_F(NetFixture, TwoProcessesExchangeAThousandMessages)
{
    for (bool duplicated : {false, true})
    {
        SCOPED_TRACE(duplicated ? "every datagram twice" : "once");
        set("n_simulateDuplicateMessages", duplicated ? "1" : "0");
        const uint32_t seed = duplicated ? 77u : 31u;
        const NetSocket socket = openLoopbackSocket();
        PeerProcess peer({std::to_string(socket.bound.hostPort()), std::to_string(seed),
                          std::to_string(MessagesEachWay), duplicated ? "1" : "0"});
        ASSERT_TRUE(peer.started());
        PeerExchange exchange(network, socket, seed, duplicated);
        NetAddress peerAddress;
        for (int i = 0; i < MessagesEachWay; ++i)
        {
            NetAddress from;
            ASSERT_TRUE(exchange.expect(2 * i + 1, from)) << exchange.failure();
            if (i == 0)
                peerAddress = from;
            ASSERT_EQ(from, peerAddress);
            ASSERT_TRUE(exchange.send(2 * i, peerAddress));
        }
        EXPECT_TRUE(exchange.expectNothingMore()) << exchange.failure();
        EXPECT_EQ(peer.wait(), 0);
    }
}
