// The reliable text-command block of the sequenced messages (ClientInput, ServerData,
// ConnectResponse and the out-of-game data): the lines a side has queued for its peer, each with
// the sequence number of the first message that carried it. The sender repeats a line in every
// message until the peer's acknowledgement reaches its number; the receiver runs a line only when
// its number is above the number of the last message whose lines it ran. Encoding: a bool (false:
// no lines), then an i32 count and per line an i32 number and the text. A value type; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BitStream;

// A command line and the number of the first message to carry it.
struct QueuedCommand
{
    int32_t number = 0;
    std::string line;

    friend bool operator==(const QueuedCommand&, const QueuedCommand&) = default;
};

namespace CommandBlock
{
// Most lines one block may carry; a count above it is damage.
constexpr int32_t MaxLines = 4096;

void write(BitStream& stream, const std::vector<QueuedCommand>& lines);
// Replaces lines with the block's. False, with the stream failed, when the count is negative,
// above MaxLines or more than the bits left could hold, or the stream ends early.
bool read(BitStream& stream, std::vector<QueuedCommand>& lines);
}
