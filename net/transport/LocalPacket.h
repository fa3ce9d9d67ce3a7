// A datagram between two peers of the same process, waiting in the network system's in-process
// queue: a copy of the message's bytes with the form it was written in, the port it is addressed to
// (host order) and the bound address of the socket that sent it. Owned by the queue; main thread only.
#pragma once

#include "net/transport/NetAddress.h"

#include <cstdint>
#include <vector>

struct LocalPacket
{
    std::vector<uint8_t> bytes;
    bool bitPacked = true;         // written bit-packed, else in the word form
    uint16_t destinationPort = 0;  // host order
    NetAddress sender;             // the sending socket's bound address
};
