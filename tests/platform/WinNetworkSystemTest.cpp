// The platform's socket start-up and close over POSIX sockets.
#include "platform/win/WinNetworkSystem.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

// POSIX sockets need no start; a socket closed on one end of a pair is its peer's end of file,
// and the record no longer names it.
TEST(WinNetworkSystemTest, StartsAndClosesSockets)
{
    WinNetworkSystem network;
    EXPECT_TRUE(network.startup());
    int pair[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    NetSocket socket;
    socket.handle = pair[0];
    socket.open = true;
    network.closeSocket(socket);
    EXPECT_EQ(socket.handle, -1);
    EXPECT_FALSE(socket.open);
    char byte = 0;
    EXPECT_EQ(read(pair[1], &byte, 1), 0);
    close(pair[1]);
    network.cleanup();
}
