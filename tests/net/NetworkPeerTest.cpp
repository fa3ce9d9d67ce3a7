// Two processes over real UDP on 127.0.0.1: the test and the peer program (tools/netpeer) take
// turns sending 1,000 messages each of random sizes up to 5,000 bytes, scrambled, long ones in
// fragments; each must arrive byte for byte. With every datagram sent twice, a whole message
// arrives twice and a fragmented one is still put together once.
#include "tests/net/NetFixture.h"
#include "tools/netpeer/PeerExchange.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

using namespace net_testing;

namespace
{
constexpr int MessagesEachWay = 1000;

// The peer process, ended by its id if the test stops before it has.
class PeerProcess
{
public:
    PeerProcess(uint16_t testPort, uint32_t seed, bool duplicated)
    {
        const std::string arguments[] = {TE_NET_PEER, std::to_string(testPort), std::to_string(seed),
                                         std::to_string(MessagesEachWay), duplicated ? "1" : "0"};
        char* argv[] = {const_cast<char*>(arguments[0].c_str()), const_cast<char*>(arguments[1].c_str()),
                        const_cast<char*>(arguments[2].c_str()), const_cast<char*>(arguments[3].c_str()),
                        const_cast<char*>(arguments[4].c_str()), nullptr};
        if (posix_spawn(&pid, TE_NET_PEER, nullptr, nullptr, argv, environ) != 0)
            pid = -1;
    }
    ~PeerProcess()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool started() const { return pid > 0; }
    // The peer's exit code once it has ended; -1 when it did not end normally.
    int wait()
    {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, 0);
        pid = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
};
}

TEST_F(NetFixture, TwoProcessesExchangeAThousandMessages)
{
    for (bool duplicated : {false, true})
    {
        SCOPED_TRACE(duplicated ? "every datagram twice" : "once");
        set("n_simulateDuplicateMessages", duplicated ? "1" : "0");
        const uint32_t seed = duplicated ? 77u : 31u;
        const NetSocket socket = openLoopbackSocket();
        PeerProcess peer(socket.bound.hostPort(), seed, duplicated);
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
