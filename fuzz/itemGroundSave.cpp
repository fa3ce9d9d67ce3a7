// Reads arbitrary bytes as the save record of an item on the ground, as the world loader does
// after the object's header: the record is either read whole or refused with the stream failed;
// a record that was read is written again and reads back to the same bytes; nothing reads outside
// the bytes and nothing leaks.
#include "core/BitStream.h"
#include "fuzz/FuzzSystems.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems world(fuzzItemEntries);
    if (size < 1)
        return 0;
    // The first byte chooses the file version: before and after the fields that newer saves added.
    const int32_t version = data[0] & 1 ? 150 : 100;
    BitStream stream;
    stream.assignBytes(data + 1, size - 1);
    ItemGround ground;
    ground.readSave(version, stream);
    if (stream.hasFailed())
        return 0;
    const Item* item = ground.getItem();
    if (!item || !item->getEntry())
        std::abort();
    BitStream written;
    ground.writeSave(written);
    written.rewind();
    ItemGround again;
    again.readSave(150, written);
    if (written.hasFailed())
        std::abort();
    BitStream rewritten;
    again.writeSave(rewritten);
    if (rewritten.size() != written.size() ||
        (written.size() > 0 && std::memcmp(rewritten.data(), written.data(), static_cast<size_t>(written.size())) != 0))
        std::abort();
    return 0;
}
