// The transport's hot paths against plain copies of the same bytes: a 60 KB message cut into
// fragments and put together again (through the in-process queue, so that no system call is
// timed), and one 1,300-byte message sent and received in the process. Each side is checked to
// give the message's bytes back before timing.
#include "bench/core/PairedTiming.h"
#include "core/BitStream.h"
#include "net/transport/FragmentAssembly.h"
#include "platform/win/WinNetworkSystem.h"
#include "platform/win/WinTimerSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
BitStream messageOf(int32_t size)
{
    BitStream stream;
    stream.setBitPacked(true);
    for (int32_t i = 0; i < size; ++i)
        stream.writeUInt(8, static_cast<uint8_t>(i == 0 ? 12 : i * 31 + 7));
    return stream;
}

bool sameBytes(const uint8_t* a, size_t aSize, const BitStream& b)
{
    return aSize == static_cast<size_t>(b.size()) && std::memcmp(a, b.data(), aSize) == 0;
}

// The transport as the game runs it: the clock of its bandwidth sample installed.
struct LocalPeers
{
    LocalPeers()
    {
        g_timerSystem = &timer;
        timer.tick();
        sender.bound = NetAddress::fromOctets(127, 0, 0, 1, 26503);
        receiver.bound = NetAddress::fromOctets(127, 0, 0, 1, 26504);
        destination = receiver.bound;
        destination.family = NetFamilyLocal;
        network.init();
    }
    ~LocalPeers() { g_timerSystem = nullptr; }
    WinTimerSystem timer;
    WinNetworkSystem network;
    NetSocket sender;
    NetSocket receiver;
    NetAddress destination;
};

void BM_FragmentAndReassemble60KB(benchmark::State& state)
{
    LocalPeers peers;
    const BitStream message = messageOf(60 * 1024);
    FragmentAssembly assembly;
    BitStream datagram;
    NetAddress from;
    auto ours = [&] {
        peers.network.sendFragmented(peers.sender, peers.destination, message);
        while (peers.network.receive(from, datagram, peers.receiver))
        {
            datagram.setBitPacked(true);
            datagram.rewind();
            datagram.readUInt(8);
            assembly.addFragment(datagram);
            if (assembly.isComplete())
                break;
        }
        benchmark::DoNotOptimize(assembly.getMessage().data());
    };
    // The baseline: the message's bytes copied twice (out of the sender, into the receiver).
    std::vector<uint8_t> sent(static_cast<size_t>(message.size()));
    std::vector<uint8_t> received(sent.size());
    auto baseline = [&] {
        std::memcpy(sent.data(), message.data(), sent.size());
        benchmark::ClobberMemory();
        std::memcpy(received.data(), sent.data(), received.size());
        benchmark::DoNotOptimize(received.data());
    };
    ours();
    baseline();
    if (!assembly.isComplete() || !sameBytes(received.data(), received.size(), assembly.getMessage()))
    {
        state.SkipWithError("the two do not give the same bytes");
        return;
    }
    bench::runPaired(
        state,
        [&] {
            assembly.reset();
            ours();
        },
        baseline);
}
BENCHMARK(BM_FragmentAndReassemble60KB);

void BM_InProcessSendReceive1300(benchmark::State& state)
{
    LocalPeers peers;
    const BitStream message = messageOf(1300);
    BitStream received;
    NetAddress from;
    auto ours = [&] {
        peers.network.send(message, peers.sender, peers.destination);
        peers.network.receive(from, received, peers.receiver);
        benchmark::DoNotOptimize(received.data());
    };
    std::vector<uint8_t> queued(1300);
    std::vector<uint8_t> taken(1300);
    auto baseline = [&] {
        std::memcpy(queued.data(), message.data(), queued.size());
        benchmark::ClobberMemory();
        std::memcpy(taken.data(), queued.data(), taken.size());
        benchmark::DoNotOptimize(taken.data());
    };
    ours();
    baseline();
    if (!sameBytes(taken.data(), taken.size(), received) || !sameBytes(message.data(), 1300, received))
    {
        state.SkipWithError("the two do not give the same bytes");
        return;
    }
    bench::runPaired(state, ours, baseline, 16);
}
BENCHMARK(BM_InProcessSendReceive1300);
}
