// The IPv4 socket address of a peer, laid out as the platform's socket calls take it: the address
// family, then the port and the IPv4 address in network byte order. Family 1 is our own marker of
// a peer inside the same process: such an address never reaches a socket call, and everything sent
// to it goes through the network system's in-process queue. A plain value, any thread.
#pragma once

#include <bit>
#include <cstdint>

// Address families: the Internet, and a peer of the same process.
constexpr uint16_t NetFamilyInternet = 2;
constexpr uint16_t NetFamilyLocal = 1;

// Host and network byte order (network order is big-endian).
constexpr uint16_t hostToNetwork16(uint16_t value)
{
    return std::endian::native == std::endian::little ? __builtin_bswap16(value) : value;
}
constexpr uint32_t hostToNetwork32(uint32_t value)
{
    return std::endian::native == std::endian::little ? __builtin_bswap32(value) : value;
}
constexpr uint16_t networkToHost16(uint16_t value)
{
    return hostToNetwork16(value);
}
constexpr uint32_t networkToHost32(uint32_t value)
{
    return hostToNetwork32(value);
}

struct NetAddress
{
    uint16_t family = 0;  // NetFamilyInternet, NetFamilyLocal, or 0 for none
    uint16_t port = 0;    // network byte order
    uint32_t address = 0; // IPv4, network byte order

    // An Internet address from the four octets (first octet first) and a port in host order.
    static NetAddress fromOctets(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t hostPort)
    {
        const uint32_t hostAddress = uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | uint32_t{d};
        return {NetFamilyInternet, hostToNetwork16(hostPort), hostToNetwork32(hostAddress)};
    }
    uint16_t hostPort() const { return networkToHost16(port); }
    void setHostPort(uint16_t value) { port = hostToNetwork16(value); }
    // The octet at index 0..3, first octet first.
    uint8_t octet(int index) const { return static_cast<uint8_t>(networkToHost32(address) >> (8 * (3 - index))); }
    bool isLocal() const { return family == NetFamilyLocal; }
    // The same family and IPv4 address, whatever the port: a client's test for its server.
    bool sameHost(const NetAddress& other) const { return family == other.family && address == other.address; }

    friend bool operator==(const NetAddress& a, const NetAddress& b)
    {
        return a.family == b.family && a.port == b.port && a.address == b.address;
    }
};
