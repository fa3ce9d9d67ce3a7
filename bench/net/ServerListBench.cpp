// The server list built from LAN answers: 200 servers each answering twice against 100 each
// answering twice ("ratio", at most 2.2). A repeated answer is found by its address, so the cost
// grows with the answers and not with the answers times the list.
#include "bench/core/PairedTiming.h"
#include "net/ClientSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
struct Answers
{
    explicit Answers(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            addresses.push_back(NetAddress::fromOctets(10, 0, static_cast<uint8_t>(i / 250), static_cast<uint8_t>(1 + i % 250), 26504));
            names.push_back("Server " + std::to_string(i));
        }
    }
    // A search: the list emptied, then every server heard twice (the broadcast on two interfaces).
    size_t build()
    {
        client.clearServerList();
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < addresses.size(); ++i)
                client.formatServerListLine(addresses[i], addresses[i], names[i], 2, 4, false, -1, 12);
        return client.getServerList().size();
    }
    std::vector<NetAddress> addresses;
    std::vector<std::string> names;
    ClientSystem client;
};

void serverListFromLanAnswers(benchmark::State& state)
{
    Answers large(200);
    Answers small(100);
    bool wrong = false;
    bench::runPaired(state, [&] { wrong = large.build() != 200 || wrong; }, [&] { wrong = small.build() != 100 || wrong; });
    if (wrong)
        state.SkipWithError("a repeated answer added a line");
}
BENCHMARK(serverListFromLanAnswers);
} // namespace
