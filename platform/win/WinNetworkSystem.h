// The network system over the host's POSIX sockets: the socket library needs no start-up or
// clean-up on Linux, sockets close by shutting down for sending and closing, and every socket
// call of the transport goes to platform/host/HostSockets. Made by system creation into
// g_networkSystem; main thread only.
#pragma once

#include "net/NetworkSystem.h"

class WinNetworkSystem : public NetworkSystem
{
public:
    // Always true: POSIX sockets need no library start-up.
    bool startup() override;
    // Nothing to release: POSIX sockets have no library to stop.
    void cleanup() override;
    void closeSocket(NetSocket& socket) override;

protected:
    int createSocket() override;
    bool setSocketOption(int handle, SocketOption option, int value) override;
    bool bindSocket(int handle, NetAddress& address) override;
    bool pollReadable(int handle) override;
    bool sendDatagram(int handle, const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                      const NetAddress& destination) override;
    int32_t receiveDatagram(int handle, uint8_t* buffer, int32_t capacity, NetAddress& source) override;
    bool parseAddressText(std::string_view text, uint32_t& address) override;
    std::string formatAddressText(uint32_t address) override;
    bool resolveHost(const std::string& hostName, uint32_t& address) override;
    bool findInterfaceAddress(uint32_t& address) override;
};
