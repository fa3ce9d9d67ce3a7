// One UDP socket of the transport: its handle, the address it is bound to and whether it is open.
// Owned by the session that uses it (server, client, master-server client); the owner fills the
// bound address before NetworkSystem::openSocket and closes it through NetworkSystem::closeSocket.
// Main thread only.
#pragma once

#include "net/transport/NetAddress.h"

struct NetSocket
{
    int handle = -1;  // the operating system's socket, -1 when none
    NetAddress bound; // where it listens; its port also names it in the in-process queue
    bool open = false;
};
