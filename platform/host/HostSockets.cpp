/*
 * Wraps the POSIX calls for IPv4 datagrams so that callers deal only in descriptors, plain
 * integers and success flags. A socket is opened, given its options, bound, then used for sending
 * and receiving, and closed by its owner, since nothing here remembers it. Addresses and ports
 * pass through without any byte swapping, so what the look-ups and a receive deliver can go
 * straight into a bind or a send.
 */
#include "platform/host/HostSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
sockaddr_in socketAddress(uint32_t address, uint16_t port)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = port;
    out.sin_addr.s_addr = address;
    return out;
}
}

int hostOpenUdpSocket()
{
    // The protocol by number: a minimal system may have no /etc/protocols to look "udp" up in.
    return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
}

bool hostSetSocketOption(int socket, HostSocketOption option, int value)
{
    // Broadcast is the starting choice, which the two buffer sizes replace.
    int name = SO_BROADCAST;
    if (option == HostSocketOption::ReceiveBuffer)
        name = SO_RCVBUF;
    else if (option == HostSocketOption::SendBuffer)
        name = SO_SNDBUF;
    return setsockopt(socket, SOL_SOCKET, name, &value, sizeof value) == 0;
}

bool hostBindSocket(int socket, uint32_t address, uint16_t& port)
{
    const sockaddr_in local = socketAddress(address, port);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return false;
    // Only after the bind does the system's choice exist, so it is asked for here. A false answer
    // from this step leaves the socket bound.
    if (port == 0)
    {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
            return false;
        port = bound.sin_port;
    }
    return true;
}

bool hostSocketReadable(int socket)
{
    pollfd entry{};
    entry.fd = socket;
    entry.events = POLLIN;
    // poll also counts an entry that has only an error to report, so the readable flag is tested
    // as well.
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

bool hostSendDatagram(int socket, const void* head, size_t headSize, const void* body, size_t bodySize,
                      uint32_t address, uint16_t port)
{
    sockaddr_in destination = socketAddress(address, port);
    // iovec has no const form, hence the casts; sendmsg only reads from the pieces.
    iovec pieces[2] = {{const_cast<void*>(head), headSize}, {const_cast<void*>(body), bodySize}};
    msghdr message{};
    message.msg_name = &destination;
    message.msg_namelen = sizeof destination;
    message.msg_iov = pieces;
    // An empty body is left out, while an empty head stays as a piece of length 0, so two empty
    // parts still send an empty datagram.
    message.msg_iovlen = bodySize > 0 ? 2 : 1;
    // Reporting a pending refusal also clears it, so a second attempt can go through. Any other
    // error, such as a full send buffer, ends the loop at once.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (sendmsg(socket, &message, MSG_DONTWAIT | MSG_NOSIGNAL) >= 0)
            return true;
        if (errno != ECONNREFUSED)
            break;
    }
    return false;
}

long hostReceiveDatagram(int socket, void* buffer, size_t capacity, uint32_t& address, uint16_t& port)
{
    sockaddr_in source{};
    socklen_t length = sizeof source;
    // MSG_TRUNC makes the answer the datagram's full length, so that one cut short shows.
    const ssize_t received = recvfrom(socket, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&source), &length);
    // An empty datagram gives 0 and counts as received. On -1 the caller's address and port keep
    // their values.
    if (received < 0 || source.sin_family != AF_INET)
        return -1;
    address = source.sin_addr.s_addr;
    port = source.sin_port;
    return static_cast<long>(received);
}

void hostCloseSocket(int socket)
{
    // Accepts the -1 of a failed open, so callers need not check before closing.
    if (socket < 0)
        return;
    shutdown(socket, SHUT_WR);
    close(socket);
}

bool hostParseIPv4(std::string_view text, uint32_t& address)
{
    char terminated[INET_ADDRSTRLEN] = {};
    if (text.size() >= sizeof terminated)
        return false;
    std::memcpy(terminated, text.data(), text.size());
    in_addr parsed{};
    if (inet_pton(AF_INET, terminated, &parsed) != 1)
        return false;
    address = parsed.s_addr;
    return true;
}

std::string hostFormatIPv4(uint32_t address)
{
    in_addr value{};
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &value, text, sizeof text))
        return std::string();
    return text;
}

bool hostResolveIPv4(const std::string& hostName, uint32_t& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    bool resolved = false;
    for (const addrinfo* entry = found; entry && !resolved; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addr)
        {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            resolved = true;
        }
    }
    // The address has been copied out by now, so the list can go whether or not an entry was
    // found.
    freeaddrinfo(found);
    return resolved;
}

bool hostFirstInterfaceIPv4(uint32_t& address)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry && !found; entry = entry->ifa_next)
    {
        // An interface without an address is listed with a null pointer, so this test must come
        // before the family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        found = true;
    }
    freeifaddrs(interfaces);
    return found;
}
