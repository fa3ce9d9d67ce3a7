// The transport as the network tests use it: the platform's network system over real sockets,
// with the user-variable registry, random streams and a clock a test sets; and a variant that
// keeps every datagram meant for a socket instead of sending it, so that what goes out can be
// looked at byte by byte. Each test gets its own; main thread only.
#pragma once

#include "core/BitStream.h"
#include "core/MessagePool.h"
#include "core/RandomSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"
#include "platform/win/WinNetworkSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace net_testing
{
using Bytes = std::vector<uint8_t>;

// A clock whose reading the test sets.
class SetClock : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    uint32_t now = 0;
};

// Datagrams for sockets are kept rather than sent; a test may make every send fail.
class RecordingNetwork : public WinNetworkSystem
{
public:
    struct Datagram
    {
        Bytes bytes;
        NetAddress destination;
    };
    std::vector<Datagram> sent;
    bool failSends = false;

protected:
    bool sendDatagram(int, const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                      const NetAddress& destination) override
    {
        if (failSends)
            return false;
        Datagram datagram{Bytes(head, head + headSize), destination};
        datagram.bytes.insert(datagram.bytes.end(), body, body + bodySize);
        sent.push_back(std::move(datagram));
        return true;
    }
};

inline Bytes bytesOf(const BitStream& stream)
{
    return stream.empty() ? Bytes() : Bytes(stream.data(), stream.data() + stream.size());
}

inline BitStream streamOf(const Bytes& bytes)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.assignBytes(bytes.data(), bytes.size());
    return stream;
}

// A bit-packed message: the id byte, then count bytes of a pattern.
inline BitStream patternMessage(uint8_t id, int32_t count, uint8_t seed = 1)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.writeUInt(8, id);
    for (int32_t i = 1; i < count; ++i)
        stream.writeUInt(8, static_cast<uint8_t>(seed + i * 7));
    return stream;
}

// The message pool alone, for the codec tests.
class PoolFixture : public ::testing::Test
{
protected:
    PoolFixture() { g_messagePool = &pool; }
    ~PoolFixture() override { g_messagePool = nullptr; }
    MessagePool pool;
};

template <class Network>
class NetFixtureOf : public ::testing::Test
{
protected:
    NetFixtureOf() : random(1u)
    {
        g_userVarSystem = &vars;
        vars.setSetUp(true);
        g_randomSystem = &random;
        g_timerSystem = &clock;
        g_messagePool = &pool;
        g_networkSystem = &network;
        network.registerVars();
    }
    ~NetFixtureOf() override
    {
        for (NetSocket& socket : opened)
            network.closeSocket(socket);
        g_networkSystem = nullptr;
        g_messagePool = nullptr;
        g_timerSystem = nullptr;
        g_randomSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    // A socket on 127.0.0.1 with a port the system picks, the transport set for remote play.
    NetSocket openLoopbackSocket()
    {
        network.setLocalOnly(false);
        network.init();
        NetSocket socket;
        socket.bound = NetAddress::fromOctets(127, 0, 0, 1, 0);
        EXPECT_TRUE(network.openSocket(socket, true));
        EXPECT_NE(socket.bound.hostPort(), 0);
        opened.push_back(socket);
        return socket;
    }

    // Waits (up to two seconds) for a datagram on the socket.
    bool waitReadable(const NetSocket& socket)
    {
        for (int attempt = 0; attempt < 2000; ++attempt)
        {
            if (network.isReadable(socket))
                return true;
            struct timespec pause = {0, 1000000};
            nanosleep(&pause, nullptr);
        }
        return false;
    }

    void set(const char* name, const char* value) { vars.setString(name, value); }

    UserVarSystem vars;
    RandomSystem random;
    SetClock clock;
    MessagePool pool;
    Network network;
    std::vector<NetSocket> opened; // closed when the test ends
};

using NetFixture = NetFixtureOf<WinNetworkSystem>;
using RecordingFixture = NetFixtureOf<RecordingNetwork>;
}
