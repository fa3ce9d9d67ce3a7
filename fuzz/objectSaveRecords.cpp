// Reads arbitrary bytes as the save record of a chest (its stored items, key and name), a door
// (state, key, sticking, special room) or a ground trap (its trigger name), as the world loader
// does after the object's header; the first byte chooses the object and the file version. A record
// is either read whole or refused with the stream failed; one that was read is written again and
// reads back to the same bytes; nothing reads outside the bytes and nothing leaks.
#include "core/BitStream.h"
#include "fuzz/FuzzSystems.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/TrapGround.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Reads the record into a new object of the kind; a read record must write, read and write
// again to the same bytes.
template <class Object>
void roundTrip(int32_t version, const uint8_t* data, size_t size)
{
    BitStream stream;
    stream.assignBytes(data, size);
    auto object = std::make_unique<Object>();
    object->readSave(version, stream);
    if (stream.hasFailed())
        return;
    BitStream written;
    object->writeSave(written);
    written.rewind();
    auto again = std::make_unique<Object>();
    again->readSave(150, written);
    if (written.hasFailed())
        std::abort();
    BitStream rewritten;
    again->writeSave(rewritten);
    if (rewritten.size() != written.size() ||
        (written.size() > 0 && std::memcmp(rewritten.data(), written.data(), static_cast<size_t>(written.size())) != 0))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSystems world(std::string(fuzzItemEntries) + "VaultRoom { Type SpecialRoom }\n");
    if (size < 1)
        return 0;
    const int32_t version = data[0] & 1 ? 150 : 100;
    switch ((data[0] >> 1) % 3)
    {
    case 0:
        roundTrip<Chest>(version, data + 1, size - 1);
        break;
    case 1:
        roundTrip<Door>(version, data + 1, size - 1);
        break;
    default:
        roundTrip<TrapGround>(version, data + 1, size - 1);
        break;
    }
    return 0;
}
