/*
 * Keeps for each key the message its next block is coded against, next to a staged one that the
 * datagram being read has decoded. A writer goes through writeBlock, which replaces the kept
 * message at once. A reader calls readBlock and stageRemoval through the datagram and ends it with
 * commitStaged or dropStaged; until then the look-ups already take the staged changes into
 * account. Displaced messages return as spares, whose number is bounded through keptCount, so that
 * count must follow each kept message gained or lost.
 */
#include "net/transport/DeltaReferences.h"

#include "core/BitStream.h"
#include "net/transport/GameMessages.h"
#include "model/NetObjectKind.h"

#include <algorithm>
#include <utility>

DeltaMessage* DeltaReferences::find(int32_t kind, int32_t entity) const
{
    if (const auto found = slots.find(keyOf(kind, entity)); found != slots.end())
    {
        // A staged message wins even when the entity's removal is staged: stageRemoval empties the
        // staged slots, so one found here was decoded after the removal.
        if (found->second.staged)
            return found->second.staged.get();
        if (found->second.kept && (stagedRemovals.empty() || !stagedRemovals.contains(entity)))
            return found->second.kept.get();
    }
    if (kind == ClientInputKind)
        return clientInputBaseline();
    return baselines ? baselines(kind) : nullptr;
}

const DeltaMessage* DeltaReferences::findKept(int32_t kind, int32_t entity) const
{
    const Slot* slot = findSlot(keyOf(kind, entity));
    if (!slot)
        return nullptr;
    if (slot->staged)
        return slot->staged.get();
    if (slot->kept && (stagedRemovals.empty() || !stagedRemovals.contains(entity)))
        return slot->kept.get();
    return nullptr;
}

const DeltaMessage* DeltaReferences::findStored(int32_t kind, int32_t entity) const
{
    const Slot* slot = findSlot(keyOf(kind, entity));
    if (!slot || slot->staged || !slot->kept || (!stagedRemovals.empty() && stagedRemovals.contains(entity)))
        return nullptr;
    return slot->kept.get();
}

bool DeltaReferences::contains(int32_t kind, int32_t entity) const
{
    const auto found = slots.find(keyOf(kind, entity));
    if (found == slots.end())
        return false;
    return found->second.staged || (found->second.kept && !stagedRemovals.contains(entity));
}

void DeltaReferences::store(int32_t kind, int32_t entity, std::unique_ptr<DeltaMessage> message)
{
    Slot& slot = slots[keyOf(kind, entity)];
    // Counted before the exchange, while the slot still shows whether it held a message; storing
    // null over a kept message is a removal.
    if (!slot.kept && message)
        ++keptCount;
    else if (slot.kept && !message)
        --keptCount;
    std::unique_ptr<DeltaMessage> displaced = std::exchange(slot.kept, std::move(message));
    if (slot.kept)
        keepSpareFor(slot, std::move(displaced));
    else
    {
        shareSpare(slot);
        keepSpare(std::move(displaced));
    }
}

bool DeltaReferences::dropKept(uint32_t key)
{
    const auto found = slots.find(key);
    if (found == slots.end() || !found->second.kept)
        return false;
    // The key's messages serve other keys from now on.
    std::unique_ptr<DeltaMessage> dropped = std::move(found->second.kept);
    --keptCount;
    shareSpare(found->second);
    keepSpare(std::move(dropped));
    return true;
}

bool DeltaReferences::removeEntity(int32_t entity)
{
    bool removed = false;
    // dropKept stands left of the || so that it runs for each kind; the other way round, the first
    // hit would short-circuit the rest.
    for (int32_t kind = 0; kind < NetObjectKind::Count; ++kind)
        removed = dropKept(keyOf(kind, entity)) || removed;
    return removed;
}

bool DeltaReferences::remove(int32_t kind, int32_t entity)
{
    return dropKept(keyOf(kind, entity));
}

void DeltaReferences::collectEntities(std::vector<int32_t>& out) const
{
    out.clear();
    for (const auto& [key, slot] : slots)
    {
        if (!slot.kept)
            continue;
        // The key keeps the entity number in its low 16 bits; -1 marks the blocks of no entity.
        const int32_t entity = static_cast<int16_t>(key & 0xFFFFu);
        if (entity != -1)
            out.push_back(entity);
    }
    // An entity kept under two kinds was collected twice, and unique drops only neighbours: 7, 3,
    // 7 sorts to 3, 7, 7 and ends as 3, 7.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void DeltaReferences::clear()
{
    dropStaged();
    // Points into slots, so it must not outlive the clear; findSlot would otherwise return a
    // destroyed slot.
    lastSlot = nullptr;
    slots.clear();
    keptCount = 0;
    // The keys' own spares went with their slots, while the common ones stay for reuse.
    keySpares = 0;
}

void DeltaReferences::lendSpare(BitStream& stream, int32_t kind, int32_t entity)
{
    if (stream.getMessage())
        return;
    // Looked up without operator[], so that lending makes no slot for a key not seen before.
    const auto found = slots.find(keyOf(kind, entity));
    if (std::unique_ptr<DeltaMessage> spare = takeSpareFor(found != slots.end() ? &found->second : nullptr))
        stream.offerSpareMessage(std::move(spare));
}

void DeltaReferences::returnSpare(std::unique_ptr<DeltaMessage> message, int32_t kind, int32_t entity)
{
    const auto found = slots.find(keyOf(kind, entity));
    if (found != slots.end() && found->second.kept)
        keepSpareFor(found->second, std::move(message));
    else
        keepSpare(std::move(message));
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
    DeltaMessage* reference = find(kind, entity);
    Slot& slot = slots[keyOf(kind, entity)];
    stream.offerSpareMessage(takeSpareFor(&slot));
    stream.beginMessageWrite(reference, true);
    write(stream);
    stream.setMessageMode(false);
    DeltaMessage* written = stream.getMessage();
    written->writeEntries();
    // Only a copy of the key's own kept message is given back. A copy of a baseline is kept like
    // any other, since the key would otherwise have no reference of its own.
    if (slot.kept && slot.kept.get() == reference && written->isCopyOfReference())
    {
        keepSpareFor(slot, stream.takeMessage());
        return;
    }
    if (!slot.kept)
        ++keptCount;
    keepSpareFor(slot, std::exchange(slot.kept, stream.takeMessage()));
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
        const auto found = slots.find(keyOf(kind, entity));
        Slot* own = found != slots.end() && (found->second.kept || found->second.staged) ? &found->second : nullptr;
        stream.offerSpareMessage(takeSpareFor(own));
        stream.beginMessageRead(reference, true);
        good = read(stream);
        stream.setMessageMode(false);
        decoded = stream.takeMessage();
        // The reader's success is not enough: the decoded message must exist and be undamaged
        // before it may become a reference.
        good = good && decoded && !decoded->isCorrupt();
        // A copy of the reference the key keeps (staged or stored) leaves it in place.
        if (good && !stream.hasFailed() && decoded->isCopyOfReference() && contains(kind, entity))
        {
            keepSpareFor(slots[keyOf(kind, entity)], std::move(decoded));
            return true;
        }
    }
    // A refusal by the reader fails the stream too. Blocks staged earlier in the datagram remain
    // until dropStaged.
    if (!good || stream.hasFailed())
    {
        keepSpare(std::move(decoded));
        stream.markFailed();
        return false;
    }
    const uint32_t key = keyOf(kind, entity);
    Slot& slot = slots[key];
    // A second block of the key replaces the staged message, and the key is already listed.
    if (!slot.staged)
        stagedKeys.push_back(key);
    keepSpareFor(slot, std::exchange(slot.staged, std::move(decoded)));
    return true;
}

void DeltaReferences::stageRemoval(int32_t entity)
{
    // Blocks decoded earlier in this datagram go at once, while kept messages are only hidden
    // until the commit, so that dropStaged can bring them back.
    for (int32_t kind = 0; kind < NetObjectKind::Count; ++kind)
        if (const auto found = slots.find(keyOf(kind, entity)); found != slots.end())
            keepSpare(std::move(found->second.staged));
    stagedRemovals.insert(entity);
}

void DeltaReferences::commitStaged()
{
    if (stagedKeys.empty() && stagedRemovals.empty())
        return;
    // Removals go first: if entity 7 was removed and then decoded again in one datagram, its old
    // message is dropped here and the loop below keeps the new one. The reverse order would lose
    // both.
    for (int32_t entity : stagedRemovals)
        removeEntity(entity);
    for (uint32_t key : stagedKeys)
    {
        Slot& slot = slots[key];
        // Empty when a removal took the message after the key was listed, or when the key is
        // listed twice and its first turn moved the message.
        if (!slot.staged)
            continue;
        if (!slot.kept)
            ++keptCount;
        keepSpareFor(slot, std::exchange(slot.kept, std::move(slot.staged)));
    }
    stagedKeys.clear();
    stagedRemovals.clear();
}

void DeltaReferences::dropStaged()
{
    if (stagedKeys.empty() && stagedRemovals.empty())
        return;
    // Kept messages are not touched, so the references stand as they did before the datagram.
    for (uint32_t key : stagedKeys)
        if (const auto found = slots.find(key); found != slots.end())
            keepSpare(std::move(found->second.staged));
    stagedKeys.clear();
    stagedRemovals.clear();
}
