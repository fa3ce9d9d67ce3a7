/*
 * Reads the count that opens a list and closes the list again, choosing by the stream between an
 * element of a delta message and a plain count word.
 */
#include "client/objects/MirrorList.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/Log.h"

namespace
{
DeltaMessage* mirrorListReadingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}
}

int32_t MirrorList::begin(BitStream& stream, const char* what, int32_t max, int64_t minBits)
{
    DeltaMessage* message = mirrorListReadingMessage(stream);
    const int32_t count = message ? message->readBeginElement() : stream.readInt(32);
    if (stream.hasFailed())
        return -1;
    // In a delta message the remaining-bits test is skipped, so there only 0..max bounds the
    // count.
    if (count < 0 || count > max || (!message && !stream.fitsRemaining(count, minBits)))
    {
        logPrint(LogWarning, "Bad %s count %d from the server\n", what, count);
        stream.markFailed();
        return -1;
    }
    return count;
}

void MirrorList::end(BitStream& stream)
{
    if (DeltaMessage* message = mirrorListReadingMessage(stream))
        message->endChild();
}
