#include "core/DeltaMessage.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/MessagePool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace
{
// Lets the message's own reads and writes reach the bytes while the stream is in message mode.
// A stream that does not route to its message (message mode off, or suspended already by an
// outer write or read) is left alone.
class SuspendMessage
{
public:
    explicit SuspendMessage(BitStream* stream) : stream(stream && stream->isRecordingMessage() ? stream : nullptr)
    {
        if (this->stream)
            this->stream->setMessageSuspended(true);
    }
    ~SuspendMessage()
    {
        if (stream)
            stream->setMessageSuspended(false);
    }
    SuspendMessage(const SuspendMessage&) = delete;
    SuspendMessage& operator=(const SuspendMessage&) = delete;

private:
    BitStream* stream; // null when there is nothing to undo
};

std::size_t deltaMessageAt(int32_t index)
{
    return static_cast<std::size_t>(index);
}

using delta_detail::SmallTreeBits;
using delta_detail::SubtreeBits;
using delta_detail::SubtreeTable;
using delta_detail::smallTree;
using delta_detail::tabledWidth;
using delta_detail::writeScalarEntry;
}

uint64_t delta_detail::takeStampBlock()
{
    static std::atomic<uint64_t> nextBlock{1};
    return nextBlock.fetch_add(stampBlock, std::memory_order_relaxed);
}

void DeltaEntryList::grow()
{
    const std::size_t used = size();
    const std::size_t compareCount = comparedEnd ? static_cast<std::size_t>(comparedEnd - store.get()) : 0;
    const std::size_t larger = room() * 2;
    std::unique_ptr<DeltaEntry[]> moved(new DeltaEntry[larger]);
    std::copy(store.get(), last, moved.get());
    // The first compared entry, found from the old storage before it goes.
    const std::uintptr_t compared = reinterpret_cast<std::uintptr_t>(store.get()) + comparedOffset;
    store = std::move(moved);
    last = store.get() + used;
    limit = store.get() + larger;
    if (comparedEnd)
    {
        comparedEnd = store.get() + compareCount;
        comparedOffset = compared - reinterpret_cast<std::uintptr_t>(store.get());
    }
    aimProbe();
}

DeltaMessage::DeltaMessage() = default;

DeltaMessage::~DeltaMessage()
{
    releaseChildren();
}

void DeltaMessage::releaseChildren()
{
    // A pointer still held to a child is not to be used from here on (the pool frees some), so a
    // pooled message is one nobody holds.
    if (g_messagePool)
        for (std::unique_ptr<DeltaMessage>& message : children)
        {
            message->handedOut = false;
            g_messagePool->recycle(std::move(message));
        }
    children.clear();
    childObjects = 0;
    childrenUsed = 0;
}

void DeltaMessage::setChildrenStream(BitStream* newStream)
{
    for (int32_t k = 0; k < childrenUsed; ++k)
        children[deltaMessageAt(k)]->setStream(newStream);
}

void DeltaMessage::invalidateSettlements()
{
    // Up the chain of parents that have not computed yet, no settlement that rests on these flags
    // holds any more.
    for (DeltaMessage* child = this;
         child->has(Provisional) && child->parent && !child->parent->has(FlagsComputed); child = child->parent)
    {
        child->computedFlags = 0;
        if (child->has(SettledInParent))
            ++child->parent->unsettledChildren;
        child->mark(Provisional | FlagsComputed | SettledInParent, false);
    }
}

void DeltaMessage::noteHandedOut()
{
    handedOut = true;
    // Every message above it, each the root of any layout the child is in (a child may be a
    // reference itself). A child without a parent was emptied through a pointer handed out
    // before, which its tree already noted.
    for (DeltaMessage* above = parent; above; above = above->parent)
        above->entries.restamp();
}

void DeltaMessage::markCorrupt()
{
    corrupt = true;
    if (stream)
        stream->markFailed();
}

// ---- recording ----

DeltaEntry& DeltaMessage::appendEntry(DeltaEntryKind kind, int32_t valueIndex, int32_t bits, bool reliable)
{
    DeltaEntry& entry = entries.append();
    entry.kind = kind;
    entry.valueIndex = valueIndex;
    entry.bits = bits;
    entry.reliable = reliable;
    return entry;
}

void DeltaMessage::storeBoolList(const std::vector<bool>& list)
{
    if (boolListCount < boolLists.size())
        boolLists[boolListCount] = list;
    else
        boolLists.push_back(list);
    ++boolListCount;
}

void DeltaMessage::addStringList(const std::vector<std::string>& list)
{
    // Lists are recorded in the tree form only.
    treeForm();
    DeltaMessage* m = innermost();
    DeltaEntry& entry = m->appendEntry(DeltaEntryKind::StringList, static_cast<int32_t>(m->stringCount), 0, false);
    entry.count = static_cast<int32_t>(list.size());
    for (const std::string& text : list)
        m->storeString(text);
    m->settleFlag(m->entries.size() - 1);
}

void DeltaMessage::addIntList(const std::vector<int32_t>& list, bool reliable)
{
    treeForm();
    DeltaMessage* m = innermost();
    DeltaEntry& entry = m->appendEntry(DeltaEntryKind::IntList, static_cast<int32_t>(m->intValues.size()), 32, reliable);
    entry.isSigned = true;
    entry.count = static_cast<int32_t>(list.size());
    m->intValues.insert(m->intValues.end(), list.begin(), list.end());
    m->mark(HoldsLists, true);
    m->settleFlag(m->entries.size() - 1);
}

void DeltaMessage::addBoolList(const std::vector<bool>& list, bool reliable)
{
    treeForm();
    DeltaMessage* m = innermost();
    DeltaEntry& entry = m->appendEntry(DeltaEntryKind::BoolList, static_cast<int32_t>(m->boolListCount), 0, reliable);
    entry.count = static_cast<int32_t>(list.size());
    m->storeBoolList(list);
    m->settleFlag(m->entries.size() - 1);
}

DeltaMessage* DeltaMessage::takeChildObject()
{
    children.push_back(g_messagePool ? g_messagePool->get() : std::make_unique<DeltaMessage>());
    childObjects = static_cast<int32_t>(children.size());
    return children.back().get();
}

// ---- reading ----

const DeltaEntry* DeltaMessage::referenceEntry(int32_t place, DeltaEntryKind kind)
{
    if (!reference || place >= reference->entryCount())
        return nullptr;
    const DeltaEntry& entry = reference->entries[deltaMessageAt(place)];
    if (entry.kind != kind)
    {
        // Our reference does not hold what the sender compared against: reject the message.
        markCorrupt();
        return nullptr;
    }
    return &entry;
}

bool DeltaMessage::referenceRange(const DeltaEntry& entry, std::size_t listSize, int32_t length)
{
    if (entry.valueIndex >= 0 && length >= 0
        && static_cast<uint64_t>(entry.valueIndex) + static_cast<uint64_t>(length) <= listSize)
        return true;
    markCorrupt();
    return false;
}

template <typename FromStream, typename FromReference>
DeltaMessage* DeltaMessage::readEntry(DeltaEntryKind kind, FromStream fromStream, FromReference fromReference)
{
    DeltaMessage* m = innermost();
    const int32_t place = m->entryCount();
    if (m->isChanged(place))
    {
        SuspendMessage suspend(m->stream);
        if (m->stream)
            fromStream(*m->stream);
    }
    else if (const DeltaEntry* entry = m->referenceEntry(place, kind))
    {
        fromReference(*m, *entry);
    }
    return m;
}

DeltaMessage* DeltaMessage::readUnchanged(DeltaEntryKind kind, int32_t bits, bool isSigned, DeltaEntry::Scalar& value)
{
    DeltaMessage* m = innermost();
    const std::size_t place = m->entries.size();
    if (!m->noneChanged || m->flat || place >= m->referenceCount || m->referenceEntries[place].kind != kind)
        return nullptr;
    // The entry the reading records (addInt and the like) for a value its reference holds.
    const DeltaEntry& theirs = m->referenceEntries[place];
    value = DeltaEntry::Scalar{};
    switch (kind)
    {
    case DeltaEntryKind::Float:
        value.f = theirs.scalar.f;
        break;
    case DeltaEntryKind::Bool:
        value.b = theirs.scalar.b;
        break;
    default:
        value.i = theirs.scalar.i;
        break;
    }
    m->entries.next() = makeEntry(kind, isSigned, false, false, bits, 0, 0, -1, value);
    m->entries.commitInRoom();
    return m;
}

int32_t DeltaMessage::readInt(int32_t bits, bool isSigned)
{
    if (DeltaEntry::Scalar kept; readUnchanged(DeltaEntryKind::Int, bits, isSigned, kept))
        return kept.i;
    int32_t value = 0;
    readEntry(
        DeltaEntryKind::Int,
        [&](BitStream& s) { value = isSigned ? s.readInt(bits) : static_cast<int32_t>(s.readUInt(bits)); },
        [&](DeltaMessage&, const DeltaEntry& entry) { value = entry.scalar.i; })
        ->addInt(value, bits, isSigned, false);
    return value;
}

float DeltaMessage::readFloat()
{
    if (DeltaEntry::Scalar kept; readUnchanged(DeltaEntryKind::Float, 32, false, kept))
        return kept.f;
    float value = 0.0f;
    readEntry(
        DeltaEntryKind::Float, [&](BitStream& s) { value = s.readFloat(); },
        [&](DeltaMessage&, const DeltaEntry& entry) { value = entry.scalar.f; })
        ->addFloat(value, false);
    return value;
}

double DeltaMessage::readDouble()
{
    double value = 0.0;
    readEntry(
        DeltaEntryKind::Double, [&](BitStream& s) { value = s.readDouble(); },
        [&](DeltaMessage&, const DeltaEntry& entry) { value = entry.scalar.d; })
        ->addDouble(value);
    return value;
}

bool DeltaMessage::readBool()
{
    if (DeltaEntry::Scalar kept; readUnchanged(DeltaEntryKind::Bool, 1, false, kept))
        return kept.b;
    bool value = false;
    readEntry(
        DeltaEntryKind::Bool, [&](BitStream& s) { value = s.readBool(); },
        [&](DeltaMessage&, const DeltaEntry& entry) { value = entry.scalar.b; })
        ->addBool(value, false);
    return value;
}

std::string DeltaMessage::readString()
{
    std::string value;
    readEntry(
        DeltaEntryKind::String, [&](BitStream& s) { value = s.readString(); },
        [&](DeltaMessage& m, const DeltaEntry& entry) {
            if (m.referenceRange(entry, m.reference->stringCount, 1))
                value = m.reference->stringValues[deltaMessageAt(entry.valueIndex)];
        })
        ->addString(value, false);
    return value;
}

void DeltaMessage::readStringList(std::vector<std::string>& list)
{
    list.clear();
    readEntry(
        DeltaEntryKind::StringList, [&](BitStream& s) { s.readStringList(list); },
        [&](DeltaMessage& m, const DeltaEntry& entry) {
            const std::vector<std::string>& source = m.reference->stringValues;
            if (m.referenceRange(entry, m.reference->stringCount, entry.count))
                list.assign(source.begin() + entry.valueIndex, source.begin() + entry.valueIndex + entry.count);
        })
        ->addStringList(list);
}

void DeltaMessage::readIntList(std::vector<int32_t>& list)
{
    list.clear();
    readEntry(
        DeltaEntryKind::IntList, [&](BitStream& s) { s.readIntList(list); },
        [&](DeltaMessage& m, const DeltaEntry& entry) {
            const std::vector<int32_t>& source = m.reference->intValues;
            if (m.referenceRange(entry, source.size(), entry.count))
                list.assign(source.begin() + entry.valueIndex, source.begin() + entry.valueIndex + entry.count);
        })
        ->addIntList(list, false);
}

void DeltaMessage::readBoolList(std::vector<bool>& list, bool resize)
{
    // The reference keeps each bool list whole, as one value; the caller's list is not cleared.
    readEntry(
        DeltaEntryKind::BoolList, [&](BitStream& s) { s.readBoolList(list, resize); },
        [&](DeltaMessage& m, const DeltaEntry& entry) {
            if (m.referenceRange(entry, m.reference->boolListCount, 1))
                list = m.reference->boolLists[deltaMessageAt(entry.valueIndex)];
        })
        ->addBoolList(list, false);
}

bool DeltaMessage::readBeginChild(DeltaMessage* fallbackReference)
{
    bool present = false;
    DeltaMessage* m = readEntry(
        DeltaEntryKind::Nested, [&](BitStream& s) { present = s.readBool(); },
        [&](DeltaMessage&, const DeltaEntry& entry) { present = entry.present; });
    const bool fromStream = m->isChanged(m->entryCount());
    DeltaMessage* opened = m->openChildMessage(DeltaEntryKind::Nested, present, 0, false, fallbackReference, true);
    if (present && fromStream)
        opened->readChangeMask();
    else if (present)
        opened->noneChanged = true;
    return present;
}

int32_t DeltaMessage::readBeginElement()
{
    int32_t number = 0;
    DeltaMessage* m = readEntry(
        DeltaEntryKind::Element, [&](BitStream& s) { number = s.readInt(32); },
        [&](DeltaMessage&, const DeltaEntry& entry) { number = entry.count; });
    const bool fromStream = m->isChanged(m->entryCount());
    DeltaMessage* opened = m->openChildMessage(DeltaEntryKind::Element, false, number, false, nullptr, true);
    if (fromStream)
        opened->readChangeMask();
    else if (opened->reference)
        opened->noneChanged = true;
    return number;
}

void DeltaMessage::readChangeMask()
{
    mark(Reading, true);
    if (!stream)
        return;
    SuspendMessage suspend(stream);
    if (reference && fixedLayout && compactMask)
    {
        readCompactMask();
    }
    else if (stream->readBool())
    {
        // The flags as a bool list: its count, then one bool per entry.
        const int32_t count = stream->readCount(stream->minBoolBits());
        changeFlags.assign(deltaMessageAt(count), 0);
        mark(HoldsLists, true);
        for (uint8_t& flag : changeFlags)
            flag = stream->readBool() ? 1 : 0;
    }
    else
    {
        noneChanged = true;
    }
}

void DeltaMessage::readCompactMask()
{
    // The first bit covers every entry: clear, nothing changed and no flags are needed.
    if (!stream->readBool())
    {
        noneChanged = true;
        return;
    }
    const int32_t count = reference ? reference->entryCount() : 0;
    changeFlags.assign(deltaMessageAt(count), 0);
    mark(HoldsLists, true);
    if (count <= 0)
    {
        markCorrupt(); // a set bit for an empty range: no writer makes that
        return;
    }
    if (count == 1)
    {
        changeFlags[0] = 1;
        return;
    }
    const int32_t mid = (count - 1) / 2;
    readMaskRange(0, mid);
    readMaskRange(mid + 1, count - 1);
}

void DeltaMessage::readMaskRange(int32_t first, int32_t last)
{
    if (!stream || !stream->readBool())
        return;
    if (first < 0 || last < first || deltaMessageAt(last) >= changeFlags.size())
    {
        markCorrupt(); // a set bit for an empty range: no writer makes that
        return;
    }
    if (first == last)
    {
        changeFlags[deltaMessageAt(first)] = 1;
        return;
    }
    const int32_t mid = first + (last - first) / 2;
    readMaskRange(first, mid);
    readMaskRange(mid + 1, last);
}

// ---- change flags ----

// Worked out while compiling: no guard to test on every use.
constinit const delta_detail::SubtreeTable delta_detail::subtreeTable{};
constinit const delta_detail::SingleChangeTable delta_detail::singleChangeTable{};

template <typename Value>
bool DeltaMessage::valueRunDiffers(const std::vector<Value>& own, const std::vector<Value>& source,
                                   std::size_t sourceSize, const DeltaEntry& mine, const DeltaEntry* theirs) const
{
    if (!theirs)
        return mine.count > 0;
    if (mine.count != theirs->count || deltaMessageAt(theirs->valueIndex) + deltaMessageAt(theirs->count) > sourceSize)
        return true;
    return !std::equal(own.begin() + mine.valueIndex, own.begin() + mine.valueIndex + mine.count,
                       source.begin() + theirs->valueIndex);
}

bool DeltaMessage::entryDiffers(const DeltaEntry& mine, const DeltaEntry* theirs)
{
    // A reference entry of another kind means the layouts part here; send the value.
    if (theirs && theirs->kind != mine.kind)
        return true;
    switch (mine.kind)
    {
    case DeltaEntryKind::Int:
        return theirs ? mine.scalar.i != theirs->scalar.i : mine.scalar.i != 0;
    case DeltaEntryKind::Float:
        return !(mine.scalar.f == (theirs ? theirs->scalar.f : 0.0f));
    case DeltaEntryKind::Double:
        return !(mine.scalar.d == (theirs ? theirs->scalar.d : 0.0));
    case DeltaEntryKind::Bool:
        return theirs ? mine.scalar.b != theirs->scalar.b : mine.scalar.b;
    case DeltaEntryKind::String:
    {
        const std::string& own = stringValues[deltaMessageAt(mine.valueIndex)];
        if (!theirs)
            return !own.empty();
        const std::size_t ti = deltaMessageAt(theirs->valueIndex);
        return ti >= reference->stringCount || own != reference->stringValues[ti];
    }
    case DeltaEntryKind::StringList:
        return valueRunDiffers(stringValues, theirs ? reference->stringValues : stringValues,
                               theirs ? reference->stringCount : 0, mine, theirs);
    case DeltaEntryKind::IntList:
        return valueRunDiffers(intValues, theirs ? reference->intValues : intValues,
                               theirs ? reference->intValues.size() : 0, mine, theirs);
    case DeltaEntryKind::BoolList:
    {
        const std::vector<bool>& own = boolLists[deltaMessageAt(mine.valueIndex)];
        if (!theirs)
            return !own.empty();
        const std::size_t ti = deltaMessageAt(theirs->valueIndex);
        return ti >= reference->boolListCount || own != reference->boolLists[ti];
    }
    case DeltaEntryKind::Nested:
    {
        if (!theirs)
            return mine.present;
        if (mine.present != theirs->present)
            return true;
        if (!mine.present)
            return false;
        DeltaMessage* nested = children[deltaMessageAt(mine.valueIndex)].get();
        nested->computeChanges();
        return nested->countChanged() > 0;
    }
    case DeltaEntryKind::Element:
    {
        DeltaMessage* element = children[deltaMessageAt(mine.valueIndex)].get();
        if (theirs)
        {
            if (mine.count != theirs->count)
                return true;
            element->setReference(reference->child(theirs->valueIndex));
        }
        else if (mine.count != 0)
        {
            return true;
        }
        // Without a reference an element numbered 0 still goes out when it holds any value:
        // otherwise the reader would see only defaults for it.
        element->computeChanges();
        return element->countChanged() > 0;
    }
    case DeltaEntryKind::None: // never recorded
        break;
    }
    return true;
}

void DeltaMessage::settleFlag(std::size_t place)
{
    DeltaEntry& mine = entries.edit(place);
    const bool wasChanged = mine.changed;
    // Settled from the entry as recorded, whatever an earlier settlement left.
    mine.changedInSequence = -1;
    if (reference && place >= referenceCount)
    {
        mine.changed = true;
        mine.changedInSequence = messageSequence;
    }
    else
    {
        const DeltaEntry* theirs = reference ? &referenceEntries[place] : nullptr;
        const bool changed = entryDiffers(mine, theirs);
        mine.changed = changed;
        if (mine.reliable)
        {
            if (changed)
            {
                mine.changedInSequence = messageSequence;
            }
            else if (theirs)
            {
                // Sent again until the peer has acknowledged the datagram that carried the change.
                mine.changedInSequence = theirs->changedInSequence;
                mine.changed = mine.changedInSequence > acknowledgedSequence;
            }
        }
    }
    if (mine.changed != wasChanged)
    {
        changedCount += mine.changed ? 1 : -1;
        if (place < 64)
            changedBits ^= uint64_t{1} << place;
    }
}

void DeltaMessage::computeChangesNow()
{
    if (has(LinkPending))
        linkReference();
    if (!has(FlagsCurrent))
    {
        // The reference or the sequences changed after recording: settle every flag again.
        for (std::size_t i = 0; i < entries.size(); ++i)
            settleFlag(i);
        changedCount = 0;
        changedBits = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].changed)
                noteChanged(i);
        for (int32_t k = 0; k < childrenUsed; ++k)
            children[deltaMessageAt(k)]->mark(SettledInParent, true);
        unsettledChildren = 0;
        mark(FlagsCurrent, true);
    }
    else if (unsettledChildren > 0)
    {
        // Children still open, or compared with another element than at their opening.
        for (int32_t k = 0; k < childrenUsed; ++k)
        {
            DeltaMessage& c = *children[deltaMessageAt(k)];
            if (c.has(SettledInParent))
                continue;
            settleFlag(deltaMessageAt(c.placeInParent));
            c.mark(SettledInParent, true);
        }
        unsettledChildren = 0;
    }
    computedFlags = entries.size();
    mark(FlagsComputed, true);
}

int32_t DeltaMessage::countChanged() const
{
    treeForm();
    if (noneChanged)
        return 0;
    if (!changeFlags.empty())
        return static_cast<int32_t>(std::count(changeFlags.begin(), changeFlags.end(), uint8_t{1}));
    if (!has(FlagsComputed))
        return 0;
    if (computedFlags == entries.size())
        return changedCount;
    int32_t count = 0;
    for (std::size_t i = 0; i < computedFlags; ++i)
        count += entries[i].changed ? 1 : 0;
    return count;
}

bool DeltaMessage::isCopyOfReference() const
{
    if (!reference)
        return false;
    if (flat)
        return !has(Reading) && flatDepth == 0 && flatAligned() && changedCount == 0;
    return has(Reading) && noneChanged && hasShapeOf(*reference);
}

bool DeltaMessage::hasShapeOf(const DeltaMessage& other) const
{
    if (entryCount() != other.entryCount() || childCount() != other.childCount())
        return false;
    for (int32_t k = 0; k < childrenUsed; ++k)
    {
        const DeltaMessage* theirs = other.child(k);
        if (!theirs || !children[deltaMessageAt(k)]->hasShapeOf(*theirs))
            return false;
    }
    return true;
}

bool DeltaMessage::isChanged(int32_t index) const
{
    treeForm();
    if (noneChanged || index < 0)
        return false;
    return flagAt(deltaMessageAt(index));
}

// Bits of a mask on their way to the stream. A bit-packed stream takes them 32 at a time, which
// writes the same bits as one bool each; a stream in the word form takes one bool word per bit.
class DeltaMessage::MaskBits
{
public:
    explicit MaskBits(BitStream& stream) : stream(stream), packed(stream.isBitPacked() && !stream.isRecordingMessage())
    {
    }
    void put(bool bit)
    {
        if (!packed)
        {
            stream.writeBool(bit);
            return;
        }
        word |= static_cast<uint32_t>(bit) << count;
        if (++count == 32)
            flush();
    }
    // count (0..64) bits, the first in the lowest bit.
    void putBits(uint64_t bits, int32_t bitCount)
    {
        if (packed && count == 0)
        {
            for (; bitCount >= 32; bitCount -= 32, bits >>= 32)
                stream.writeBits(static_cast<uint32_t>(bits), 32);
            if (bitCount > 0)
                stream.writeBits(static_cast<uint32_t>(bits), bitCount);
            return;
        }
        for (int32_t k = 0; k < bitCount; ++k)
            put(((bits >> k) & 1) != 0);
    }
    void flush()
    {
        if (count > 0)
            stream.writeBits(word, count);
        word = 0;
        count = 0;
    }

private:
    BitStream& stream;
    const bool packed;
    uint32_t word = 0;
    int32_t count = 0;
};

void DeltaMessage::fillFlagBits()
{
    const std::size_t flags = flagCount();
    flagBits.assign((flags + 63) / 64, 0);
    for (std::size_t i = 0; i < flags; ++i)
        if (flagAt(i))
            flagBits[i >> 6] |= uint64_t{1} << (i & 63);
}

bool DeltaMessage::anyFlagIn(int32_t first, int32_t last) const
{
    first = std::max(first, 0);
    last = std::min(last, static_cast<int32_t>(flagCount()) - 1);
    if (first > last)
        return false;
    const std::size_t from = deltaMessageAt(first);
    const std::size_t to = deltaMessageAt(last);
    for (std::size_t word = from >> 6; word <= to >> 6; ++word)
    {
        uint64_t bits = flagBits[word];
        if (word == from >> 6)
            bits &= ~uint64_t{0} << (from & 63);
        if (word == to >> 6 && (to & 63) != 63)
            bits &= (uint64_t{1} << ((to & 63) + 1)) - 1;
        if (bits != 0)
            return true;
    }
    return false;
}

void DeltaMessage::putMaskRange(int32_t first, int32_t last, MaskBits& out) const
{
    if (!anyFlagIn(first, last))
    {
        out.put(false);
        return;
    }
    out.put(true);
    if (first == last)
        return;
    const int32_t mid = first + (last - first) / 2;
    putMaskRange(first, mid, out);
    putMaskRange(mid + 1, last, out);
}

void DeltaMessage::writeChangeMask()
{
    treeForm();
    if (has(LinkPending))
        linkReference();
    if (!stream)
        return;
    if (reference && fixedLayout && compactMask)
    {
        if (entryCount() != reference->entryCount())
            logPrint(LogDeveloper, "Delta message of %d entries written against a reference of %d with a compact mask\n",
                     entryCount(), reference->entryCount());
        if (changeFlags.empty() && computedFlags == entries.size() && changedCount == 0)
        {
            // What the range tree writes when no flag is set: one false bit.
            stream->writeBool(false);
            return;
        }
        if (flagsInWord() && entries.size() <= 2 * tabledWidth && stream->isBitPacked() &&
            !stream->isRecordingMessage())
        {
            writeSmallMask();
            return;
        }
        writeMaskRange(0, entryCount() - 1);
        return;
    }
    writeFlagList();
}

void DeltaMessage::writeFlagList()
{
    if (countChanged() > 0)
    {
        stream->writeBool(true);
        std::vector<bool> flags(flagCount());
        for (std::size_t i = 0; i < flags.size(); ++i)
            flags[i] = flagAt(i);
        stream->writeBoolList(flags);
    }
    else
    {
        stream->writeBool(false);
    }
}

namespace
{
const SubtreeTable& subtreeTable()
{
    return delta_detail::subtreeTable;
}

// The bits of one word's range tree, at most 2 x 64 - 1.
struct WordTreeBits
{
    unsigned __int128 bits = 0;
    int32_t count = 0;
    void put(uint64_t value, int32_t width)
    {
        bits |= static_cast<unsigned __int128>(value) << count;
        count += width;
    }
};

void layWordRange(const SubtreeTable& table, uint64_t flags, int32_t from, int32_t to, WordTreeBits& out)
{
    const int32_t width = to - from + 1;
    if (width <= tabledWidth)
    {
        const SubtreeBits subtree = table.at(width, static_cast<uint32_t>(flags >> from) & ((1u << width) - 1u));
        out.put(subtree.bits, subtree.count);
        return;
    }
    const uint64_t places = (width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1) << from;
    const bool any = (flags & places) != 0;
    out.put(any ? 1u : 0u, 1);
    if (!any)
        return;
    const int32_t mid = from + (to - from) / 2;
    layWordRange(table, flags, from, mid, out);
    layWordRange(table, flags, mid + 1, to, out);
}
}

// The range tree over 0..last of flags that fit one word (last at most 63): the same bits as over
// the flag list, a mask test per wide range and one look-up per narrow subtree.
void DeltaMessage::putWordRange(uint64_t flags, int32_t last, MaskBits& out)
{
    const SubtreeTable& table = subtreeTable();
    if (last < 2 * tabledWidth)
    {
        const SmallTreeBits tree = smallTree(table, static_cast<uint32_t>(flags), last + 1);
        out.putBits(tree.bits, tree.count);
        return;
    }
    WordTreeBits tree;
    layWordRange(table, flags, 0, last, tree);
    out.putBits(static_cast<uint64_t>(tree.bits), std::min(tree.count, 64));
    if (tree.count > 64)
        out.putBits(static_cast<uint64_t>(tree.bits >> 64), tree.count - 64);
}

void DeltaMessage::writeMaskRange(int32_t first, int32_t last)
{
    treeForm();
    if (!stream)
        return;
    MaskBits out(*stream);
    const std::size_t flags = flagCount();
    if (first == 0 && last >= 0 && last < 64 && flags <= 64)
    {
        uint64_t word = 0;
        if (flagsInWord())
            word = changedBits;
        else if (changeFlags.empty())
            for (std::size_t i = 0; i < flags; ++i)
                word |= static_cast<uint64_t>(entries[i].changed) << i;
        else
            for (std::size_t i = 0; i < flags; ++i)
                word |= static_cast<uint64_t>(changeFlags[i] != 0) << i;
        putWordRange(word, last, out);
    }
    else
    {
        fillFlagBits();
        putMaskRange(first, last, out);
    }
    out.flush();
}

void DeltaMessage::writeEntriesInFull()
{
    if (!stream)
        return;
    if (has(LinkPending))
        linkReference();
    SuspendMessage suspend(stream);
    computeChanges();
    if (flagsInWord() && reference && fixedLayout && compactMask && entries.size() == reference->entries.size())
    {
        // Against a reference of its layout (the common case) the mask is what writeChangeMask
        // writes: one false bit for an unchanged message; for a small one on a bit-packed stream,
        // its range tree in one write.
        if (changedCount == 0)
        {
            stream->writeBool(false);
            return;
        }
        if (entries.size() <= 2 * tabledWidth && stream->isBitPacked())
        {
            writeSmallMask();
            writeChangedWord();
            return;
        }
    }
    writeChangeMask();
    if (noneChanged || (changeFlags.empty() && computedFlags == entries.size() && changedCount == 0))
        return;
    writeChangedEntries();
}

void DeltaMessage::writeChangedEntries()
{
    if (flagsInWord())
    {
        writeChangedWord();
        return;
    }
    const std::size_t flags = std::min(flagCount(), entries.size());
    if (changeFlags.empty())
    {
        // The writer's own flags, in its entries.
        for (std::size_t i = 0; i < flags; ++i)
            if (entries[i].changed)
                writeEntry(static_cast<int32_t>(i));
        return;
    }
    for (std::size_t i = 0; i < flags; ++i)
        if (changeFlags[i] != 0)
            writeEntry(static_cast<int32_t>(i));
}

void DeltaMessage::writeEntry(int32_t index)
{
    treeForm();
    if (!stream || index < 0 || index >= entryCount())
        return;
    SuspendMessage suspend(stream);
    const DeltaEntry& entry = entries[deltaMessageAt(index)];
    if (writeScalarEntry(*stream, entry))
        return;
    const std::size_t vi = deltaMessageAt(entry.valueIndex);
    switch (entry.kind)
    {
    case DeltaEntryKind::Int:
    case DeltaEntryKind::Float:
    case DeltaEntryKind::Bool:
        break;
    case DeltaEntryKind::Double:
        stream->writeDouble(entry.scalar.d);
        break;
    case DeltaEntryKind::String:
        stream->writeString(stringValues[vi]);
        break;
    case DeltaEntryKind::StringList:
        stream->writeCount(entry.count);
        for (int32_t k = 0; k < entry.count; ++k)
            stream->writeString(stringValues[vi + deltaMessageAt(k)]);
        break;
    case DeltaEntryKind::IntList:
        stream->writeCount(entry.count);
        for (int32_t k = 0; k < entry.count; ++k)
            stream->writeInt(32, intValues[vi + deltaMessageAt(k)]);
        break;
    case DeltaEntryKind::BoolList:
        stream->writeBoolList(boolLists[vi]);
        break;
    case DeltaEntryKind::Nested:
        stream->writeBool(entry.present);
        if (entry.present)
            children[vi]->writeEntries();
        break;
    case DeltaEntryKind::Element:
        stream->writeInt(32, entry.count);
        children[vi]->writeEntries();
        break;
    case DeltaEntryKind::None: // never recorded
        break;
    }
}

// ---- emptying ----

void DeltaMessage::noteResent(DeltaEntry& mine)
{
    mine.changed = true;
    noteChanged(entries.size());
}

inline void DeltaMessage::commitKeepingFlatEnds()
{
    if (entries.commitMoves()) [[unlikely]]
        commitMovingFlatEnds();
    else
        entries.commitInRoom();
}

void DeltaMessage::commitMovingFlatEnds()
{
    const std::uintptr_t oldStore = reinterpret_cast<std::uintptr_t>(entries.data());
    entries.commit();
    moveFlatEnds(oldStore);
}

void DeltaMessage::moveFlatEnds(std::uintptr_t oldStore)
{
    if (!flat)
        return;
    const std::uintptr_t newStore = reinterpret_cast<std::uintptr_t>(entries.data());
    for (int32_t depth = 1; depth <= flatDepth; ++depth)
        if (flatSettledEnds[depth] != unsettledEnd)
            flatSettledEnds[depth] = flatSettledEnds[depth] - oldStore + newStore;
}

void DeltaMessage::appendSent(const DeltaEntry& entry)
{
    const std::size_t place = entries.size();
    // A value where the reference has a child: the layouts part (flatAligned).
    if (flat && entries.nextIsCompared() && isChildKind(entries.comparedWithNext().kind))
        flatMisaligned = true;
    entries.next() = entry;
    noteChanged(place);
    commitKeepingFlatEnds();
}

void DeltaMessage::clearRecording()
{
    if (has(HoldsLists))
    {
        changeFlags.clear();
        intValues.clear();
    }
    clearFlatRecording();
    entries.restamp();
    flat = false;
    flatDepth = notFlatDepth;
    referenceTexts = nullptr;
    referenceTextCount = 0;
    reference = nullptr;
    linkEntries(nullptr, 0);
    active = this;
    if (!parent)
        innermostChanged();
    parent = nullptr;
    boolListCount = 0;
    computedFlags = 0;
    childrenUsed = 0;
    unsettledChildren = 0;
    noneChanged = false;
}

void DeltaMessage::clearForReuse()
{
    clearRecording();
}

void DeltaMessage::reset()
{
    clearForReuse();
    releaseChildren();
}

void DeltaMessage::resetAsNew()
{
    clearForReuse();
    stream = nullptr;
    storeKind = 0;
    storeId = 0;
    messageSequence = -1;
    acknowledgedSequence = -1;
    compactMask = true;
}

// ---- flat recording ----

void DeltaMessage::beginFlat()
{
    flat = true;
    flatDepth = 0;
    // The reference's own entries are linked already (restartForWriting).
    if (!reference)
    {
        referenceTexts = nullptr;
        referenceTextCount = 0;
        return;
    }
    if (reference->flat)
    {
        beginFlatOnFlat(*reference);
        return;
    }
    if (!referenceLayout)
        referenceLayout = std::make_unique<FlatLayout>();
    FlatLayout& layout = *referenceLayout;
    if (!layoutHolds(layout, *reference))
    {
        layout.root = nullptr;
        layout.textCount = 0;
        layout.messages.clear();
        layout.sealed = true;
        layout.entries.resizeForOverwrite(treeEntryCount(*reference));
        layout.entries.resizeForOverwrite(layOutFlat(*reference, layout, 0));
        layout.root = reference;
    }
    beginFlatOnLayout(layout);
}

std::size_t DeltaMessage::treeEntryCount(const DeltaMessage& message)
{
    std::size_t count = message.entries.size();
    for (int32_t child = 0; child < message.childrenUsed; ++child)
        count += treeEntryCount(*message.children[deltaMessageAt(child)]);
    return count;
}

bool DeltaMessage::layoutHolds(const FlatLayout& layout, const DeltaMessage& reference)
{
    // In the order laid out, parents first: a message is looked at only after its parent held.
    // Sealed, the root vouches for the rest.
    if (layout.root != &reference || !layout.messages.front().holds())
        return false;
    return layout.sealed || childrenHold(layout);
}

bool DeltaMessage::childrenHold(const FlatLayout& layout)
{
    for (std::size_t k = 1; k < layout.messages.size(); ++k)
        if (!layout.messages[k].holds())
            return false;
    return true;
}

std::size_t DeltaMessage::layOutFlat(const DeltaMessage& message, FlatLayout& layout, std::size_t place)
{
    const DeltaEntry* const own = message.entries.data();
    const std::size_t count = message.entries.size();
    layout.messages.push_back(
        LaidOutMessage{&message, message.entries.getStamp(), count, message.stringCount, message.childrenUsed});
    layout.sealed = layout.sealed && message.keepsSeal(place == 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The kind is read from the message's entry: the copy's was only just stored.
        const DeltaEntryKind kind = own[i].kind;
        DeltaEntry& copy = layout.entries.edit(place);
        copy = own[i];
        if (kind == DeltaEntryKind::String)
        {
            // The layout's texts, in order; kept strings are overwritten in place. (An index
            // beyond the message's texts names none: the value compares as changed.)
            if (copy.valueIndex < 0 || deltaMessageAt(copy.valueIndex) >= message.stringCount)
            {
                copy.valueIndex = -1;
                ++place;
                continue;
            }
            const std::string& text = message.stringValues[deltaMessageAt(copy.valueIndex)];
            if (layout.textCount < layout.texts.size())
                layout.texts[layout.textCount] = text;
            else
                layout.texts.push_back(text);
            copy.valueIndex = static_cast<int32_t>(layout.textCount++);
        }
        else if (isChildKind(kind))
        {
            const int32_t child = copy.valueIndex;
            const std::size_t runStart = place + 1;
            place = child >= 0 && child < message.childrenUsed
                        ? layOutFlat(*message.children[deltaMessageAt(child)], layout, runStart)
                        : runStart;
            layout.entries.edit(runStart - 1).bits = static_cast<int32_t>(place - runStart);
            continue;
        }
        ++place;
    }
    return place;
}

void DeltaMessage::flatOpenUnsettled(DeltaEntryKind kind, bool present, int32_t number,
                                     DeltaMessage* fallbackReference)
{
    if (!flat)
    {
        innermost()->openChildMessage(kind, present, number, true, fallbackReference, false);
        return;
    }
    const bool element = kind == DeltaEntryKind::Element;
    const int32_t depth = flatDepth;
    const std::size_t place = entries.size();
    const std::uintptr_t at = entries.comparedAt();
    bool settled = false;
    int32_t settledRun = 0;
    int32_t settledIn = -1;
    if (entries.nextIsCompared())
    {
        // The same child as the reference's entry here, or the layouts part.
        const DeltaEntry& theirs = entries.comparedWithNext();
        if (depth >= flatDepthLimit || theirs.kind != kind || theirs.present != present ||
            theirs.count != (element ? number : 0) ||
            !(element || present || !fallbackReference))
        {
            flatOpenApart(kind, present, number, fallbackReference);
            return;
        }
        if ((element || present) && theirs.changedInSequence <= acknowledgedSequence)
        {
            settled = true;
            settledRun = theirs.bits;
            settledIn = theirs.changedInSequence;
        }
    }
    else if (reference || depth >= flatDepthLimit || !(element || !fallbackReference))
    {
        // Beyond the reference's entries the layouts part; without a reference the child is
        // compared with the defaults, unless with a fallback (which the tree form compares with).
        flatOpenApart(kind, present, number, fallbackReference);
        return;
    }
    entries.next() = makeEntry(kind, false, true, false, settledRun, 0, element ? number : 0, settledIn,
                               DeltaEntry::Scalar{}, !element && present);
    commitKeepingFlatEnds();
    // The own slot after the run, once the entry is in (the storage may have moved).
    const std::uintptr_t settledEnd =
        settled ? entries.nextAt() + sizeof(DeltaEntry) * deltaMessageAt(settledRun) : unsettledEnd;
    pushFlatFrame(static_cast<uint32_t>(depth), at, settledEnd, settledRun);
    flatChangedAtOpen[depth] = changedCount;
    if (fallbackReference)
        flatFallbacks.emplace_back(static_cast<int32_t>(place), fallbackReference);
}

void DeltaMessage::flatCloseUnsettled()
{
    if (!flat)
    {
        treeFormEndChild();
        return;
    }
    if (flatDepth == 0)
        return; // none open
    const std::size_t place = entries.placeAt(flatOpenPlaces[flatDepth]);
    DeltaEntry& mine = entries.edit(place);
    const int32_t run = static_cast<int32_t>(entries.size() - place - 1);
    const bool element = mine.kind == DeltaEntryKind::Element;
    // An absent message's values are compared with the fallback or the defaults in the tree form,
    // and a run of another length than the reference's parts the layouts.
    if ((!element && !mine.present && run != 0) || (reference && referenceEntries[place].bits != run))
    {
        flatCloseApart();
        return;
    }
    mine.bits = run;
    // The child's flags are set where its entries are: it changed when any was set since it opened.
    const bool childChanged = changedCount != flatChangedAtOpen[flatDepth - 1];
    bool changed;
    int32_t changedIn = -1;
    if (reference)
    {
        changed = (element || mine.present) && childChanged;
        // Sent again until the peer has acknowledged the datagram that carried the change.
        changedIn = changed ? messageSequence : referenceEntries[place].changedInSequence;
        changed = changed || changedIn > acknowledgedSequence;
    }
    else
    {
        changed = element ? mine.count != 0 || childChanged : mine.present;
        if (changed)
            changedIn = messageSequence;
    }
    mine.changed = changed;
    mine.changedInSequence = changedIn;
    --flatDepth;
    if (changed)
    {
        noteChanged(place);
        if (flatDepth == 0)
            flatRootChildChanged = true;
    }
    if (flatDepth == 0)
        flatSkippedRuns[0] += run;
}

void DeltaMessage::noteChangeInChildren()
{
    // Innermost first, up to an unsettled child (its closing settles its entry, and a change
    // there marks those around it then) or one marked before (and those around it with it).
    for (int32_t depth = flatDepth - 1; depth >= 0; --depth)
    {
        const std::size_t place = entries.placeAt(flatOpenPlaces[depth + 1]);
        if (flatSettledEnds[depth + 1] == unsettledEnd || entries[place].changed)
            return;
        // As flatCloseUnsettled settles a present or element child whose reference's change was
        // acknowledged (what settles an entry at its opening): changed in this datagram.
        DeltaEntry& mine = entries.edit(place);
        mine.changed = true;
        mine.changedInSequence = messageSequence;
        ++changedCount;
        if (depth == 0)
        {
            // Its run is in the root's skipped runs already (settled).
            noteRootChange(place, place - static_cast<std::size_t>(flatSkippedRuns[0] - mine.bits));
            flatRootChildChanged = true;
        }
    }
}

void DeltaMessage::relinkWithChildrenOpen(const DeltaMessage* message)
{
    std::size_t places[flatDepthLimit + 1];
    for (int32_t depth = 1; depth <= flatDepth; ++depth)
        places[depth] = entries.placeAt(flatOpenPlaces[depth]);
    // Making room for the entries linked may move the own storage, and the settled ends with it.
    const std::uintptr_t oldStore = reinterpret_cast<std::uintptr_t>(entries.data());
    linkEntries(message);
    moveFlatEnds(oldStore);
    for (int32_t depth = 1; depth <= flatDepth; ++depth)
        flatOpenPlaces[depth] = entries.comparedAtPlace(places[depth]);
}

void DeltaMessage::flatOpenApart(DeltaEntryKind kind, bool present, int32_t number, DeltaMessage* fallbackReference)
{
    unflatten();
    innermost()->openChildMessage(kind, present, number, true, fallbackReference, false);
}

void DeltaMessage::flatCloseApart()
{
    unflatten();
    endChild();
}

void DeltaMessage::unflatten()
{
    if (!flat)
        return;
    if (flatDepth == 0 && has(FlagsComputed) && flatAligned())
        unflattenWritten();
    else
        replayInTreeForm();
}

void DeltaMessage::replayInTreeForm()
{
    DeltaMessage* const kept = reference;
    if (kept && kept->flat)
        kept->unflatten();
    const bool written = has(FlagsComputed);
    const int32_t openDepth = flatDepth;
    std::size_t open[flatDepthLimit]; // the places of the open children's entries, outermost first
    for (int32_t depth = 0; depth < openDepth; ++depth)
        open[depth] = entries.placeAt(flatOpenPlaces[depth + 1]);
    const TakenRecording taken = takeFlatRecording();
    const DeltaEntryList& recorded = taken.entries;
    const std::vector<std::string>& texts = taken.texts;
    const std::vector<std::pair<int32_t, DeltaMessage*>>& fallbacks = taken.fallbacks;
    std::size_t nextFallback = 0;

    // Recorded again in the tree form, against the same reference and sequences.
    linkEntries(kept);
    std::size_t ends[flatDepthLimit];
    int32_t endCount = 0;
    int32_t nextOpen = 0;
    const std::size_t total = recorded.size();
    for (std::size_t i = 0; i < total; ++i)
    {
        for (; endCount > 0 && ends[endCount - 1] == i; --endCount)
            endChild();
        const DeltaEntry& e = recorded[i];
        switch (e.kind)
        {
        case DeltaEntryKind::Int:
            addInt(e.scalar.i, e.bits, e.isSigned, e.reliable);
            break;
        case DeltaEntryKind::Float:
            addFloat(e.scalar.f, e.reliable);
            break;
        case DeltaEntryKind::Double:
            addDouble(e.scalar.d);
            break;
        case DeltaEntryKind::Bool:
            addBool(e.scalar.b, e.reliable);
            break;
        case DeltaEntryKind::String:
            addString(texts[deltaMessageAt(e.valueIndex)], e.reliable);
            break;
        case DeltaEntryKind::Nested:
        {
            DeltaMessage* fallback = nullptr;
            if (nextFallback < fallbacks.size() && fallbacks[nextFallback].first == static_cast<int32_t>(i))
                fallback = fallbacks[nextFallback++].second;
            beginChild(e.present, fallback);
            break;
        }
        case DeltaEntryKind::Element:
            beginElement(e.count);
            break;
        default: // lists are recorded in the tree form only
            break;
        }
        if (!isChildKind(e.kind))
            continue;
        if (nextOpen < openDepth && open[nextOpen] == i)
            ++nextOpen; // still open: its run goes on past the recording so far
        else
            ends[endCount++] = i + 1 + deltaMessageAt(e.bits);
    }
    for (; endCount > 0 && ends[endCount - 1] == total; --endCount)
        endChild();
    if (written)
        computeChanges();
}

DeltaMessage::TakenRecording DeltaMessage::takeFlatRecording()
{
    TakenRecording taken;
    std::swap(taken.entries, entries);
    taken.texts.assign(stringValues.begin(), stringValues.begin() + static_cast<std::ptrdiff_t>(stringCount));
    std::swap(taken.fallbacks, flatFallbacks);
    DeltaMessage* const kept = reference;
    clearRecording();
    reference = kept;
    return taken;
}

void DeltaMessage::unflattenWritten()
{
    const uint8_t keptState = state;
    const TakenRecording taken = takeFlatRecording();
    // The reference stays named but is not reached here.
    rebuildTree(taken.entries.data(), 0, taken.entries.size(), taken.texts);
    state = static_cast<uint8_t>(keptState | (reference ? LinkPending : 0));
    computedFlags = entries.size();
}

void DeltaMessage::linkReference()
{
    mark(LinkPending, false);
    if (parent)
    {
        // As openChildMessage found it: an element's reference is the reference's child of its
        // number, a nested message's that child when the reference's entry at its place is a
        // present one (a rebuilt message compared with no fallback).
        if (parent->has(LinkPending))
            parent->linkReference();
        DeltaMessage* theirs = parent->reference;
        reference = nullptr;
        if (theirs)
        {
            theirs->unflatten();
            const DeltaEntry& mine = parent->entries[deltaMessageAt(placeInParent)];
            const std::size_t place = deltaMessageAt(placeInParent);
            if (mine.kind == DeltaEntryKind::Element ||
                (place < theirs->entries.size() && theirs->entries[place].present))
                reference = theirs->child(mine.valueIndex);
        }
    }
    else if (reference)
        reference->unflatten();
    linkEntries(reference);
}

void DeltaMessage::rebuildTree(const DeltaEntry* flatEntries, std::size_t first, std::size_t end,
                               const std::vector<std::string>& texts)
{
    for (std::size_t i = first; i < end;)
    {
        const DeltaEntry& e = flatEntries[i];
        const std::size_t place = entries.size();
        DeltaEntry copy = e;
        std::size_t next = i + 1;
        if (e.kind == DeltaEntryKind::String)
        {
            copy.valueIndex = static_cast<int32_t>(stringCount);
            storeString(texts[deltaMessageAt(e.valueIndex)]);
        }
        else if (isChildKind(e.kind))
        {
            const int32_t childIndex = childrenUsed;
            DeltaMessage* message =
                childIndex < childObjects ? children[deltaMessageAt(childIndex)].get() : takeChildObject();
            message->beginAsChild(this, static_cast<int32_t>(place), e.kind == DeltaEntryKind::Nested, false, nullptr);
            childrenUsed = childIndex + 1;
            next = i + 1 + deltaMessageAt(e.bits);
            message->rebuildTree(flatEntries, i + 1, next, texts);
            message->computedFlags = message->entries.size();
            message->mark(SettledInParent | FlagsComputed | Provisional | LinkPending, true);
            copy.valueIndex = childIndex;
            copy.bits = 0;
        }
        entries.append() = copy;
        if (copy.changed)
            noteChanged(place);
        i = next;
    }
}

void DeltaMessage::writeFlat()
{
    if (!stream)
        return;
    if (flatDepth != 0 || !flatAligned() || stream->isRecordingMessage())
    {
        unflatten();
        writeEntries();
        return;
    }
    // Aligned with the reference throughout (tested above): the layouts agree. The bit-packed
    // common cases went out inline in writeEntries; the walk writes the same bits for the rest.
    state = static_cast<uint8_t>((state & ~Provisional) | FlagsComputed);
    writeFlatRun(0, entries.size(), reference && compactMask);
}

namespace
{
// The range tree over the flags first..last of a flag list of more than 64, as putMaskRange lays it.
bool anyFlagBit(const std::vector<uint64_t>& bits, int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        if ((bits[deltaMessageAt(i) >> 6] >> (i & 63)) & 1)
            return true;
    return false;
}
}

void DeltaMessage::writeFlatRun(std::size_t first, std::size_t end, bool compact)
{
    // The message's own entries: its run without its children's runs.
    auto step = [this](std::size_t i) { return isChildKind(entries[i].kind) ? i + 1 + deltaMessageAt(entries[i].bits) : i + 1; };
    int32_t own = 0;
    int32_t changed = 0;
    for (std::size_t i = first; i < end; i = step(i))
    {
        changed += entries[i].changed ? 1 : 0;
        ++own;
    }
    if (changed == 0)
    {
        stream->writeBool(false);
        return;
    }
    if (compact)
    {
        MaskBits out(*stream);
        if (own <= 64)
        {
            uint64_t word = 0;
            int32_t k = 0;
            for (std::size_t i = first; i < end; i = step(i), ++k)
                word |= static_cast<uint64_t>(entries[i].changed) << k;
            putWordRange(word, own - 1, out);
        }
        else
        {
            std::vector<uint64_t> bits(deltaMessageAt(own + 63) / 64, 0);
            int32_t k = 0;
            for (std::size_t i = first; i < end; i = step(i), ++k)
                if (entries[i].changed)
                    bits[deltaMessageAt(k) >> 6] |= uint64_t{1} << (k & 63);
            // A range's bit, then its halves' when it is set.
            auto lay = [&](auto& self, int32_t from, int32_t to) -> void {
                const bool any = anyFlagBit(bits, from, to);
                out.put(any);
                if (!any || from == to)
                    return;
                const int32_t mid = from + (to - from) / 2;
                self(self, from, mid);
                self(self, mid + 1, to);
            };
            lay(lay, 0, own - 1);
        }
        out.flush();
    }
    else
    {
        stream->writeBool(true);
        std::vector<bool> flags;
        flags.reserve(deltaMessageAt(own));
        for (std::size_t i = first; i < end; i = step(i))
            flags.push_back(entries[i].changed);
        stream->writeBoolList(flags);
    }
    for (std::size_t i = first; i < end; i = step(i))
        if (entries[i].changed)
            writeFlatEntry(i);
}

void DeltaMessage::writeFlatEntry(std::size_t place)
{
    const DeltaEntry& entry = entries[place];
    if (writeScalarEntry(*stream, entry))
        return;
    switch (entry.kind)
    {
    case DeltaEntryKind::Double:
        stream->writeDouble(entry.scalar.d);
        break;
    case DeltaEntryKind::String:
        stream->writeString(stringValues[deltaMessageAt(entry.valueIndex)]);
        break;
    case DeltaEntryKind::Nested:
        stream->writeBool(entry.present);
        // Compared with the reference's message at this place, or with nothing.
        if (entry.present)
            writeFlatRun(place + 1, place + 1 + deltaMessageAt(entry.bits), reference != nullptr);
        break;
    case DeltaEntryKind::Element:
        // A list element's layout is its own: always the plain mask.
        stream->writeInt(32, entry.count);
        writeFlatRun(place + 1, place + 1 + deltaMessageAt(entry.bits), false);
        break;
    default:
        break;
    }
}
