#include "core/DeltaMessage.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/MessagePool.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lets the message's own reads and writes reach the bytes while the stream is in message mode.
// Nested writes and reads find the stream suspended already and leave it alone.
class SuspendMessage
{
public:
    explicit SuspendMessage(BitStream* stream) : stream(stream && !stream->isMessageSuspended() ? stream : nullptr)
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

std::size_t at(int32_t index)
{
    return static_cast<std::size_t>(index);
}

}

DeltaMessage::DeltaMessage() = default;

DeltaMessage::~DeltaMessage()
{
    if (g_messagePool)
        for (std::unique_ptr<DeltaMessage>& message : children)
            g_messagePool->recycle(std::move(message));
}

DeltaMessage* DeltaMessage::child(int32_t index) const
{
    return index >= 0 && at(index) < children.size() ? children[at(index)].get() : nullptr;
}

void DeltaMessage::setStream(BitStream* newStream)
{
    stream = newStream;
    for (const std::unique_ptr<DeltaMessage>& message : children)
        message->setStream(newStream);
}

void DeltaMessage::markCorrupt()
{
    corrupt = true;
    if (stream)
        stream->markFailed();
}

// ---- recording ----

void DeltaMessage::addString(std::string_view text, bool reliable)
{
    DeltaMessage* m = innermost();
    m->appendEntry(DeltaEntryKind::String, static_cast<int32_t>(m->stringValues.size()), 0, reliable);
    m->stringValues.emplace_back(text);
}

void DeltaMessage::addStringList(const std::vector<std::string>& list)
{
    DeltaMessage* m = innermost();
    DeltaEntry& entry = m->appendEntry(DeltaEntryKind::StringList, static_cast<int32_t>(m->stringValues.size()), 0, false);
    entry.count = static_cast<int32_t>(list.size());
    m->stringValues.insert(m->stringValues.end(), list.begin(), list.end());
}

void DeltaMessage::addIntList(const std::vector<int32_t>& list, bool reliable)
{
    DeltaMessage* m = innermost();
    DeltaEntry& entry = m->appendEntry(DeltaEntryKind::IntList, static_cast<int32_t>(m->intValues.size()), 32, reliable);
    entry.isSigned = true;
    entry.count = static_cast<int32_t>(list.size());
    m->intValues.insert(m->intValues.end(), list.begin(), list.end());
}

void DeltaMessage::addBoolList(const std::vector<bool>& list, bool reliable)
{
    DeltaMessage* m = innermost();
    DeltaEntry& entry = m->appendEntry(DeltaEntryKind::BoolList, static_cast<int32_t>(m->boolLists.size()), 0, reliable);
    entry.count = static_cast<int32_t>(list.size());
    m->boolLists.push_back(list);
}

DeltaMessage* DeltaMessage::openChildMessage(DeltaEntryKind kind, bool present, int32_t number, bool reliable,
                                             DeltaMessage* fallbackReference)
{
    const int32_t place = entryCount();
    const int32_t childIndex = childCount();
    DeltaEntry& entry = appendEntry(kind, childIndex, 0, reliable);
    entry.present = kind == DeltaEntryKind::Nested && present;
    entry.count = kind == DeltaEntryKind::Element ? number : 0;

    std::unique_ptr<DeltaMessage> message = g_messagePool ? g_messagePool->get() : std::make_unique<DeltaMessage>();
    message->setStream(stream);
    message->messageSequence = messageSequence;
    message->acknowledgedSequence = acknowledgedSequence;
    if (kind == DeltaEntryKind::Element)
    {
        message->fixedLayout = false;
        message->reference = reference ? reference->child(childIndex) : nullptr;
    }
    else
    {
        const bool referencePresent = reference && place < reference->entryCount() && reference->entries[at(place)].present;
        DeltaMessage* referenceChild = referencePresent ? reference->child(childIndex) : nullptr;
        message->reference = referenceChild ? referenceChild : fallbackReference;
    }
    DeltaMessage* opened = message.get();
    children.push_back(std::move(message));
    openChild = opened;
    return opened;
}

void DeltaMessage::beginChild(bool present, DeltaMessage* fallbackReference)
{
    innermost()->openChildMessage(DeltaEntryKind::Nested, present, 0, true, fallbackReference);
}

void DeltaMessage::beginElement(int32_t number)
{
    innermost()->openChildMessage(DeltaEntryKind::Element, false, number, true, nullptr);
}

void DeltaMessage::endChild()
{
    if (!openChild)
        return;
    DeltaMessage* parent = this;
    while (parent->openChild->openChild)
        parent = parent->openChild;
    parent->openChild = nullptr;
}

// ---- reading ----

const DeltaEntry* DeltaMessage::referenceEntry(int32_t place, DeltaEntryKind kind)
{
    if (!reference || place >= reference->entryCount())
        return nullptr;
    const DeltaEntry& entry = reference->entries[at(place)];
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

template <typename Value, typename FromStream>
DeltaMessage* DeltaMessage::readValueRun(DeltaEntryKind kind, std::vector<Value> DeltaMessage::*values,
                                         std::vector<Value>& list, FromStream fromStream)
{
    list.clear();
    return readEntry(kind, fromStream, [&](DeltaMessage& m, const DeltaEntry& entry) {
        const std::vector<Value>& source = m.reference->*values;
        if (m.referenceRange(entry, source.size(), entry.count))
            list.assign(source.begin() + entry.valueIndex, source.begin() + entry.valueIndex + entry.count);
    });
}

int32_t DeltaMessage::readInt(int32_t bits, bool isSigned)
{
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
            if (m.referenceRange(entry, m.reference->stringValues.size(), 1))
                value = m.reference->stringValues[at(entry.valueIndex)];
        })
        ->addString(value, false);
    return value;
}

void DeltaMessage::readStringList(std::vector<std::string>& list)
{
    readValueRun(DeltaEntryKind::StringList, &DeltaMessage::stringValues, list, [&](BitStream& s) {
        s.readStringList(list);
    })->addStringList(list);
}

void DeltaMessage::readIntList(std::vector<int32_t>& list)
{
    readValueRun(DeltaEntryKind::IntList, &DeltaMessage::intValues, list, [&](BitStream& s) {
        s.readIntList(list);
    })->addIntList(list, false);
}

void DeltaMessage::readBoolList(std::vector<bool>& list, bool resize)
{
    // The reference keeps each bool list whole, as one value; the caller's list is not cleared.
    readEntry(
        DeltaEntryKind::BoolList, [&](BitStream& s) { s.readBoolList(list, resize); },
        [&](DeltaMessage& m, const DeltaEntry& entry) {
            if (m.referenceRange(entry, m.reference->boolLists.size(), 1))
                list = m.reference->boolLists[at(entry.valueIndex)];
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
    DeltaMessage* opened = m->openChildMessage(DeltaEntryKind::Nested, present, 0, false, fallbackReference);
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
    DeltaMessage* opened = m->openChildMessage(DeltaEntryKind::Element, false, number, false, nullptr);
    if (fromStream)
        opened->readChangeMask();
    else if (opened->reference)
        opened->noneChanged = true;
    return number;
}

void DeltaMessage::readChangeMask()
{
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
        changeFlags.assign(at(count), 0);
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
    changeFlags.assign(reference ? at(reference->entryCount()) : 0, 0);
    readMaskRange(0, static_cast<int32_t>(changeFlags.size()) - 1);
}

void DeltaMessage::readMaskRange(int32_t first, int32_t last)
{
    if (!stream || !stream->readBool())
        return;
    if (first < 0 || last < first || at(last) >= changeFlags.size())
    {
        markCorrupt(); // a set bit for an empty range: no writer makes that
        return;
    }
    if (first == last)
    {
        changeFlags[at(first)] = 1;
        return;
    }
    const int32_t mid = first + (last - first) / 2;
    readMaskRange(first, mid);
    readMaskRange(mid + 1, last);
}

// ---- writing out ----

template <typename Value>
bool DeltaMessage::valueRunDiffers(std::vector<Value> DeltaMessage::*values, const DeltaEntry& mine,
                                   const DeltaEntry* theirs) const
{
    if (!theirs)
        return mine.count > 0;
    const std::vector<Value>& own = this->*values;
    const std::vector<Value>& source = reference->*values;
    if (mine.count != theirs->count || at(theirs->valueIndex) + at(theirs->count) > source.size())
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
        const std::string& own = stringValues[at(mine.valueIndex)];
        if (!theirs)
            return !own.empty();
        const std::size_t ti = at(theirs->valueIndex);
        return ti >= reference->stringValues.size() || own != reference->stringValues[ti];
    }
    case DeltaEntryKind::StringList:
        return valueRunDiffers(&DeltaMessage::stringValues, mine, theirs);
    case DeltaEntryKind::IntList:
        return valueRunDiffers(&DeltaMessage::intValues, mine, theirs);
    case DeltaEntryKind::BoolList:
    {
        const std::vector<bool>& own = boolLists[at(mine.valueIndex)];
        if (!theirs)
            return !own.empty();
        const std::size_t ti = at(theirs->valueIndex);
        return ti >= reference->boolLists.size() || own != reference->boolLists[ti];
    }
    case DeltaEntryKind::Nested:
    {
        if (!theirs)
            return mine.present;
        if (mine.present != theirs->present)
            return true;
        if (!mine.present)
            return false;
        DeltaMessage* nested = children[at(mine.valueIndex)].get();
        nested->computeChanges();
        return nested->countChanged() > 0;
    }
    case DeltaEntryKind::Element:
    {
        DeltaMessage* element = children[at(mine.valueIndex)].get();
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
    }
    return true;
}

void DeltaMessage::computeChanges()
{
    if (!changeFlags.empty())
        return;
    changeFlags.assign(entries.size(), 0);
    const std::size_t referenced = reference ? at(reference->entryCount()) : 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        DeltaEntry& mine = entries[i];
        if (reference && i >= referenced)
        {
            changeFlags[i] = 1;
            mine.changedInSequence = messageSequence;
            continue;
        }
        const DeltaEntry* theirs = reference ? &reference->entries[i] : nullptr;
        // Scalars were compared when they were recorded, unless the reference changed since.
        const bool scalar = mine.kind <= DeltaEntryKind::Bool;
        const bool changed = scalar && scalarsCompared ? mine.differs : entryDiffers(mine, theirs);
        changeFlags[i] = changed ? 1 : 0;
        if (!mine.reliable)
            continue;
        if (changed)
        {
            mine.changedInSequence = messageSequence;
        }
        else if (theirs)
        {
            // Sent again until the peer has acknowledged the datagram that carried the change.
            mine.changedInSequence = theirs->changedInSequence;
            if (mine.changedInSequence > acknowledgedSequence)
                changeFlags[i] = 1;
        }
    }
}

int32_t DeltaMessage::countChanged() const
{
    if (noneChanged)
        return 0;
    return static_cast<int32_t>(std::count(changeFlags.begin(), changeFlags.end(), uint8_t{1}));
}

bool DeltaMessage::isChanged(int32_t index) const
{
    if (noneChanged || index < 0 || at(index) >= changeFlags.size())
        return false;
    return changeFlags[at(index)] != 0;
}

bool DeltaMessage::anyFlagIn(int32_t first, int32_t last) const
{
    first = std::max(first, 0);
    last = std::min(last, static_cast<int32_t>(changeFlags.size()) - 1);
    return first <= last && std::memchr(changeFlags.data() + first, 1, at(last - first + 1)) != nullptr;
}

void DeltaMessage::writeChangeMask()
{
    if (!stream)
        return;
    if (reference && fixedLayout && compactMask)
    {
        if (entryCount() != reference->entryCount())
            logPrint(LogDeveloper, "Delta message of %d entries written against a reference of %d with a compact mask\n",
                     entryCount(), reference->entryCount());
        writeMaskRange(0, entryCount() - 1);
        return;
    }
    if (countChanged() > 0)
    {
        stream->writeBool(true);
        stream->writeBoolList(std::vector<bool>(changeFlags.begin(), changeFlags.end()));
    }
    else
    {
        stream->writeBool(false);
    }
}

void DeltaMessage::writeMaskRange(int32_t first, int32_t last)
{
    if (!anyFlagIn(first, last))
    {
        stream->writeBool(false);
        return;
    }
    stream->writeBool(true);
    if (first == last)
        return;
    const int32_t mid = first + (last - first) / 2;
    writeMaskRange(first, mid);
    writeMaskRange(mid + 1, last);
}

void DeltaMessage::writeEntries()
{
    if (!stream)
        return;
    SuspendMessage suspend(stream);
    computeChanges();
    writeChangeMask();
    if (noneChanged)
        return;
    for (std::size_t i = 0; i < changeFlags.size() && i < entries.size(); ++i)
        if (changeFlags[i] != 0)
            writeEntry(static_cast<int32_t>(i));
}

void DeltaMessage::writeEntry(int32_t index)
{
    if (!stream || index < 0 || index >= entryCount())
        return;
    SuspendMessage suspend(stream);
    const DeltaEntry& entry = entries[at(index)];
    const std::size_t vi = at(entry.valueIndex);
    switch (entry.kind)
    {
    case DeltaEntryKind::Int:
        if (entry.isSigned)
            stream->writeInt(entry.bits, entry.scalar.i);
        else
            stream->writeUInt(entry.bits, static_cast<uint32_t>(entry.scalar.i));
        break;
    case DeltaEntryKind::Float:
        stream->writeFloat(entry.scalar.f);
        break;
    case DeltaEntryKind::Double:
        stream->writeDouble(entry.scalar.d);
        break;
    case DeltaEntryKind::Bool:
        stream->writeBool(entry.scalar.b);
        break;
    case DeltaEntryKind::String:
        stream->writeString(stringValues[vi]);
        break;
    case DeltaEntryKind::StringList:
        stream->writeCount(entry.count);
        for (int32_t k = 0; k < entry.count; ++k)
            stream->writeString(stringValues[vi + at(k)]);
        break;
    case DeltaEntryKind::IntList:
        stream->writeCount(entry.count);
        for (int32_t k = 0; k < entry.count; ++k)
            stream->writeInt(32, intValues[vi + at(k)]);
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
    }
}

void DeltaMessage::reset()
{
    entries.clear();
    changeFlags.clear();
    intValues.clear();
    stringValues.clear();
    boolLists.clear();
    for (std::unique_ptr<DeltaMessage>& message : children)
        if (g_messagePool)
            g_messagePool->recycle(std::move(message));
    children.clear();
    openChild = nullptr;
    noneChanged = false;
    reference = nullptr;
    fixedLayout = true;
    corrupt = false;
    scalarsCompared = true;
}

void DeltaMessage::resetAsNew()
{
    reset();
    stream = nullptr;
    storeKind = 0;
    storeId = 0;
    messageSequence = -1;
    acknowledgedSequence = -1;
    compactMask = true;
}
