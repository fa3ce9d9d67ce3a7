// The inventory block: the 37 groups with their sizes and, per place, whether an item lies there
// followed by its item record. Saves list as many places as a group has; the network always
// WirePlaceCount, so that a place keeps its entry in delta coding. Every count is checked before
// it sizes anything, and a record that cannot be placed is still read, so the stream stays in step.
#include "model/InventoryBase.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "model/GameBase.h"
#include "model/ItemBase.h"
#include "model/NetObjectKind.h"

#include <algorithm>
#include <cstdint>

namespace
{
DeltaMessage* recordingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

// Reads a record that has no place to go.
bool skipItemRecord(BitStream& stream, bool byName, int32_t saveVersion)
{
    ItemRecord scratch;
    return scratch.read(stream, byName, saveVersion);
}

bool refuse(BitStream& stream)
{
    stream.markFailed();
    return false;
}
}

DeltaMessage* InventoryBase::itemBaseline() const
{
    GameBase* game = getGame();
    return game ? game->getBaseline(NetObjectKind::Item) : nullptr;
}

// ---- writing ----

void InventoryBase::writeAll(BitStream& stream, bool byName) const
{
    stream.writeInt(32, GroupCount);
    for (int32_t g = 0; g < GroupCount; ++g)
        writeGroup(stream, g, byName);
}

void InventoryBase::writeGroup(BitStream& stream, int32_t group, bool byName) const
{
    const InventoryGroup* found = findGroup(group);
    const int32_t size = found ? found->getSize() : 0;
    stream.writeInt(32, size);
    DeltaMessage* message = recordingMessage(stream);
    DeltaMessage* baseline = message ? itemBaseline() : nullptr;
    const int32_t entries = byName ? size : WirePlaceCount;
    for (int32_t place = 0; place < entries; ++place)
    {
        const ItemBase* item = found ? found->getItem(place) : nullptr;
        // An item without definition could not be read back: the place goes out empty.
        const bool present = item && item->getEntry();
        if (message)
            message->beginChild(present, baseline);
        else
            stream.writeBool(present);
        if (present)
            item->write(stream, byName);
        if (message)
            message->endChild();
    }
}

// ---- reading ----

bool InventoryBase::readAll(BitStream& stream, bool acceptAll, bool byName, int32_t saveVersion)
{
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > MaxBlockGroups)
        return refuse(stream);
    for (int32_t g = 0; g < count; ++g)
        if (!readGroup(stream, g, acceptAll, byName, saveVersion))
            return false;
    return !stream.hasFailed();
}

bool InventoryBase::readGroup(BitStream& stream, int32_t group, bool acceptAll, bool byName, int32_t saveVersion)
{
    const int32_t size = stream.readInt(32);
    if (stream.hasFailed() || size < 0 || size > MaxGroupSize)
        return refuse(stream);
    DeltaMessage* message = recordingMessage(stream);
    const int32_t entries = byName ? size : WirePlaceCount;
    if (!message && !stream.fitsRemaining(entries, stream.minBoolBits()))
        return false;

    // Groups past the 37 of an inventory are read and dropped.
    InventoryGroup* found = getGroup(group);
    if (found)
        setGroupSize(group, size);
    const bool keepsOwn = !found || (!acceptAll && found->foreignItems);
    DeltaMessage* baseline = message ? itemBaseline() : nullptr;
    // Whether a place lost or gained an item: only then can the size set above change.
    bool occupancyChanged = false;
    for (int32_t place = 0; place < entries; ++place)
    {
        if (!message)
        {
            // Most places are empty: a run of them is read at once and empties what it covers.
            const int32_t run = stream.skipFalseBools(entries - place);
            if (run > 0)
            {
                if (!keepsOwn)
                    for (int32_t p = place, end = std::min(place + run, found->getSize()); p < end; ++p)
                        if (found->getItem(p))
                        {
                            deleteItemAt(group, p);
                            occupancyChanged = true;
                        }
                place += run;
                if (place == entries)
                    break;
            }
        }
        const bool present = message ? message->readBeginChild(baseline) : stream.readBool();
        bool sound = true;
        if (keepsOwn || !found->isPlace(place))
        {
            if (present)
                sound = skipItemRecord(stream, byName, saveVersion);
        }
        else if (!present)
        {
            deleteItemAt(group, place);
            occupancyChanged = true;
        }
        else if (ItemBase* current = found->getItem(place); current && !byName)
            sound = current->read(stream, false, saveVersion, false);
        else
        {
            deleteItemAt(group, place);
            sound = readNewItem(group, place, stream, byName, saveVersion);
            occupancyChanged = true;
        }
        if (message)
            message->endChild();
        if (!sound || stream.hasFailed())
            return refuse(stream);
    }
    // A shrink that items held up at the start can happen now that the block emptied them.
    if (found && occupancyChanged)
        setGroupSize(group, size);
    return true;
}

bool InventoryBase::readNewItem(int32_t group, int32_t place, BitStream& stream, bool byName, int32_t saveVersion)
{
    ItemBase* item = createItem();
    if (!item)
        return skipItemRecord(stream, byName, saveVersion);
    if (!item->read(stream, byName, saveVersion, false) || !item->getEntry())
    {
        delete item;
        return false;
    }
    addItem(group, place, item, 0, false);
    return true;
}
