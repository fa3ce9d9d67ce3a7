// The exchange of the two-process network test, shared by the peer program and the test that
// starts it: both sides make the same messages from a seed (an Alive id, scrambled on the way
// like every such message, and random bytes, 1 to 5,000 in all), send them as the sessions do
// (whole up to 1,300 bytes, else in fragments) and check that each arrives byte for byte: with
// duplication on, a whole message arrives twice and a fragmented one is still put together once.
// Main thread only.
#pragma once

#include "core/BitStream.h"
#include "net/NetworkSystem.h"
#include "net/transport/FragmentAssembly.h"
#include "net/transport/NetMessageId.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

class PeerExchange
{
public:
    static constexpr int32_t MaxMessageBytes = 5000;
    static constexpr int32_t TimeoutMs = 10000;

    PeerExchange(NetworkSystem& network, const NetSocket& socket, uint32_t seed, bool duplicated)
        : network(network), socket(socket), seed(seed), duplicated(duplicated)
    {
    }

    // The index-th message of the exchange (the test's messages are the even ones, the peer's
    // the odd ones).
    std::vector<uint8_t> message(int32_t index) const
    {
        std::mt19937 generator(seed * 7919u + static_cast<uint32_t>(index));
        std::uniform_int_distribution<int32_t> size(1, MaxMessageBytes);
        std::uniform_int_distribution<int32_t> byte(0, 255);
        std::vector<uint8_t> bytes(static_cast<size_t>(size(generator)));
        bytes[0] = static_cast<uint8_t>(NetMessageId::Alive);
        for (size_t i = 1; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(byte(generator));
        return bytes;
    }

    bool send(int32_t index, const NetAddress& to)
    {
        const std::vector<uint8_t> bytes = message(index);
        BitStream stream;
        stream.setBitPacked(true);
        for (uint8_t b : bytes)
            stream.writeUInt(8, b);
        return network.sendMessage(stream, socket, to, seed);
    }

    // Waits for the index-th message, as many times as it must arrive; false (with the reason in
    // failure) when anything else came or nothing did.
    bool expect(int32_t index, NetAddress& from)
    {
        const std::vector<uint8_t> wanted = message(index);
        const int32_t size = static_cast<int32_t>(wanted.size());
        const bool fragmented = size > NetworkSystem::FragmentBytes;
        // A message cut into whole fragments only ends with one byte more after them (sent as a
        // zero after the scrambling, so unscrambled into another value; nothing reads it).
        const size_t arriving = wanted.size() + (fragmented && size % NetworkSystem::FragmentBytes == 0 ? 1 : 0);
        const int copies = duplicated && !fragmented ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy)
        {
            std::vector<uint8_t> got;
            if (!next(got, from, TimeoutMs))
                return fail("message " + std::to_string(index) + " did not arrive");
            if (got.size() != arriving || !std::equal(wanted.begin(), wanted.end(), got.begin()))
                return fail("message " + std::to_string(index) + " arrived as " + std::to_string(got.size()) +
                            " other bytes (wanted " + std::to_string(wanted.size()) + ")");
        }
        return true;
    }

    // After the last message: nothing more is put together for a while.
    bool expectNothingMore()
    {
        std::vector<uint8_t> got;
        NetAddress from;
        if (next(got, from, 200))
            return fail("an extra message of " + std::to_string(got.size()) + " bytes arrived");
        return true;
    }

    const std::string& failure() const { return reason; }

private:
    // The next whole message, its fragments put together and its bytes unscrambled.
    bool next(std::vector<uint8_t>& out, NetAddress& from, int32_t timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (!network.isReadable(socket))
            {
                const timespec pause{0, 100000};
                nanosleep(&pause, nullptr);
                continue;
            }
            BitStream datagram;
            if (!network.receive(from, datagram, socket))
                continue;
            datagram.setBitPacked(true);
            const int32_t id = static_cast<int32_t>(datagram.readUInt(8));
            if (id == static_cast<int32_t>(NetMessageId::Fragment))
            {
                BitStream whole;
                if (assembly.addFragment(datagram) < 0 || !assembly.takeMessage(whole))
                    continue;
                take(whole, from, out);
                return true;
            }
            assembly.reset();
            take(datagram, from, out);
            return true;
        }
        return false;
    }

    void take(BitStream& stream, const NetAddress& from, std::vector<uint8_t>& out)
    {
        if (!stream.empty() && network.isScrambledId(stream.data()[0], from))
            stream.scramble(seed);
        out.assign(stream.data(), stream.data() + stream.size());
    }

    bool fail(const std::string& text)
    {
        reason = text;
        return false;
    }

    NetworkSystem& network;
    const NetSocket& socket;
    uint32_t seed;
    bool duplicated;
    FragmentAssembly assembly;
    std::string reason;
};
