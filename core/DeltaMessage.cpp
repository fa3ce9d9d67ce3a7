#include "core/DeltaMessage.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/MessagePool.h"

#include <algorithm>

namespace
{
// Lets the message's own reads and writes reach the bytes while the stream is in message mode.
class SuspendMessage
{
public:
    explicit SuspendMessage(BitStream* stream)
        : stream(stream), wasSuspended(stream && stream->isMessageSuspended())
    {
        if (stream)
            stream->setMessageSuspended(true);
    }
    ~SuspendMessage()
    {
        if (stream)
            stream->setMessageSuspended(wasSuspended);
    }
    SuspendMessage(const SuspendMessage&) = delete;
    SuspendMessage& operator=(const SuspendMessage&) = delete;

private:
    BitStream* stream;
    bool wasSuspended;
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

DeltaMessage* DeltaMessage::innermost()
{
    DeltaMessage* message = this;
    while (message->openChild)
        message = message->openChild;
    return message;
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

DeltaEntry& DeltaMessage::appendEntry(DeltaEntryKind kind, int32_t valueIndex, int32_t bits, bool reliable)
{
    DeltaEntry& entry = entries.emplace_back();
    entry.kind = kind;
    entry.valueIndex = valueIndex;
    entry.bits = bits;
    entry.reliable = reliable;
    entry.changedInSequence = -1;
    return entry;
}

void DeltaMessage::addInt(int32_t value, int32_t bits, bool isSigned, bool reliable)
{
    DeltaMessage* m = innermost();
    DeltaEntry& entry = m->appendEntry(DeltaEntryKind::Int, static_cast<int32_t>(m->intValues.size()), bits, reliable);
    entry.isSigned = isSigned;
    m->intValues.push_back(value);
}

void DeltaMessage::addFloat(float value, bool reliable)
{
    DeltaMessage* m = innermost();
    m->appendEntry(DeltaEntryKind::Float, static_cast<int32_t>(m->floatValues.size()), 32, reliable);
    m->floatValues.push_back(value);
}

void DeltaMessage::addDouble(double value)
{
    DeltaMessage* m = innermost();
    m->appendEntry(DeltaEntryKind::Double, static_cast<int32_t>(m->doubleValues.size()), 64, false);
    m->doubleValues.push_back(value);
}

void DeltaMessage::addBool(bool value, bool reliable)
{
    DeltaMessage* m = innermost();
    m->appendEntry(DeltaEntryKind::Bool, static_cast<int32_t>(m->boolValues.size()), 1, reliable);
    m->boolValues.push_back(value);
}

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
DeltaMessage* DeltaMessage::readValue(DeltaEntryKind kind, std::vector<Value> DeltaMessage::*values, Value& value,
                                      FromStream fromStream)
{
    return readEntry(kind, fromStream, [&](DeltaMessage& m, const DeltaEntry& entry) {
        const std::vector<Value>& source = m.reference->*values;
        if (m.referenceRange(entry, source.size(), 1))
            value = source[at(entry.valueIndex)];
    });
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
    readValue(DeltaEntryKind::Int, &DeltaMessage::intValues, value, [&](BitStream& s) {
        value = isSigned ? s.readInt(bits) : static_cast<int32_t>(s.readUInt(bits));
    })->addInt(value, bits, isSigned, false);
    return value;
}

float DeltaMessage::readFloat()
{
    float value = 0.0f;
    readValue(DeltaEntryKind::Float, &DeltaMessage::floatValues, value, [&](BitStream& s) {
        value = s.readFloat();
    })->addFloat(value, false);
    return value;
}

double DeltaMessage::readDouble()
{
    double value = 0.0;
    readValue(DeltaEntryKind::Double, &DeltaMessage::doubleValues, value, [&](BitStream& s) {
        value = s.readDouble();
    })->addDouble(value);
    return value;
}

bool DeltaMessage::readBool()
{
    bool value = false;
    readValue(DeltaEntryKind::Bool, &DeltaMessage::boolValues, value, [&](BitStream& s) {
        value = s.readBool();
    })->addBool(value, false);
    return value;
}

std::string DeltaMessage::readString()
{
    std::string value;
    readValue(DeltaEntryKind::String, &DeltaMessage::stringValues, value, [&](BitStream& s) {
        value = s.readString();
    })->addString(value, false);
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
    readValue(DeltaEntryKind::BoolList, &DeltaMessage::boolLists, list, [&](BitStream& s) {
        s.readBoolList(list, resize);
    })->addBoolList(list, false);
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
        stream->readBoolList(changeFlags, true);
    }
    else
    {
        noneChanged = true;
    }
}

void DeltaMessage::readCompactMask()
{
    changeFlags.assign(reference ? at(reference->entryCount()) : 0, false);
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
        changeFlags[at(first)] = true;
        return;
    }
    const int32_t mid = first + (last - first) / 2;
    readMaskRange(first, mid);
    readMaskRange(mid + 1, last);
}

// ---- writing out ----

template <typename Value>
bool DeltaMessage::valueDiffers(std::vector<Value> DeltaMessage::*values, const DeltaEntry& mine,
                                const DeltaEntry* theirs) const
{
    const std::vector<Value>& own = this->*values;
    const Value& value = own[at(mine.valueIndex)];
    if (!theirs)
        return !(value == Value{});
    const std::vector<Value>& source = reference->*values;
    const std::size_t ti = at(theirs->valueIndex);
    return ti >= source.size() || !(value == source[ti]);
}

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
    const DeltaMessage* other = reference;
    const std::size_t mi = at(mine.valueIndex);
    switch (mine.kind)
    {
    case DeltaEntryKind::Int:
        return valueDiffers(&DeltaMessage::intValues, mine, theirs);
    case DeltaEntryKind::Float:
        return valueDiffers(&DeltaMessage::floatValues, mine, theirs);
    case DeltaEntryKind::Double:
        return valueDiffers(&DeltaMessage::doubleValues, mine, theirs);
    case DeltaEntryKind::Bool:
        return valueDiffers(&DeltaMessage::boolValues, mine, theirs);
    case DeltaEntryKind::String:
        return valueDiffers(&DeltaMessage::stringValues, mine, theirs);
    case DeltaEntryKind::StringList:
        return valueRunDiffers(&DeltaMessage::stringValues, mine, theirs);
    case DeltaEntryKind::IntList:
        return valueRunDiffers(&DeltaMessage::intValues, mine, theirs);
    case DeltaEntryKind::BoolList:
        return valueDiffers(&DeltaMessage::boolLists, mine, theirs);
    case DeltaEntryKind::Nested:
    {
        if (!theirs)
            return mine.present;
        if (mine.present != theirs->present)
            return true;
        if (!mine.present)
            return false;
        DeltaMessage* nested = children[mi].get();
        nested->computeChanges();
        return nested->countChanged() > 0;
    }
    case DeltaEntryKind::Element:
    {
        DeltaMessage* element = children[mi].get();
        if (theirs)
        {
            if (mine.count != theirs->count)
                return true;
            element->reference = other->child(theirs->valueIndex);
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
    changeFlags.assign(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        DeltaEntry& mine = entries[i];
        if (reference && i >= at(reference->entryCount()))
        {
            changeFlags[i] = true;
            mine.changedInSequence = messageSequence;
            continue;
        }
        const DeltaEntry* theirs = reference ? &reference->entries[i] : nullptr;
        const bool changed = entryDiffers(mine, theirs);
        changeFlags[i] = changed;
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
                changeFlags[i] = true;
        }
    }
}

int32_t DeltaMessage::countChanged() const
{
    if (noneChanged)
        return 0;
    return static_cast<int32_t>(std::count(changeFlags.begin(), changeFlags.end(), true));
}

bool DeltaMessage::isChanged(int32_t index) const
{
    if (noneChanged || index < 0 || at(index) >= changeFlags.size())
        return false;
    return changeFlags[at(index)];
}

bool DeltaMessage::anyFlagIn(int32_t first, int32_t last) const
{
    for (int32_t i = std::max(first, 0); i <= last && at(i) < changeFlags.size(); ++i)
        if (changeFlags[at(i)])
            return true;
    return false;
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
        stream->writeBoolList(changeFlags);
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
    for (int32_t i = 0; i < entryCount(); ++i)
        if (isChanged(i))
            writeEntry(i);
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
            stream->writeInt(entry.bits, intValues[vi]);
        else
            stream->writeUInt(entry.bits, static_cast<uint32_t>(intValues[vi]));
        break;
    case DeltaEntryKind::Float:
        stream->writeFloat(floatValues[vi]);
        break;
    case DeltaEntryKind::Double:
        stream->writeDouble(doubleValues[vi]);
        break;
    case DeltaEntryKind::Bool:
        stream->writeBool(boolValues[vi]);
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
    floatValues.clear();
    doubleValues.clear();
    boolValues.clear();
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
}
