// The commands only the host may run from its client (they print into the server's log): the
// host's own client on this machine runs them, a remote client's line is ignored.
#include "tests/net/server/ServerFixture.h"

#include "core/CommandSystem.h"

using namespace server_testing;

TEST_F(ServerFixture, OnlyTheHostsOwnClientRunsAHostCommand)
{
    int runs = 0;
    commands.registerNetworkCommand([&runs](const CommandArguments&, ServerClient*, Player*) { ++runs; }, "d",
                                    "hostProbe", "number", "Counts the runs of a host command", false,
                                    false, CommandHostOnly);
    ServerClient* remote = addRemoteClient(NetAddress::fromOctets(192, 168, 1, 20, 26503));
    ServerClient* local = addRemoteClient(NetAddress{NetFamilyLocal, hostToNetwork16(26503), 0});

    EXPECT_TRUE(commands.executeFromPeer("hostProbe 3", remote, nullptr));
    EXPECT_EQ(runs, 0) << "a remote client's line";
    EXPECT_TRUE(commands.executeFromPeer("hostProbe 3", local, nullptr));
    EXPECT_EQ(runs, 1) << "the host's own client";
    EXPECT_TRUE(commands.executeFromPeer("hostProbe 3", nullptr, nullptr));
    EXPECT_EQ(runs, 1) << "a line without a client";
}
