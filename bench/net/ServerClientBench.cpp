// A client record's acknowledgement with a standing backlog of unacknowledged command lines, as a
// client on a slow link has it: each round the server queues the ten lines of one message and the
// client acknowledges the oldest message still held. Acknowledged lines lead the queue, so the
// work of a round should hardly grow with the backlog: the paired benchmark times a round with a
// backlog of 200 lines against one with 100 ("ratio", at most 2). Both records are checked to hold
// their backlog throughout.
#include "bench/core/PairedTiming.h"
#include "net/server/ServerClient.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int32_t LinesPerMessage = 10;

// A record holding backlog lines in messages of ten, the next message's number after them.
struct Backlog
{
    explicit Backlog(int32_t lines)
    {
        for (int32_t i = 0; i < lines; ++i)
        {
            client.sequence = i / LinesPerMessage;
            client.queueCommand(line);
        }
        client.sequence = lines / LinesPerMessage;
        oldest = 0;
    }
    // One round: the next message's lines are queued, the oldest message is acknowledged.
    void round()
    {
        for (int32_t i = 0; i < LinesPerMessage; ++i)
            client.queueCommand(line);
        ++client.sequence;
        client.onAck(oldest++);
    }

    ServerClient client;
    int32_t oldest = 0;
    // A line as the Game queues them, too long for the string's own buffer.
    const std::string line = "msg 3 \"$$QuestSolvedByCovenantX$$\" 1 0 4 -1";
};

void onAckWithABacklog(benchmark::State& state)
{
    Backlog large(200);
    Backlog small(100);
    bench::runPaired(state, [&] { large.round(); }, [&] { small.round(); });
    if (large.client.commands.size() != 200 || small.client.commands.size() != 100)
        state.SkipWithError("a backlog changed its size");
}
BENCHMARK(onAckWithABacklog);
} // namespace
