// The references of a peer's delta-coded blocks, kept by both sides of a session: for each key
// (NetObjectKind, entity number; -1 for the blocks that are not an entity's) the message last sent
// or received, against which the next block of that key is coded. A key without one is coded
// against its kind's baseline. Between peers of the same process (streams in the word form)
// nothing is delta-coded and an empty message is kept. A reader stages what one datagram decodes
// and keeps it only when the whole datagram was read, so a damaged datagram changes nothing.
// Owned by the session's record of the peer; main thread only.
#pragma once

#include "core/DeltaMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BitStream;

class DeltaReferences
{
public:
    // The baseline message of a kind, or null when the kind has none.
    using BaselineLookup = std::function<DeltaMessage*(int32_t kind)>;

    DeltaReferences() = default;
    explicit DeltaReferences(BaselineLookup baselines) : baselines(std::move(baselines)) {}
    DeltaReferences(const DeltaReferences&) = delete;
    DeltaReferences& operator=(const DeltaReferences&) = delete;

    void setBaselines(BaselineLookup lookup) { baselines = std::move(lookup); }

    // The reference of a key: the staged or stored message, else the kind's baseline (null when
    // there is none).
    DeltaMessage* find(int32_t kind, int32_t entity) const;
    // Whether a message is kept for the key (staged ones included).
    bool contains(int32_t kind, int32_t entity) const;
    // The message kept for the key, staged or stored, as find gives it; null where find would
    // fall back to the kind's baseline.
    const DeltaMessage* findKept(int32_t kind, int32_t entity) const;
    // The stored message when it is the key's reference (nothing staged over it), else null: a
    // block written against it with nothing to send leaves it in place.
    const DeltaMessage* findStored(int32_t kind, int32_t entity) const;
    void store(int32_t kind, int32_t entity, std::unique_ptr<DeltaMessage> message);
    // Forgets the references of an entity number, whatever kind they were kept under; whether
    // there was one.
    bool removeEntity(int32_t entity);
    // Forgets the reference of a key; whether there was one.
    bool remove(int32_t kind, int32_t entity);
    // The entity numbers (not -1) that have a reference, each once, in ascending order.
    void collectEntities(std::vector<int32_t>& out) const;
    void clear();
    size_t size() const { return keptCount; }
    // Messages kept for reuse by the next blocks (see keepSpare), the keys' own and the common.
    size_t spareCount() const { return spares.size() + keySpares; }
    // Hands a writer's stream a spare message to record the key's next block into, as writeBlock
    // does; a stream holding a message of its own takes none.
    void lendSpare(BitStream& stream, int32_t kind, int32_t entity);
    // Takes back a message that a writer's stream recorded for the key and the caller does not keep.
    void returnSpare(std::unique_ptr<DeltaMessage> message, int32_t kind, int32_t entity);

    // Writes a block with its writer: in the bit-packed form as a delta message against the
    // key's reference (stamped with the stream's message sequence and acknowledgement, which the
    // caller sets), which then becomes the key's reference (a kept reference that the message
    // only copies stays); in the word form plainly.
    void writeBlock(BitStream& stream, int32_t kind, int32_t entity, const std::function<void(BitStream&)>& write);
    // Reads a block with its reader against the key's reference and stages the decoded message
    // (nothing when it copies a reference kept for the key, which then stays). False when the
    // reader refused, the stream failed or the delta message was damaged.
    bool readBlock(BitStream& stream, int32_t kind, int32_t entity, const std::function<bool(BitStream&)>& read);
    // Forgets an entity number's references as of the datagram being read (staged).
    void stageRemoval(int32_t entity);
    // The staged changes take effect, or are dropped.
    void commitStaged();
    void dropStaged();

private:
    static uint32_t keyOf(int32_t kind, int32_t entity)
    {
        return static_cast<uint32_t>(kind) << 16 | static_cast<uint16_t>(entity);
    }

    // One key's messages: the one kept, the one the datagram being read decoded for it, and the
    // one its last block displaced, which records or reads its next block.
    struct Slot
    {
        std::unique_ptr<DeltaMessage> kept;
        std::unique_ptr<DeltaMessage> staged;
        std::unique_ptr<DeltaMessage> spare;
    };

    // A message no longer needed is kept for the next block a stream records or reads, so that
    // a datagram that changes every entity reuses the messages the last one displaced instead of
    // making new ones. A spare keeps the storage of the largest block it ever held (a player's
    // inventory is over a thousand nested messages), so a key's displaced message is kept for
    // that key's next block, and only the messages of keys that go are shared by all: a message
    // of the largest block that went on to hold a small one for good would leave the large block
    // to grow another, until every kept message had its size. No more are kept than there are
    // keys with a message (and a few): a writer that brings messages of its own would otherwise
    // fill the spares with them without end.
    bool roomForSpare() const { return spares.size() + keySpares < keptCount + SpareMargin; }
    void keepSpare(std::unique_ptr<DeltaMessage> message)
    {
        if (message && roomForSpare())
            spares.push_back(std::move(message));
    }
    std::unique_ptr<DeltaMessage> takeSpare()
    {
        if (spares.empty())
            return nullptr;
        std::unique_ptr<DeltaMessage> message = std::move(spares.back());
        spares.pop_back();
        return message;
    }
    // The key's own spare when it has one, else the common one.
    void keepSpareFor(Slot& slot, std::unique_ptr<DeltaMessage> message)
    {
        if (!message || slot.spare)
        {
            keepSpare(std::move(message));
            return;
        }
        if (!roomForSpare())
            return;
        slot.spare = std::move(message);
        ++keySpares;
    }
    std::unique_ptr<DeltaMessage> takeSpareFor(Slot* slot)
    {
        if (!slot || !slot->spare)
            return takeSpare();
        --keySpares;
        return std::move(slot->spare);
    }
    // A key without a kept message hands its own spare to all.
    void shareSpare(Slot& slot)
    {
        if (!slot.spare)
            return;
        --keySpares;
        keepSpare(std::move(slot.spare));
    }
    // Drops the kept message of a key; whether there was one.
    bool dropKept(uint32_t key);
    // The slot of a key, null when none was made. The last one found is remembered: a slot stays
    // where it is until clear, and a session mostly asks for the same key again (its input's).
    const Slot* findSlot(uint32_t key) const
    {
        if (lastSlot && lastSlotKey == key)
            return lastSlot;
        const auto found = slots.find(key);
        if (found == slots.end())
            return nullptr;
        lastSlotKey = key;
        lastSlot = &found->second;
        return lastSlot;
    }

    static constexpr size_t SpareMargin = 8;

    BaselineLookup baselines;
    // By key. A slot stays once made (an entity number is seen again), so that a warm datagram
    // makes no record: the slots of a game are at most every kind of every entity number.
    std::unordered_map<uint32_t, Slot> slots;
    mutable const Slot* lastSlot = nullptr;
    mutable uint32_t lastSlotKey = 0;
    size_t keptCount = 0;
    std::vector<uint32_t> stagedKeys;               // keys whose slot holds a staged message
    std::unordered_set<int32_t> stagedRemovals;     // entity numbers forgotten by the datagram being read
    std::vector<std::unique_ptr<DeltaMessage>> spares; // the common spares
    size_t keySpares = 0;                                // slots holding a spare of their own
};
