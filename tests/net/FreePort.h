// A UDP port for a network test's socket: the preferred one when nothing holds it, else one the
// system picks. Another run on the machine, or another test of the same program in a parallel
// shard, may hold any fixed port.
#pragma once

#include "platform/host/HostSockets.h"

#include <cstdint>

namespace net_testing
{
inline uint16_t pickPort(uint16_t preferred)
{
    const int probe = hostOpenUdpSocket();
    uint16_t port = hostToNetwork16(preferred);
    if (!hostBindSocket(probe, 0, port))
    {
        port = 0;
        hostBindSocket(probe, 0, port);
    }
    hostCloseSocket(probe);
    return networkToHost16(port);
}
}
