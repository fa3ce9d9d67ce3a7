/*
 * Turns queued command lines into stream fields and back, both ways in the same field order. The
 * reader empties its output first, and again when the stream fails midway, so a damaged block
 * yields no lines.
 */
#include "net/transport/CommandBlock.h"

#include "core/BitStream.h"

namespace CommandBlock
{
void write(BitStream& stream, const std::vector<QueuedCommand>& lines)
{
    stream.writeBool(!lines.empty());
    if (lines.empty())
        return;
    stream.writeInt(32, static_cast<int32_t>(lines.size()));
    for (const QueuedCommand& command : lines)
    {
        stream.writeInt(32, command.number);
        stream.writeString(command.line);
    }
}

bool read(BitStream& stream, std::vector<QueuedCommand>& lines)
{
    lines.clear();
    if (!stream.readBool())
        return !stream.hasFailed();
    const int32_t count = stream.readInt(32);
    // Every line holds a number and at least the text's end byte.
    if (count > MaxLines || !stream.fitsRemaining(count, stream.minIntBits() + 8))
    {
        stream.markFailed();
        return false;
    }
    // Comes after the check above, so a damaged count such as 5000 never sizes the vector.
    lines.resize(static_cast<size_t>(count));
    for (QueuedCommand& command : lines)
    {
        command.number = stream.readInt(32);
        command.line = stream.readString();
    }
    // The loop tests no single read; failure is looked for once, after the last line.
    if (stream.hasFailed())
    {
        lines.clear();
        return false;
    }
    return true;
}
}
