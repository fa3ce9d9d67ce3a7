// A delta-coded message: records the typed values a writer puts into a BitStream in message
// mode, compares them with a reference message and writes only a change mask and the changed
// values; the reader mirrors it, taking unchanged values from its own reference. Nested and
// list-element messages come from the MessagePool. Owned by its stream, by its parent message
// or by the network layer that keeps it as the next reference; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitStream;

enum class DeltaEntryKind : uint8_t
{
    Int = 0,
    Float = 1,
    Double = 2,
    Bool = 3,
    String = 4,
    StringList = 5,
    IntList = 6,
    BoolList = 7,
    Nested = 8,
    Element = 9
};

struct DeltaEntry
{
    DeltaEntryKind kind = DeltaEntryKind::Int;
    bool isSigned = false;          // ints: signed or unsigned; int lists: true
    bool present = false;           // nested messages: whether present
    bool reliable = false;          // resend until the peer acknowledges the change
    bool differs = false;           // scalars: unlike the reference's entry (or default) when recorded
    int32_t valueIndex = 0;         // strings and lists: first place in their value list; children for 8, 9
    int32_t bits = 0;               // width: n for ints, 32 floats and int lists, 64 doubles, 1 bools
    int32_t count = 0;              // lists: elements; list elements: the element's number
    int32_t changedInSequence = -1; // reliable entries: the sequence of the last change
    // Ints, floats, doubles and bools keep their value in the entry itself (valueIndex is then 0).
    union
    {
        int32_t i;
        float f;
        double d;
        bool b;
    } scalar{};
};

class DeltaMessage
{
public:
    DeltaMessage();
    ~DeltaMessage();
    DeltaMessage(const DeltaMessage&) = delete;
    DeltaMessage& operator=(const DeltaMessage&) = delete;

    // Recording (writer side). Every call goes to the innermost open child.
    void addInt(int32_t value, int32_t bits, bool isSigned, bool reliable);
    void addFloat(float value, bool reliable);
    void addDouble(double value);
    void addBool(bool value, bool reliable);
    void addString(std::string_view text, bool reliable);
    void addStringList(const std::vector<std::string>& list);
    void addIntList(const std::vector<int32_t>& list, bool reliable);
    void addBoolList(const std::vector<bool>& list, bool reliable);
    // Opens an optional nested message, delta-coded against the reference's child when the
    // reference holds a present one at this place, else against the fallback.
    void beginChild(bool present, DeltaMessage* fallbackReference);
    // Opens a list element with its number (the element's identity in the list).
    void beginElement(int32_t number);
    // Closes the innermost open nested message.
    void endChild();

    // Reading (reader side): the value of the next entry of the innermost open child, from the
    // stream when its change flag is set, else from the reference, else the default.
    int32_t readInt(int32_t bits, bool isSigned);
    float readFloat();
    double readDouble();
    bool readBool();
    std::string readString();
    void readStringList(std::vector<std::string>& list);
    void readIntList(std::vector<int32_t>& list);
    void readBoolList(std::vector<bool>& list, bool resize);
    bool readBeginChild(DeltaMessage* fallbackReference);
    int32_t readBeginElement();
    void readChangeMask();

    // Writing out: the change mask and then every changed entry, depth-first.
    void computeChanges();
    int32_t countChanged() const;
    bool isChanged(int32_t index) const;
    void writeEntries();
    void writeEntry(int32_t index);
    void writeChangeMask();
    void writeMaskRange(int32_t first, int32_t last);
    void readCompactMask();
    void readMaskRange(int32_t first, int32_t last);

    // Empties the message and returns its children to the pool. The stream link, the sequences,
    // the store keys and the compact-mask flag stay.
    void reset();
    // Makes the message what a new one is (reset, and the link, sequences, store keys and
    // compact-mask flag as at construction), keeping its storage for the next use.
    void resetAsNew();

    // Links and settings.
    BitStream* getStream() const { return stream; }
    void setStream(BitStream* newStream); // also rebinds every child
    DeltaMessage* getReference() const { return reference; }
    void setReference(DeltaMessage* message)
    {
        if (message != reference)
            scalarsCompared = entries.empty();
        reference = message;
    }
    int32_t getMessageSequence() const { return messageSequence; }
    void setMessageSequence(int32_t sequence) { messageSequence = sequence; }
    int32_t getAcknowledgedSequence() const { return acknowledgedSequence; }
    void setAcknowledgedSequence(int32_t sequence) { acknowledgedSequence = sequence; }
    bool getCompactMask() const { return compactMask; }
    void setCompactMask(bool compact) { compactMask = compact; }
    bool getFixedLayout() const { return fixedLayout; }
    void setFixedLayout(bool fixed) { fixedLayout = fixed; }
    bool getNoneChanged() const { return noneChanged; }
    // Keys under which the network layer files a message it keeps as a reference.
    int32_t getStoreKind() const { return storeKind; }
    int32_t getStoreId() const { return storeId; }
    void setStoreKeys(int32_t kind, int32_t id)
    {
        storeKind = kind;
        storeId = id;
    }

    // Contents, for inspection and for the network layer.
    int32_t entryCount() const { return static_cast<int32_t>(entries.size()); }
    const DeltaEntry& entry(int32_t index) const { return entries[static_cast<std::size_t>(index)]; }
    int32_t childCount() const { return static_cast<int32_t>(children.size()); }
    DeltaMessage* child(int32_t index) const;
    // Set when a read found the reference unlike the entry it was asked for (another kind, a
    // value index out of range) or a mask that cannot be; the stream is marked failed as well.
    bool isCorrupt() const { return corrupt; }

private:
    DeltaMessage* innermost();
    DeltaEntry& appendEntry(DeltaEntryKind kind, int32_t valueIndex, int32_t bits, bool reliable);
    // Appends a scalar to the innermost open message and compares it at once with the
    // reference's entry at its place (or the default without one), while both are at hand;
    // computeChanges then only reads the result.
    template <typename Same>
    DeltaEntry& recordScalar(DeltaEntryKind kind, int32_t bits, bool reliable, Same sameAs);
    DeltaMessage* openChildMessage(DeltaEntryKind kind, bool present, int32_t number, bool reliable,
                                   DeltaMessage* fallbackReference);
    // The reference's entry at place for a value of kind: null when there is none (the default
    // applies); null and the message marked corrupt when it is of another kind.
    const DeltaEntry* referenceEntry(int32_t place, DeltaEntryKind kind);
    bool referenceRange(const DeltaEntry& entry, std::size_t listSize, int32_t length);
    // The one shape of every read: a changed entry comes from the stream, an unchanged one from
    // the reference's entry at the same place. Returns the message that was read from.
    template <typename FromStream, typename FromReference>
    DeltaMessage* readEntry(DeltaEntryKind kind, FromStream fromStream, FromReference fromReference);
    // An unchanged list is the reference's run of count values from its entry's index.
    template <typename Value, typename FromStream>
    DeltaMessage* readValueRun(DeltaEntryKind kind, std::vector<Value> DeltaMessage::*values,
                               std::vector<Value>& list, FromStream fromStream);
    bool entryDiffers(const DeltaEntry& mine, const DeltaEntry* theirs);
    // Whether a list kept as a run of values differs from the reference's entry (theirs, of the
    // same kind), or from the empty list when there is no reference entry.
    template <typename Value>
    bool valueRunDiffers(std::vector<Value> DeltaMessage::*values, const DeltaEntry& mine,
                         const DeltaEntry* theirs) const;
    void markCorrupt();
    bool anyFlagIn(int32_t first, int32_t last) const;

    std::vector<DeltaEntry> entries;          // one per recorded value, in recording order
    std::vector<uint8_t> changeFlags;         // one per entry once computed or read (0 or 1)
    bool noneChanged = false;                 // reader: the whole message equals its reference
    bool fixedLayout = true;                  // false for list elements; allows the compact mask
    std::vector<int32_t> intValues;           // elements of int lists
    std::vector<std::string> stringValues;    // strings and elements of string lists
    std::vector<std::vector<bool>> boolLists; // one per bool-list entry
    std::vector<std::unique_ptr<DeltaMessage>> children; // nested and element messages
    BitStream* stream = nullptr;              // not owned
    DeltaMessage* reference = nullptr;        // not owned, may be null
    DeltaMessage* openChild = nullptr;        // the nested message being filled (one of children)
    int32_t storeKind = 0;                    // network layer's filing keys, unused here
    int32_t storeId = 0;
    int32_t messageSequence = -1;             // sequence of the datagram being written
    int32_t acknowledgedSequence = -1;        // newest sequence the peer acknowledged
    bool compactMask = true;                  // compact mask allowed (with a reference)
    bool corrupt = false;                     // a read met a reference unlike the entry
    bool scalarsCompared = true;              // every scalar's differs flag was set against reference
};

// ---- recording, inline: the stream's message mode calls these once per value

inline DeltaMessage* DeltaMessage::innermost()
{
    DeltaMessage* message = this;
    while (message->openChild)
        message = message->openChild;
    return message;
}

inline DeltaEntry& DeltaMessage::appendEntry(DeltaEntryKind kind, int32_t valueIndex, int32_t bits, bool reliable)
{
    DeltaEntry& entry = entries.emplace_back();
    entry.kind = kind;
    entry.valueIndex = valueIndex;
    entry.bits = bits;
    entry.reliable = reliable;
    return entry;
}

template <typename Same>
inline DeltaEntry& DeltaMessage::recordScalar(DeltaEntryKind kind, int32_t bits, bool reliable, Same sameAs)
{
    DeltaMessage* m = innermost();
    const std::size_t place = m->entries.size();
    DeltaEntry& entry = m->appendEntry(kind, 0, bits, reliable);
    const DeltaEntry* theirs =
        m->reference && place < m->reference->entries.size() ? &m->reference->entries[place] : nullptr;
    // Another kind at this place means the layouts part here: the value is sent.
    entry.differs = theirs && theirs->kind != kind ? true : !sameAs(theirs);
    return entry;
}

inline void DeltaMessage::addInt(int32_t value, int32_t bits, bool isSigned, bool reliable)
{
    DeltaEntry& entry = recordScalar(DeltaEntryKind::Int, bits, reliable, [value](const DeltaEntry* theirs) {
        return value == (theirs ? theirs->scalar.i : 0);
    });
    entry.isSigned = isSigned;
    entry.scalar.i = value;
}

// Floats and doubles compare as numbers: a NaN never equals anything, so it always counts as
// changed, and -0.0 equals 0.0.
inline void DeltaMessage::addFloat(float value, bool reliable)
{
    recordScalar(DeltaEntryKind::Float, 32, reliable, [value](const DeltaEntry* theirs) {
        return value == (theirs ? theirs->scalar.f : 0.0f);
    }).scalar.f = value;
}

inline void DeltaMessage::addDouble(double value)
{
    recordScalar(DeltaEntryKind::Double, 64, false, [value](const DeltaEntry* theirs) {
        return value == (theirs ? theirs->scalar.d : 0.0);
    }).scalar.d = value;
}

inline void DeltaMessage::addBool(bool value, bool reliable)
{
    recordScalar(DeltaEntryKind::Bool, 1, reliable, [value](const DeltaEntry* theirs) {
        return value == (theirs ? theirs->scalar.b : false);
    }).scalar.b = value;
}
