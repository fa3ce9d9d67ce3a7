#include "net/transport/GameMessages.h"

#include <memory>

namespace
{
constexpr int32_t EntityNumberBits = 13;
constexpr int32_t KindBits = 4;
constexpr int32_t EndOfUpdates = -1;
}

// ---- writing ----

void writeClientIdMessage(BitStream& stream, NetMessageId id, uint32_t clientId)
{
    stream.setBitPacked(true);
    stream.writeUInt(8, static_cast<uint32_t>(id));
    MessageFieldWriter writer(stream, nullptr);
    const AliveMessage message{clientId};
    AliveMessage::fields(message, writer);
}

DeltaMessage* clientInputBaseline()
{
    static const std::unique_ptr<BitStream> record = [] {
        auto stream = std::make_unique<BitStream>();
        stream->setBitPacked(true);
        stream->beginMessage(nullptr);
        MessageFieldWriter writer(*stream, nullptr);
        const ClientInputMessage defaults;
        ClientInputMessage::motion(defaults, writer);
        stream->setMessageMode(false);
        if (DeltaMessage* message = stream->getMessage())
            message->writeEntries();
        return stream;
    }();
    return record->getMessage();
}

void MessageFieldWriter::position(const WorldPosition& value, bool reliable)
{
    stream.writeInt(32, value.zone, reliable);
    stream.writeFloat(value.x, reliable);
    stream.writeFloat(value.y, reliable);
}

void MessageFieldWriter::rest(const std::vector<uint8_t>& bytes)
{
    for (uint8_t byte : bytes)
        stream.writeUInt(8, byte);
}

void MessageFieldWriter::removals(const std::vector<int32_t>& entities)
{
    stream.writeBool(!entities.empty());
    if (entities.empty())
        return;
    stream.writeInt(EntityNumberBits, static_cast<int32_t>(entities.size()));
    for (int32_t entity : entities)
    {
        stream.writeInt(EntityNumberBits, entity);
        if (!references)
            continue;
        // The reader forgets the number's reference on every notice; so does the writer, so that
        // both code an update of the number against the baseline while the notice is repeated.
        references->removeEntity(entity);
    }
}

void MessageFieldWriter::entityUpdates(const std::vector<EntityUpdate>& updates, const EntityReader&)
{
    ensureReferences();
    BitStream scratch;
    for (const EntityUpdate& update : updates)
    {
        if (!stream.isBitPacked())
        {
            // Word form: every entity in full.
            stream.writeInt(EntityNumberBits, update.number);
            stream.writeUInt(KindBits, static_cast<uint32_t>(update.kind));
            references->writeBlock(stream, update.kind, update.number, update.write);
            continue;
        }
        // The delta goes into a scratch stream first: an unchanged entity is left out (its
        // delta is the one bit of an empty mask) and keeps its reference.
        scratch.reset();
        scratch.setBitPacked(true);
        scratch.setMessageSequence(stream.getMessageSequence());
        scratch.setAcknowledgedSequence(stream.getAcknowledgedSequence());
        // The message is recorded into a spare of the references, and goes back there when it is
        // not kept: each kept message displaces one, so the spares neither run dry nor pile up.
        references->lendSpare(scratch, update.kind, update.number);
        scratch.beginMessageWrite(references->find(update.kind, update.number), true);
        if (update.write)
            update.write(scratch);
        scratch.setMessageMode(false);
        scratch.getMessage()->writeEntries();
        if (scratch.getBitCount() <= 1)
        {
            references->returnSpare(scratch.takeMessage(), update.kind, update.number);
            continue;
        }
        stream.writeInt(EntityNumberBits, update.number);
        stream.writeUInt(KindBits, static_cast<uint32_t>(update.kind));
        scratch.copyBytesTo(stream, 0, -1);
        references->store(update.kind, update.number, scratch.takeMessage());
    }
    stream.writeInt(EntityNumberBits, EndOfUpdates);
}

void MessageFieldWriter::soundEvents(const std::vector<ServerSoundEvent>& events)
{
    stream.writeBool(!events.empty());
    if (events.empty())
        return;
    stream.writeInt(32, static_cast<int32_t>(events.size()));
    for (const ServerSoundEvent& event : events)
    {
        stream.writeInt(32, event.sound);
        stream.writeInt(32, event.owner);
        stream.writeInt(32, event.zone);
        stream.writeFloat(event.x);
        stream.writeFloat(event.y);
        stream.writeFloat(event.startParameter);
    }
}

// ---- reading ----

void MessageFieldReader::rest(std::vector<uint8_t>& bytes)
{
    bytes.clear();
    while (stream.remainingBits() >= 8)
        bytes.push_back(static_cast<uint8_t>(stream.readUInt(8)));
}

void MessageFieldReader::removals(std::vector<int32_t>& entities)
{
    entities.clear();
    if (!stream.readBool())
        return;
    const int32_t count = stream.readInt(EntityNumberBits);
    const int32_t bitsEach = stream.isBitPacked() ? EntityNumberBits : 32;
    if (count > MaxRemovedEntities || !stream.fitsRemaining(count, bitsEach))
    {
        stream.markFailed();
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t entity = stream.readInt(EntityNumberBits);
        if (entity < 0)
        {
            stream.markFailed();
            return;
        }
        entities.push_back(entity);
        if (references)
            references->stageRemoval(entity);
    }
}

void MessageFieldReader::entityUpdates(std::vector<EntityUpdate>& updates, const EntityReader& read)
{
    updates.clear();
    // One block reader for the whole list (made once, not once per entity).
    int32_t number = 0;
    int32_t kind = 0;
    const std::function<bool(BitStream&)> readOne = [&](BitStream& s) { return read(number, kind, s); };
    while (!stream.hasFailed())
    {
        number = stream.readInt(EntityNumberBits);
        if (stream.hasFailed() || number == EndOfUpdates)
            return;
        kind = static_cast<int32_t>(stream.readUInt(KindBits));
        if (number < 0 || static_cast<int32_t>(updates.size()) >= MaxEntityUpdates || !read || !references)
        {
            stream.markFailed();
            return;
        }
        updates.push_back({number, kind, {}});
        references->readBlock(stream, kind, number, readOne);
    }
}

void MessageFieldReader::soundEvents(std::vector<ServerSoundEvent>& events)
{
    events.clear();
    if (!stream.readBool())
        return;
    const int32_t count = stream.readInt(32);
    // Three ints and three floats each, none shorter than the stream's shortest int.
    if (count > MaxSoundEvents || !stream.fitsRemaining(count, 6 * static_cast<int64_t>(stream.minIntBits())))
    {
        stream.markFailed();
        return;
    }
    events.resize(static_cast<size_t>(count));
    for (ServerSoundEvent& event : events)
    {
        event.sound = stream.readInt(32);
        event.owner = stream.readInt(32);
        event.zone = stream.readInt(32);
        event.x = stream.readFloat();
        event.y = stream.readFloat();
        event.startParameter = stream.readFloat();
    }
}
