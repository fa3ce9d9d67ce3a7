#include "net/transport/DeltaReferences.h"

#include "core/BitStream.h"
#include "model/NetObjectKind.h"

#include <algorithm>
#include <utility>

DeltaMessage* DeltaReferences::find(int32_t kind, int32_t entity) const
{
    const uint32_t key = keyOf(kind, entity);
    if (!staged.empty())
        if (const auto found = staged.find(key); found != staged.end())
            return found->second.get();
    if (stagedRemovals.empty() || !stagedRemovals.contains(entity))
        if (const auto found = messages.find(key); found != messages.end())
            return found->second.get();
    return baselines ? baselines(kind) : nullptr;
}

bool DeltaReferences::contains(int32_t kind, int32_t entity) const
{
    const uint32_t key = keyOf(kind, entity);
    return staged.contains(key) || (!stagedRemovals.contains(entity) && messages.contains(key));
}

void DeltaReferences::store(int32_t kind, int32_t entity, std::unique_ptr<DeltaMessage> message)
{
    messages[keyOf(kind, entity)] = std::move(message);
}

bool DeltaReferences::removeEntity(int32_t entity)
{
    bool removed = false;
    for (int32_t kind = 0; kind < NetObjectKind::Count; ++kind)
        removed = messages.erase(keyOf(kind, entity)) != 0 || removed;
    return removed;
}

bool DeltaReferences::remove(int32_t kind, int32_t entity)
{
    return messages.erase(keyOf(kind, entity)) != 0;
}

void DeltaReferences::collectEntities(std::vector<int32_t>& out) const
{
    out.clear();
    for (const auto& stored : messages)
    {
        // The key keeps the entity number in its low 16 bits; -1 marks the blocks of no entity.
        const int32_t entity = static_cast<int16_t>(stored.first & 0xFFFFu);
        if (entity != -1)
            out.push_back(entity);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void DeltaReferences::clear()
{
    messages.clear();
    dropStaged();
}

void DeltaReferences::writeBlock(BitStream& stream, int32_t kind, int32_t entity,
                                 const std::function<void(BitStream&)>& write)
{
    if (!stream.isBitPacked())
    {
        write(stream);
        store(kind, entity, std::make_unique<DeltaMessage>());
        return;
    }
    // The key's place among the kept messages, made now (a writer's message is always kept):
    // the writer's fields touch no reference, so it stands until the message is kept there.
    DeltaMessage* reference = nullptr;
    std::unique_ptr<DeltaMessage>* place = nullptr;
    if (staged.empty() && stagedRemovals.empty())
    {
        place = &messages[keyOf(kind, entity)];
        reference = *place ? place->get() : (baselines ? baselines(kind) : nullptr);
    }
    else
    {
        reference = find(kind, entity);
        place = &messages[keyOf(kind, entity)];
    }
    std::unique_ptr<DeltaMessage>& kept = *place;
    stream.offerSpareMessage(std::move(spare));
    stream.beginMessageWrite(reference, true);
    write(stream);
    stream.setMessageMode(false);
    DeltaMessage* written = stream.getMessage();
    written->writeEntries();
    if (kept && kept.get() == reference && written->isCopyOfReference())
    {
        keepSpare(stream.takeMessage());
        return;
    }
    keepSpare(std::exchange(kept, stream.takeMessage()));
}

bool DeltaReferences::readBlock(BitStream& stream, int32_t kind, int32_t entity,
                                const std::function<bool(BitStream&)>& read)
{
    std::unique_ptr<DeltaMessage> decoded;
    bool good = false;
    if (!stream.isBitPacked())
    {
        good = read(stream);
        decoded = std::make_unique<DeltaMessage>();
    }
    else
    {
        DeltaMessage* reference = find(kind, entity);
        stream.offerSpareMessage(std::move(spare));
        stream.beginMessageRead(reference, true);
        good = read(stream);
        stream.setMessageMode(false);
        decoded = stream.takeMessage();
        good = good && decoded && !decoded->isCorrupt();
        // A copy of the reference the key keeps (staged or stored) leaves it in place.
        if (good && !stream.hasFailed() && decoded->isCopyOfReference() && contains(kind, entity))
        {
            keepSpare(std::move(decoded));
            return true;
        }
    }
    if (!good || stream.hasFailed())
    {
        keepSpare(std::move(decoded));
        stream.markFailed();
        return false;
    }
    staged[keyOf(kind, entity)] = std::move(decoded);
    return true;
}

void DeltaReferences::stageRemoval(int32_t entity)
{
    for (int32_t kind = 0; kind < NetObjectKind::Count; ++kind)
        staged.erase(keyOf(kind, entity));
    stagedRemovals.insert(entity);
}

void DeltaReferences::commitStaged()
{
    for (int32_t entity : stagedRemovals)
        removeEntity(entity);
    for (auto& [key, message] : staged)
        keepSpare(std::exchange(messages[key], std::move(message)));
    dropStaged();
}

void DeltaReferences::dropStaged()
{
    staged.clear();
    stagedRemovals.clear();
}
