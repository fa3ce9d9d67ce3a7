/*
 * Carries out the transport's socket steps by handing each to a host function and turning the
 * result into what the base class expects. No state is kept here: sockets are plain integer
 * handles passed in by the caller. Most calls go straight through; sending filters by address
 * family, and receiving rebuilds the sender's address and reports oversized datagrams.
 */
#include "platform/win/WinNetworkSystem.h"

#include "platform/host/HostSockets.h"

bool WinNetworkSystem::startup()
{
    return true;
}

void WinNetworkSystem::cleanup()
{
    NetworkSystem::cleanup();
}

void WinNetworkSystem::closeSocket(NetSocket& socket)
{
    // The host closes the handle first, while the socket record still holds it; the base gets the
    // record afterwards.
    hostCloseSocket(socket.handle);
    NetworkSystem::closeSocket(socket);
}

int WinNetworkSystem::createSocket()
{
    return hostOpenUdpSocket();
}

bool WinNetworkSystem::setSocketOption(int handle, SocketOption option, int value)
{
    switch (option)
    {
    case SocketOption::Broadcast:
        return hostSetSocketOption(handle, HostSocketOption::Broadcast, value);
    case SocketOption::ReceiveBuffer:
        return hostSetSocketOption(handle, HostSocketOption::ReceiveBuffer, value);
    case SocketOption::SendBuffer:
        return hostSetSocketOption(handle, HostSocketOption::SendBuffer, value);
    }
    // Reached only by a value outside the three options above; no host call is made for it.
    return false;
}

bool WinNetworkSystem::bindSocket(int handle, NetAddress& address)
{
    return hostBindSocket(handle, address.address, address.port);
}

bool WinNetworkSystem::pollReadable(int handle)
{
    return hostSocketReadable(handle);
}

bool WinNetworkSystem::sendDatagram(int handle, const uint8_t* head, size_t headSize, const uint8_t* body,
                                    size_t bodySize, const NetAddress& destination)
{
    // Only Internet addresses reach a socket: family 1 is the in-process marker.
    if (destination.family != NetFamilyInternet)
        return false;
    return hostSendDatagram(handle, head, headSize, body, bodySize, destination.address, destination.port);
}

int32_t WinNetworkSystem::receiveDatagram(int handle, uint8_t* buffer, int32_t capacity, NetAddress& source)
{
    uint32_t address = 0;
    uint16_t port = 0;
    // capacity must not be negative, since the cast would turn it into a huge size.
    const long length = hostReceiveDatagram(handle, buffer, static_cast<size_t>(capacity), address, port);
    // On failure source keeps its old contents.
    if (length < 0)
        return -1;
    source = {NetFamilyInternet, port, address};
    // A datagram longer than the buffer yields capacity + 1, so the caller can tell it from one
    // that just fits: with capacity 1400, 1500 bytes return 1401 and 1400 return 1400.
    return length > capacity ? capacity + 1 : static_cast<int32_t>(length);
}


bool WinNetworkSystem::parseAddressText(std::string_view text, uint32_t& address)
{
    return hostParseIPv4(text, address);
}

std::string WinNetworkSystem::formatAddressText(uint32_t address)
{
    return hostFormatIPv4(address);
}

bool WinNetworkSystem::resolveHost(const std::string& hostName, uint32_t& address)
{
    return hostResolveIPv4(hostName, address);
}

bool WinNetworkSystem::findInterfaceAddress(uint32_t& address)
{
    return hostFirstInterfaceIPv4(address);
}
