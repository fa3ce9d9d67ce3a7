// The common save header of a world file's entity records, read from outside bytes one header
// after another, as the world loader does: a header is either read whole or refused with the
// stream failed, and nothing reads outside the bytes.
#include "core/BitStream.h"
#include "server/objects/Entity.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitStream stream;
    stream.assignBytes(data, size);
    for (int step = 0; step < 256 && !stream.hasFailed() && stream.remainingBits() > 0; ++step)
    {
        EntitySaveHeader header;
        const bool read = Entity::readSaveHeader(stream, header);
        if (read == stream.hasFailed() || (read && header.position.zone < -1))
            std::abort();
    }
    return 0;
}
