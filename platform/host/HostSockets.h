// IPv4 datagram sockets of the host over POSIX: creating, options, binding, polling without
// waiting, sending, receiving without waiting and closing, plus address text and host-name
// look-ups. Addresses and ports are in network byte order, as the socket calls take them; a
// socket is its file descriptor. Stateless; any thread (a socket one thread at a time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A new UDP socket (AF_INET, SOCK_DGRAM, IPPROTO_UDP), closed on exec; -1 when none.
int hostOpenUdpSocket();

enum class HostSocketOption
{
    Broadcast,
    ReceiveBuffer,
    SendBuffer
};
bool hostSetSocketOption(int socket, HostSocketOption option, int value);

// Binds to the address and port; a port of 0 becomes the one the system chose.
bool hostBindSocket(int socket, uint32_t address, uint16_t& port);

// A datagram waits (a poll with a zero time-out).
bool hostSocketReadable(int socket);

// One datagram of head then body (either may be empty), without waiting. A refusal left behind by
// an earlier datagram to a closed port is not this datagram's failure: the send is made again.
// False when it failed.
bool hostSendDatagram(int socket, const void* head, size_t headSize, const void* body, size_t bodySize,
                      uint32_t address, uint16_t port);

// One datagram into the buffer, without waiting: its full length (more than capacity when it was
// cut short) with the sender's address and port, or -1 when none was read.
long hostReceiveDatagram(int socket, void* buffer, size_t capacity, uint32_t& address, uint16_t& port);

// Shuts the socket down for sending, then closes it.
void hostCloseSocket(int socket);

// Dotted-quad text to an address, and back.
bool hostParseIPv4(std::string_view text, uint32_t& address);
std::string hostFormatIPv4(uint32_t address);
// The first IPv4 address of a host name (getaddrinfo); false when the look-up fails.
bool hostResolveIPv4(const std::string& hostName, uint32_t& address);
// The first IPv4 address of an interface that is up and not the loopback; false when none.
bool hostFirstInterfaceIPv4(uint32_t& address);
