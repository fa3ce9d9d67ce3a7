// A delta-coded message: records the typed values a writer puts into a BitStream in message
// mode, compares them with a reference message and writes only a change mask and the changed
// values; the reader mirrors it, taking unchanged values from its own reference. Each value is
// compared with the reference as it is recorded, so that writing out an unchanged message is its
// mask alone. A writer's message records its nested and list-element messages as runs in its own
// list of entries while its layout agrees with its reference's (the flat form, below); otherwise,
// and for readers, they are message objects of their own from the MessagePool, which a message
// keeps for the next message recorded into it (the tree form, which every accessor sees). Owned by its stream, by
// its parent message or by the network layer that keeps it as the next reference; main thread
// only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BitStream;

enum class DeltaEntryKind : int32_t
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
    Element = 9,
    // No entry is of this kind: what a list reads where it has no compared entry (see
    // DeltaEntryList), so that a recorded value finds the end in its comparison of the kinds.
    None = 10
};

struct DeltaEntry
{
    DeltaEntryKind kind = DeltaEntryKind::Int;
    bool isSigned = false;          // ints: signed or unsigned; int lists: true
    bool present = false;           // nested messages: whether present
    bool reliable = false;          // resend until the peer acknowledges the change
    bool changed = false;           // writer: the change flag (for nested and element entries, once computed)
    int32_t bits = 0;               // width: n for ints, 32 floats and int lists, 64 doubles, 1 bools
    int32_t valueIndex = 0;         // strings and lists: first place in their value list; children for 8, 9
    int32_t count = 0;              // lists: elements; list elements: the element's number
    int32_t changedInSequence = -1; // reliable entries: the sequence of the last change
    // Ints, floats, doubles and bools keep their value in the entry itself (valueIndex is then 0).
    union Scalar
    {
        int32_t i;
        float f;
        double d;
        bool b;
    } scalar{};
};

// An entry as four words, so that recording one is four stores rather than one per field.
inline DeltaEntry makeEntry(DeltaEntryKind kind, bool isSigned, bool reliable, bool changed, int32_t bits,
                            int32_t valueIndex, int32_t count, int32_t changedInSequence, DeltaEntry::Scalar value,
                            bool present = false)
{
    if constexpr (std::endian::native == std::endian::little && sizeof(DeltaEntry) == 32 &&
                  offsetof(DeltaEntry, isSigned) == 4 && offsetof(DeltaEntry, present) == 5 &&
                  offsetof(DeltaEntry, reliable) == 6 && offsetof(DeltaEntry, changed) == 7 &&
                  offsetof(DeltaEntry, bits) == 8 && offsetof(DeltaEntry, count) == 16 &&
                  offsetof(DeltaEntry, scalar) == 24)
    {
        uint64_t words[4];
        words[0] = static_cast<uint64_t>(static_cast<uint32_t>(kind)) | static_cast<uint64_t>(isSigned) << 32 |
                   static_cast<uint64_t>(present) << 40 | static_cast<uint64_t>(reliable) << 48 |
                   static_cast<uint64_t>(changed) << 56;
        words[1] = static_cast<uint32_t>(bits) | static_cast<uint64_t>(static_cast<uint32_t>(valueIndex)) << 32;
        words[2] = static_cast<uint32_t>(count) | static_cast<uint64_t>(static_cast<uint32_t>(changedInSequence)) << 32;
        std::memcpy(&words[3], &value, sizeof value);
        DeltaEntry entry;
        std::memcpy(&entry, words, sizeof words);
        return entry;
    }
    else
    {
        return DeltaEntry{kind, isSigned, present, reliable, changed, bits, valueIndex, count, changedInSequence, value};
    }
}

namespace delta_detail
{
// Stamps of entry lists: every value handed out is new to the whole program (each thread takes
// them from a block of its own), so that a stamp names one list in one state.
uint64_t takeStampBlock();
constexpr uint64_t stampBlock = uint64_t{1} << 20;
inline constinit thread_local uint64_t nextStamp = 0;
inline constinit thread_local uint64_t stampLimit = 0;
inline uint64_t newStamp()
{
    if (nextStamp == stampLimit) [[unlikely]]
    {
        nextStamp = takeStampBlock();
        stampLimit = nextStamp + stampBlock;
    }
    return nextStamp++;
}
}

// The entries of a message, in storage kept through clearing. There is always room for one more:
// a value is written into its slot without a test first, and the storage grows after the append
// that took the last free slot. The list also holds where the entries it is compared with are (a
// reference's, at the same places), as an offset from its own slot, so that a value finds its
// slot and the entry it is compared with from one pointer. Past the compared entries that pointer
// reads an entry of kind None, so that a value tests its kind alone, not the end as well: the
// compared list's free slot after them is given that kind when they are linked, and once the own
// entries are more than the compared ones the offset leads to a static entry of that kind.
//
// Its stamp changes whenever an entry it holds may change (emptying it, or handing out an entry
// to write): entries are only ever appended otherwise, so the stamp and the size together tell
// that the list holds what it held when they were read last, without looking at the entries.
class DeltaEntryList
{
public:
    DeltaEntryList()
        : store(new DeltaEntry[firstRoom]), last(store.get()),
          probeOffset(reinterpret_cast<std::uintptr_t>(&noEntry) - reinterpret_cast<std::uintptr_t>(store.get())),
          limit(store.get() + firstRoom)
    {
    }
    std::size_t size() const { return static_cast<std::size_t>(last - store.get()); }
    bool empty() const { return last == store.get(); }
    const DeltaEntry& operator[](std::size_t index) const { return store[index]; }
    // An entry held, to change: the stamp changes.
    DeltaEntry& edit(std::size_t index)
    {
        stamp = delta_detail::newStamp();
        return store[index];
    }
    const DeltaEntry* data() const { return store.get(); }
    uint64_t getStamp() const { return stamp; }
    // A new stamp without a change here: what was read of the list (and of what it vouches for,
    // see DeltaMessage::FlatLayout) is to be read again.
    void restamp() { stamp = delta_detail::newStamp(); }
    // Emptied, the list keeps its link (compareWith): its first slot is compared as before.
    void clear()
    {
        last = store.get();
        probeOffset = comparedOffset;
        stamp = delta_detail::newStamp();
    }
    // clear for a list whose stamp nothing has read since its last new one: what it held cannot be
    // vouched for by a stamp held elsewhere, so the stamp stays. The caller links the entries
    // compared with (compareWith) before the next entry is recorded.
    void clearUnread() { last = store.get(); }
    // The slot the next entry goes into; commit counts it in.
    DeltaEntry& next() { return *last; }
    void commit()
    {
        if (++last == limit)
            grow();
        else
            followEnd();
    }
    // commit where the caller knows there is room for one more after it (fewer than reserveBeyond's
    // count of entries are held).
    void commitInRoom()
    {
        ++last;
        followEnd();
    }
    // commitInRoom for the slot next() gave when its place has a compared entry: the next slot is
    // worked out from that slot's address, not loaded again after the stores into it, and is at
    // most the end of the compared entries, where the compared list's free slot reads kind None.
    void commitCompared(DeltaEntry& slot) { last = &slot + 1; }
    // Whether the next commit takes the last free slot: the storage then grows, and moves.
    bool commitMoves() const { return last + 1 == limit; }
    // Room for count entries and one more, so that the entries up to count go in by commitInRoom.
    void reserveBeyond(std::size_t count)
    {
        while (count >= room())
            grow();
    }
    // count entries, those beyond the old size left as they were, for the caller to overwrite.
    void resizeForOverwrite(std::size_t count)
    {
        reserveBeyond(count);
        last = store.get() + count;
        aimProbe();
        stamp = delta_detail::newStamp();
    }
    // A new entry with every field at its default.
    DeltaEntry& append()
    {
        if (last + 1 == limit)
            grow();
        DeltaEntry& entry = *last++;
        followEnd();
        entry = DeltaEntry{};
        stamp = delta_detail::newStamp();
        return entry;
    }
    // Compares with count entries from first on (none when null): the places below count have a
    // compared entry, and room (reserveBeyond). The free slot after them, which every entry list
    // has, is given kind None (see above): the entries compared with are another list's, or a
    // layout's, whose entries are only read while they are compared with.
    void compareWith(const DeltaEntry* first, std::size_t count)
    {
        reserveBeyond(count);
        if (first)
            const_cast<DeltaEntry*>(first)[count].kind = DeltaEntryKind::None;
        else
            first = &noEntry;
        comparedEnd = store.get() + count;
        comparedOffset = reinterpret_cast<std::uintptr_t>(first) - reinterpret_cast<std::uintptr_t>(store.get());
        aimProbe();
    }
    // Whether the next slot's place has a compared entry.
    bool nextIsCompared() const { return last < comparedEnd; }
    // Whether the entries are as many as the compared ones (size() == count of compareWith), in
    // one comparison.
    bool fillsCompared() const { return last == comparedEnd; }
    // The compared entry at the next slot's place, or, where there is none, an entry of kind None.
    const DeltaEntry& comparedWithNext() const
    {
        return *reinterpret_cast<const DeltaEntry*>(reinterpret_cast<std::uintptr_t>(last) + probeOffset);
    }
    // The next slot's place as the address of its compared entry (beyond the compared ones, where it
    // would be): a place kept as this holds when the own storage moves and the compared entries do
    // not, and it is where the entry compared with is already.
    std::uintptr_t comparedAt() const { return reinterpret_cast<std::uintptr_t>(last) + comparedOffset; }
    // The place a comparedAt names, and the comparedAt of a place.
    std::size_t placeAt(std::uintptr_t at) const
    {
        return (at - reinterpret_cast<std::uintptr_t>(store.get()) - comparedOffset) / sizeof(DeltaEntry);
    }
    std::uintptr_t comparedAtPlace(std::size_t place) const
    {
        return reinterpret_cast<std::uintptr_t>(store.get()) + comparedOffset + place * sizeof(DeltaEntry);
    }
    // The next slot's place as its own address: a place kept as this is compared with the next
    // slot's without the offset to the compared entries, and holds for as long as the own storage
    // does not move (commitMoves).
    std::uintptr_t nextAt() const { return reinterpret_cast<std::uintptr_t>(last); }

private:
    // Out of line: the storage grows rarely, and the linking that makes room inlines the test alone.
    [[gnu::noinline]] void grow();
    std::size_t room() const { return static_cast<std::size_t>(limit - store.get()); }
    // The offset to what comparedWithNext reads, once the next slot has moved: the compared entry,
    // or the entry of kind None kept here once past the compared list's free slot.
    void aimProbe()
    {
        probeOffset = last <= comparedEnd
                          ? comparedOffset
                          : reinterpret_cast<std::uintptr_t>(&noEntry) - reinterpret_cast<std::uintptr_t>(last);
    }
    // aimProbe after one more entry: only a slot past the compared ones' end moves the offset.
    void followEnd()
    {
        if (last > comparedEnd) [[unlikely]]
            probeOffset = reinterpret_cast<std::uintptr_t>(&noEntry) - reinterpret_cast<std::uintptr_t>(last);
    }
    static constexpr std::size_t firstRoom = 8;
    static constexpr DeltaEntry noEntry{DeltaEntryKind::None};
    std::unique_ptr<DeltaEntry[]> store;
    DeltaEntry* last; // the next slot
    // From the next slot to the entry comparedWithNext reads, in bytes: comparedOffset up to the
    // end of the compared entries, then to noEntry.
    std::uintptr_t probeOffset;
    DeltaEntry* limit; // the end of the storage
    DeltaEntry* comparedEnd = nullptr; // in this storage: the place after the last compared
    // From a slot to its compared entry, in bytes (so from the storage to the first compared
    // entry, which is not kept apart: linking is one store fewer).
    std::uintptr_t comparedOffset = 0;
    uint64_t stamp = delta_detail::newStamp(); // see above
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
    // addString for a text of 4 to 16 characters with no 0 byte (most names and tags), compared
    // and stored as two words; false, with nothing recorded, for any other text.
    bool addShortString(std::string_view text, bool reliable);
    void addStringList(const std::vector<std::string>& list);
    void addIntList(const std::vector<int32_t>& list, bool reliable);
    void addBoolList(const std::vector<bool>& list, bool reliable);
    // Opens an optional nested message, delta-coded against the reference's child when the
    // reference holds a present one at this place, else against the fallback.
    [[gnu::always_inline]] void beginChild(bool present, DeltaMessage* fallbackReference);
    // Opens a list element with its number (the element's identity in the list).
    [[gnu::always_inline]] void beginElement(int32_t number);
    // Closes the innermost open nested message.
    [[gnu::always_inline]] void endChild();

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
    void writeEntries(); // inline, in BitStream.h: it writes through the stream
    void writeEntry(int32_t index);
    void writeChangeMask();
    [[gnu::noinline]] void writeMaskRange(int32_t first, int32_t last);
    void readCompactMask();
    void readMaskRange(int32_t first, int32_t last);

    // Empties the message and returns its children to the pool. The stream link, the sequences,
    // the store keys and the compact-mask flag stay.
    void reset();
    // Empties the message as reset does, but keeps its storage and its children's objects for the
    // messages recorded next (they are not children any more until opened again).
    void clearForReuse();
    // Makes the message what a new one is (emptied, and the link, sequences, store keys and
    // compact-mask flag as at construction), keeping its storage for the next use.
    void resetAsNew();
    // resetAsNew, then set up as a stream's message for writing, in one go: what BitStream's
    // beginMessageWrite leaves when it takes its kept message back.
    [[gnu::always_inline]] void restartForWriting(BitStream* newStream, DeltaMessage* newReference, int32_t sequence,
                                                  int32_t acknowledged, bool compact);

    // Links and settings.
    BitStream* getStream() const { return stream; }
    void setStream(BitStream* newStream) // also rebinds every child
    {
        stream = newStream;
        if (childrenUsed > 0)
            setChildrenStream(newStream);
    }
    DeltaMessage* getReference() const
    {
        if (has(LinkPending)) [[unlikely]]
            const_cast<DeltaMessage*>(this)->linkReference();
        return reference;
    }
    void setReference(DeltaMessage* message)
    {
        if (has(LinkPending))
            linkReference();
        if (message != reference)
        {
            if (flat)
                unflatten();
            invalidateFlags();
        }
        if (message && message->flat)
            message->unflatten();
        reference = message;
        if (flat && flatDepth > 0) [[unlikely]]
            relinkWithChildrenOpen(message);
        else
            linkEntries(message);
    }
    int32_t getMessageSequence() const { return messageSequence; }
    void setMessageSequence(int32_t sequence)
    {
        if (sequence != messageSequence)
        {
            if (flat)
                unflatten();
            invalidateFlags();
        }
        messageSequence = sequence;
    }
    int32_t getAcknowledgedSequence() const { return acknowledgedSequence; }
    void setAcknowledgedSequence(int32_t sequence)
    {
        if (sequence != acknowledgedSequence)
        {
            if (flat)
                unflatten();
            invalidateFlags();
        }
        acknowledgedSequence = sequence;
    }
    bool getCompactMask() const { return compactMask; }
    void setCompactMask(bool compact) { compactMask = compact; }
    bool getFixedLayout() const { return fixedLayout; }
    void setFixedLayout(bool fixed) { fixedLayout = fixed; }
    bool getNoneChanged() const { return noneChanged; }
    // What either side may keep in place of this message as the next reference, because it holds
    // the same: a writer's message recorded flat against its reference, laid out as it and with
    // no value to send (written out as its mask alone); a reader's message whose mask said that
    // nothing changed, of its reference's shape throughout.
    bool isCopyOfReference() const;
    // Keys under which the network layer files a message it keeps as a reference.
    int32_t getStoreKind() const { return storeKind; }
    int32_t getStoreId() const { return storeId; }
    void setStoreKeys(int32_t kind, int32_t id)
    {
        storeKind = kind;
        storeId = id;
    }

    // Contents, for inspection and for the network layer.
    int32_t entryCount() const
    {
        treeForm();
        return static_cast<int32_t>(entries.size());
    }
    const DeltaEntry& entry(int32_t index) const
    {
        treeForm();
        return entries[static_cast<std::size_t>(index)];
    }
    int32_t childCount() const
    {
        treeForm();
        return childrenUsed;
    }
    DeltaMessage* child(int32_t index) const
    {
        treeForm();
        if (index < 0 || index >= childrenUsed)
            return nullptr;
        DeltaMessage* message = children[static_cast<std::size_t>(index)].get();
        if (!message->handedOut) [[unlikely]]
            message->noteHandedOut();
        return message;
    }
    // The entries held, in whatever form the message is in (its whole tree when flat).
    std::size_t storedEntryCount() const { return entries.size(); }
    // Set when a read found the reference unlike the entry it was asked for (another kind, a
    // value index out of range) or a mask that cannot be; the stream is marked failed as well.
    bool isCorrupt() const { return corrupt; }

private:
    // The stream's typed writes record into its recorder, the innermost open message, directly.
    friend class BitStream;
    // The adds, into this message: the innermost open one.
    void recordInt(int32_t value, int32_t bits, bool isSigned, bool reliable);
    void recordFloat(float value, bool reliable);
    void recordBool(bool value, bool reliable);
    bool recordShortString(std::string_view text, bool reliable);
    // The innermost open message of this root changed: the recorder of the stream that owns it
    // follows (in BitStream.h).
    void innermostChanged();

    // ---- flat recording
    // A writer's message keeps its whole tree in its own entries, depth-first: a nested or element
    // entry comes before the run of its message's entries and holds the run's length in `bits`.
    // Values are compared with the reference's entry at the same place (a reference in the tree
    // form laid out flat first), which is the entry the tree form compares with as long as the
    // layouts agree; opening and closing a child checks that they do, and where they part, or
    // where the tree form would compare with a fallback, the recording so far is recorded again
    // in the tree form and goes on in it. Every value list lives in the root. The tree form is
    // made when anything asks for it (the accessors, a changed reference or sequence, a reader
    // or a tree-form writer taking the message as its reference).
    static constexpr int32_t flatDepthLimit = 8;
    // flatDepth outside a flat recording: beyond the limit, so that opening a child tests the form
    // with the depth, and with a slot of its own whose end matches no place, so that closing one
    // tests it with the run.
    static constexpr int32_t notFlatDepth = flatDepthLimit + 1;
    // An open child's end of run that no place matches: its entry was not recorded settled.
    static constexpr std::uintptr_t unsettledEnd = ~std::uintptr_t{0};
    static constexpr int32_t flatPlacesKept = 16;
    static bool isChildKind(DeltaEntryKind kind)
    {
        return kind == DeltaEntryKind::Nested || kind == DeltaEntryKind::Element;
    }
    void treeForm() const
    {
        if (flat) [[unlikely]]
            const_cast<DeltaMessage*>(this)->unflatten();
    }
    // Whether every place was compared with the reference's entry at the place the tree form
    // compares it with. Each child opened met a child entry of the reference of its kind, presence
    // and number at its place, and each run closed the reference's run there; no value met one of
    // the reference's child entries (flatMisaligned), and there are as many entries in all. Every
    // place then holds an entry of a child kind exactly where the reference does, with the same
    // run, so the two trees have one shape: each child has the number among its parent's children
    // that the reference's child at its place has, and is compared with that child, as the tree
    // form compares it. Child numbers are therefore not kept while recording flat (a flat child
    // entry's valueIndex is not read): where the layouts part, the recording is recorded again in
    // the tree form, which numbers the children itself.
    bool flatAligned() const { return !reference || (entries.size() == referenceCount && !flatMisaligned); }
    // Starts a flat recording, linking the entries compared with. A reference in the tree form is
    // compared through its flat layout:
    // its entries depth-first, each child's entry followed by its run and holding the run's
    // length, and its texts in one list, as a flat recording of it would hold them. It is laid out
    // once per recording, into storage the message keeps.
    void beginFlat();
    // beginFlat for a flat reference: its entries and texts are compared as they stand. The message is
    // flat already, with no child open.
    void beginFlatOnFlat(const DeltaMessage& flatReference)
    {
        referenceTexts = flatReference.stringValues.data();
        referenceTextCount = flatReference.stringCount;
    }
    // The layout is kept for the next recording against the same reference: a chain's datagrams
    // mostly are, and a reference mostly is not changed after it is written. What it was laid out
    // from is kept beside it (each message laid out, with its entry list's stamp and size and its
    // counts), and the next recording lays the reference out again only when any of that differs
    // (see layoutHolds). A message's texts are only ever stored after the ones it holds, and
    // emptied with its entries, so its stamp and counts vouch for them too.
    //
    // A tree laid out sealed changes only through its root, so that the root's stamp and counts
    // vouch for the whole tree and the others are not looked at. It is sealed when no pointer to a
    // child of it has left the messages (handedOut), no child is open in it (every message its own
    // innermost) and every message's flags are computed or read. Then a call that reaches a child
    // goes through the root: a value or a child recorded into it is appended to the root's entries
    // first (the chain of open children starts there), emptying it gives it a new stamp, and
    // writing it out computes no flag again. A child's pointer that leaves later gives every
    // message above it a new stamp (noteHandedOut), which lays the tree out again, unsealed.
    struct LaidOutMessage
    {
        const DeltaMessage* message; // reached only once its parent is found unchanged (layoutHolds)
        uint64_t stamp;              // its entry list's stamp
        std::size_t entryCount;
        std::size_t stringCount;
        int32_t childrenUsed;
        bool holds() const // the message still holds what it was laid out from
        {
            return message->entries.getStamp() == stamp && message->entries.size() == entryCount &&
                   message->childrenUsed == childrenUsed && message->stringCount == stringCount;
        }
    };
    struct FlatLayout
    {
        DeltaEntryList entries;
        std::vector<std::string> texts; // the first textCount hold the layout's texts
        std::size_t textCount = 0;
        // What it was laid out from (root null: nothing kept), parents before their children,
        // the root first.
        const DeltaMessage* root = nullptr;
        std::vector<LaidOutMessage> messages;
        bool sealed = false; // see above
    };
    static std::size_t treeEntryCount(const DeltaMessage& message);
    // beginFlat for a reference in the tree form whose layout holds (flat already, as above).
    void beginFlatOnLayout(const FlatLayout& layout)
    {
        linkEntries(layout.entries.data(), layout.entries.size());
        referenceTexts = layout.texts.data();
        referenceTextCount = layout.textCount;
    }
    // Lays out message's entries from place on; the place after them.
    static std::size_t layOutFlat(const DeltaMessage& message, FlatLayout& layout, std::size_t place);
    // Whether the layout kept is what laying out reference would give: the same message, and every
    // message laid out with the same entries, counts and texts. A message's children are the same
    // objects for as long as its entry list keeps its stamp and size (a child is opened with an
    // entry, and its object leaves only when the entries are emptied), so each laid-out message is
    // reached only after its parent was found unchanged: never one that may have gone. A sealed
    // layout holds when its root does.
    static bool layoutHolds(const FlatLayout& layout, const DeltaMessage& reference);
    // layoutHolds past the root, out of line: an unsealed layout's other messages.
    [[gnu::noinline]] static bool childrenHold(const FlatLayout& layout);
    // Whether the message leaves a tree laid out sealed as far as it goes (see FlatLayout). The
    // root's own pointer is held by its owner anyway: its changes show in its stamp and counts.
    bool keepsSeal(bool root) const
    {
        return (root || !handedOut) && active == this && (has(FlagsComputed) || !changeFlags.empty());
    }
    // A pointer to this message leaves the messages: it is handed out or kept as a reference by a
    // message of another tree. No tree it is in is sealed from now on.
    [[gnu::noinline]] void noteHandedOut();
    // Whether the reference has a text at a string entry's value index that `same` finds the same:
    // the texts of the flat layout the recording compares with while flat. The flat texts are asked
    // first and without a test of the form: outside a flat recording there are none (emptying the
    // recording leaves their count 0), so an index below their count is a flat one.
    template <typename Same>
    bool referenceTextIs(int32_t valueIndex, Same same) const
    {
        const std::size_t index = static_cast<std::size_t>(valueIndex);
        if (index < referenceTextCount) [[likely]]
            return same(referenceTexts[index]);
        return !flat && index < reference->stringCount && same(reference->stringValues[index]);
    }
    [[gnu::always_inline]] void flatOpen(DeltaEntryKind kind, bool present, int32_t number,
                                         DeltaMessage* fallbackReference);
    [[gnu::always_inline]] void flatClose();
    // The rest of opening and closing a child, out of line: a child that is not the reference's
    // unchanged one, and any child outside a flat recording.
    [[gnu::noinline]] void flatOpenUnsettled(DeltaEntryKind kind, bool present, int32_t number,
                                             DeltaMessage* fallbackReference);
    [[gnu::noinline]] void flatCloseUnsettled();
    // endChild in the tree form.
    void treeFormEndChild();
    // linkEntries for a flat recording with children open (the same reference set again): their
    // places, kept as comparedAt names them, name the same places among the entries linked.
    [[gnu::noinline]] void relinkWithChildrenOpen(const DeltaMessage* message);
    // A child opened at depth, its entry at `at` (comparedAt), the own slot after its run at
    // settledEnd (nextAt) when settled. A settled child's run (settledRun) counts in the skipped runs
    // from its opening on.
    void pushFlatFrame(uint32_t depth, std::uintptr_t at, std::uintptr_t settledEnd, int32_t settledRun);
    // Commits the next entry where that may move the own storage: the open children's settled ends
    // (own addresses) move with it.
    void commitKeepingFlatEnds();
    [[gnu::noinline]] void commitMovingFlatEnds();
    void moveFlatEnds(std::uintptr_t oldStore);
    // Where the layouts part: the tree form from here on.
    [[gnu::noinline]] void flatOpenApart(DeltaEntryKind kind, bool present, int32_t number,
                                         DeltaMessage* fallbackReference);
    [[gnu::noinline]] void flatCloseApart();
    // A change flag set at a flat place (changedCount already counted it).
    void noteFlatChange(std::size_t place);
    // The flag of one of the root's own entries set: the place and its number among them.
    void noteRootChange(std::size_t place, std::size_t own);
    // A flag set inside the open children: the entries of the settled ones around it changed.
    [[gnu::noinline]] void noteChangeInChildren();
    // The tree form. A message written out, every place compared where the tree form compares
    // it, is rebuilt from its own entries, without reaching its reference (the network layer may
    // have freed it by then); its own and its children's links to the reference's entries are
    // made when flags are computed again (linkReference). Any other is recorded again in the tree
    // form, against its reference.
    [[gnu::noinline]] void unflatten();
    // The flat recording taken out, and the message emptied for the tree form (its reference
    // kept).
    struct TakenRecording
    {
        DeltaEntryList entries;
        std::vector<std::string> texts;
        std::vector<std::pair<int32_t, DeltaMessage*>> fallbacks;
    };
    TakenRecording takeFlatRecording();
    void unflattenWritten();
    void replayInTreeForm();
    // A rebuilt message's link to the reference's entries: its own reference's for the root, the
    // reference's child at its place for a child, as opening it would have found them.
    void linkReference();
    void rebuildTree(const DeltaEntry* flatEntries, std::size_t first, std::size_t end,
                     const std::vector<std::string>& texts);
    // Writing out a flat message: the mask and the changed entries of the message whose entries
    // run over first..end, and one entry.
    [[gnu::noinline]] void writeFlat();
    void writeFlatSmall();
    bool writeFlatOne(int32_t width);
    bool addToRun(const DeltaEntry& entry, uint64_t& run, int32_t& count);
    void writeFlatRun(std::size_t first, std::size_t end, bool compact);
    void writeFlatEntry(std::size_t place);

    DeltaMessage* innermost();
    // Appends an entry to this message with its change flag settled at once against the
    // reference's entry at its place (or the default without one), while both are at hand:
    // writing out then only reads the flags. sameAs tells whether a reference entry of the same
    // kind holds the same value.
    template <typename Same>
    void record(DeltaEntryKind kind, int32_t bits, bool isSigned, bool reliable, int32_t valueIndex, int32_t count,
                DeltaEntry::Scalar value, bool isDefault, Same sameAs);
    // An unchanged value's entry just stored (the next slot) marked to be sent again, out of line:
    // the peer mostly acknowledged its change.
    [[gnu::noinline]] void noteResent(DeltaEntry& mine);
    // Appends an entry whose value is sent (its flag set), out of line: a value mostly is not.
    [[gnu::noinline]] void appendSent(const DeltaEntry& entry);
    // The message's own state emptied, its storage and children's objects kept.
    void clearRecording();
    // clearRecording for a message that has been flat since it was emptied: the tree form's
    // fields (its children, lists, reader's flags, open chain) are as emptying left them. It stays
    // flat with no child open; the reference's texts stay for the caller, which begins a flat
    // recording at once.
    void clearFlatRecording();
    DeltaMessage* takeChildObject();
    // Empties a child object for its opening: its state as clearRecording leaves it, its links.
    void beginAsChild(DeltaMessage* parentMessage, int32_t place, bool fixed, bool readingMessage,
                      DeltaMessage* referenceChild);
    // Appends an entry of another kind; its flag is settled by settleFlag unless it opens a child.
    DeltaEntry& appendEntry(DeltaEntryKind kind, int32_t valueIndex, int32_t bits, bool reliable);
    // The change flag of entry place and its sequence of change, against the reference in force.
    void settleFlag(std::size_t place);
    DeltaMessage* openChildMessage(DeltaEntryKind kind, bool present, int32_t number, bool reliable,
                                   DeltaMessage* fallbackReference, bool reading);
    // Settles the entry of a child just closed, when its outcome is already what computeChanges
    // would find: the child is whole, and both were compared with the references in force.
    void settleClosedChild(DeltaMessage& closed);
    // The reference or a sequence changed: the flags recorded so far no longer hold, nor does a
    // settlement of this message's entry in its parent that its parent has not computed on.
    void invalidateFlags()
    {
        if (!entries.empty())
            mark(FlagsCurrent, false);
        if (has(Provisional))
            invalidateSettlements();
    }
    void invalidateSettlements();
    void setChildrenStream(BitStream* newStream);
    void computeChangesNow();
    // The reference's entry at place for a value of kind: null when there is none (the default
    // applies); null and the message marked corrupt when it is of another kind.
    const DeltaEntry* referenceEntry(int32_t place, DeltaEntryKind kind);
    bool referenceRange(const DeltaEntry& entry, std::size_t listSize, int32_t length);
    // The one shape of every read: a changed entry comes from the stream, an unchanged one from
    // the reference's entry at the same place. Returns the message that was read from.
    template <typename FromStream, typename FromReference>
    DeltaMessage* readEntry(DeltaEntryKind kind, FromStream fromStream, FromReference fromReference);
    // A scalar read of a message whose mask said nothing changed, in one step: the value from the
    // reference's entry at the place, recorded as the read's own add would. Null (nothing done)
    // when it does not apply: another state, or no reference entry of the kind there.
    DeltaMessage* readUnchanged(DeltaEntryKind kind, int32_t bits, bool isSigned, DeltaEntry::Scalar& value);
    bool entryDiffers(const DeltaEntry& mine, const DeltaEntry* theirs);
    // Whether a list kept as a run of values differs from the reference's entry (theirs, of the
    // same kind), or from the empty list when there is no reference entry.
    template <typename Value>
    bool valueRunDiffers(const std::vector<Value>& own, const std::vector<Value>& source, std::size_t sourceSize,
                         const DeltaEntry& mine, const DeltaEntry* theirs) const;
    void markCorrupt();
    // The same number of entries and children as the other, each child of the other's shape.
    bool hasShapeOf(const DeltaMessage& other) const;
    // The rarer halves of writing out, kept apart so that an unchanged message's write stays short.
    [[gnu::noinline]] void writeEntriesInFull();
    [[gnu::noinline]] void writeChangedEntries();
    void writeChangedWord();
    [[gnu::noinline]] void writeFlagList();
    // Whether any change flag in first..last (clamped to the flags) is set; asks flagBits.
    bool anyFlagIn(int32_t first, int32_t last) const;
    // The flags as bits, for the ranges of the compact mask.
    void fillFlagBits();
    class MaskBits;
    void putMaskRange(int32_t first, int32_t last, MaskBits& out) const;
    static void putWordRange(uint64_t flags, int32_t last, MaskBits& out);
    // The compact mask of a writer's flags over at most 16 entries, straight to a bit-packed stream.
    void writeSmallMask();
    void writeSmallChanged();
    // The number of flags, computed or read.
    std::size_t flagCount() const { return changeFlags.empty() ? computedFlags : changeFlags.size(); }
    bool flagAt(std::size_t index) const
    {
        return changeFlags.empty() ? index < computedFlags && entries[index].changed
                                   : index < changeFlags.size() && changeFlags[index] != 0;
    }
    // Values kept in reused slots: the first stringCount strings and boolListCount lists hold
    // this message's values, the rest keep their storage for the next.
    void storeString(std::string_view text);
    void storeBoolList(const std::vector<bool>& list);
    // The rest of a reset: the children's objects go back to the pool.
    void releaseChildren();

    // What recording a value and opening or closing a child touch comes first, side by side, so
    // that it spans as few cache lines as it can; what a message records is emptied together.
    DeltaEntryList entries;                   // one per recorded value, in recording order
    // The reference's entries as recording found them (null and 0 without a reference).
    const DeltaEntry* referenceEntries = nullptr;
    std::size_t referenceCount = 0;
    // Compares with these entries from now on: the own entries have room for as many, so that an
    // entry recorded at a place the reference has goes in without a test of the room. Inline in every
    // branch of a chain's datagram's set-up, the tree-form reference's one included.
    [[gnu::always_inline]] void linkEntries(const DeltaEntry* first, std::size_t count)
    {
        referenceEntries = first;
        referenceCount = count;
        entries.compareWith(first, count);
    }
    void linkEntries(const DeltaMessage* message)
    {
        if (message)
            linkEntries(message->entries.data(), message->entries.size());
        else
            linkEntries(nullptr, 0);
    }
    // The innermost open message of this one's open chain (itself when none is open): where
    // values go. Every message on the chain keeps it, so that a value finds it in one step.
    DeltaMessage* active = this;
    DeltaMessage* reference = nullptr;        // not owned, may be null
    int32_t messageSequence = -1;             // sequence of the datagram being written
    int32_t acknowledgedSequence = -1;        // newest sequence the peer acknowledged
    DeltaMessage* parent = nullptr;           // a child: the message it is a child of
    BitStream* stream = nullptr;              // not owned
    int32_t placeInParent = 0;                // a child: the place of its entry in its parent
    bool compactMask = true;                  // compact mask allowed (with a reference)
    bool noneChanged = false;                 // reader: the whole message equals its reference
    bool fixedLayout = true;                  // false for list elements; allows the compact mask
    bool corrupt = false;                     // a read met a reference unlike the entry
    // Counts of what was recorded, zero together when a message is emptied. (Zeroed one by one:
    // wide stores of them all made the loads of single counts that follow wait.)
    uint64_t changedBits = 0;                 // writer: the flags of the first 64 entries as bits
    int32_t changedCount = 0;                 // writer: entries recorded with their flag set
    int32_t childrenUsed = 0;
    int32_t unsettledChildren = 0;            // children whose entries here are not settled yet
    std::size_t stringCount = 0;
    std::size_t boolListCount = 0;
    std::size_t computedFlags = 0;            // writer: entries whose flags computeChanges settled
    // How far the change flags are, as bits of state (one word, so that clearing it and testing
    // whether a closed child's entry can be settled is one access each):
    enum : uint8_t
    {
        // The flags recorded so far were settled against the reference and the sequences in
        // force; changing either afterwards settles them all again when the changes are computed.
        FlagsCurrent = 1,
        FlagsComputed = 2,   // writer: computeChanges has run
        SettledInParent = 4, // a child: its entry in the parent is settled
        // A child whose flags its closing settled: they stand until the parent computes its own
        // changes, unless this message's reference or sequences change before that.
        Provisional = 8,
        Reading = 16, // a reader's message: its flags come from the masks
        // changeFlags or intValues may hold elements: emptied when the object opens as a child
        // again (a test of this word rather than of both lists, which lie further on).
        HoldsLists = 32,
        // Rebuilt from a flat message: the link to the reference's entries is made when needed.
        LinkPending = 64,
    };
    uint8_t state = FlagsCurrent;
    // Nested and element messages: the first childrenUsed are this message's children, in the
    // order opened; the rest are objects kept for the children of the next message recorded here.
    std::vector<std::unique_ptr<DeltaMessage>> children;
    int32_t childObjects = 0;                 // children's size, at hand where a child opens
    std::vector<uint8_t> changeFlags;         // reader: one per entry of the mask read (0 or 1)
    std::vector<int32_t> intValues;           // elements of int lists
    // Strings and elements of string lists (the first stringCount). One slot beyond them is always
    // kept, and the last is empty, so that a text goes into a kept slot with no test of the room.
    std::vector<std::string> stringValues = std::vector<std::string>(1);
    std::vector<std::vector<bool>> boolLists; // one per bool-list entry (first boolListCount)
    std::vector<uint64_t> flagBits;           // writing a compact mask: the flags, 64 to a word
    int32_t storeKind = 0;                    // network layer's filing keys, unused here
    int32_t storeId = 0;
    // Flat recording (see above). In it changedCount counts the flags set in the whole tree and
    // changedBits holds the root's own entries' flags by their number among the root's entries.
    bool flat = false;
    bool flatRootChildChanged = false;  // a child entry of the root has its flag set
    bool flatMisaligned = false;        // a value met a child entry of the reference (see flatAligned)
    // Counts that opening and closing a child change lie apart from each other: counts side by side
    // that change together were updated as one wider word, whose load waits when the counts were
    // stored one by one before (opening a child after closing one).
    int32_t flatDepth = notFlatDepth;   // children open (see notFlatDepth)
    int32_t flatRootChanged = 0;        // the root's own entries with their flag set
    // By the depth they opened at, entries in the runs of the closed children there, and of the open
    // one when that is settled (counted at its opening, so that its closing only checks the run).
    // Only the root's (depth 0) is read; counting at every depth spares a test at each opening.
    int32_t flatSkippedRuns[flatDepthLimit]{};
    int32_t flatChangedPlaces[flatPlacesKept]{}; // where the first of those are
    // The open children, by their depth plus one (slot 0 stands for none open): the place of their
    // entry, as comparedAt names it, and, when it was recorded settled, the own slot after its run, as
    // nextAt names it (else unsettledEnd, as slot 0 keeps it). Closing one compares the next slot
    // with its end in one step, without the offset to the compared entries. The ends have
    // notFlatDepth's slot as well, which keeps unsettledEnd.
    std::uintptr_t flatOpenPlaces[flatDepthLimit + 1]{};
    static_assert(notFlatDepth == 9, "the ends' slots are listed one by one");
    std::uintptr_t flatSettledEnds[notFlatDepth + 1]{unsettledEnd, 0, 0, 0, 0, 0, 0, 0, 0, unsettledEnd};
    // changedCount when each open child opened, for an unsettled child: a settled one's entry is
    // marked changed as soon as anything in its run is (noteChangeInChildren), so that its
    // closing only checks the run.
    int32_t flatChangedAtOpen[flatDepthLimit]{};
    // The fallbacks nested messages were opened with, by the place of their entry: a recording
    // recorded again in the tree form passes them on.
    std::vector<std::pair<int32_t, DeltaMessage*>> flatFallbacks;
    // The texts that the reference's entries index while recording flat (its own, or its flat
    // layout's), and the layout of a reference in the tree form.
    const std::string* referenceTexts = nullptr;
    std::size_t referenceTextCount = 0;
    std::unique_ptr<FlatLayout> referenceLayout;
    // A pointer to this message, as a child, has left the messages: its holder may change it
    // without its root. It stays set while the object may still be held: until its parent returns
    // it to the pool.
    bool handedOut = false;
    // The stream whose message object this is (it routes typed writes into its tree), null for
    // any other message: a message's own stream link may outlive its stream (a message kept as a
    // reference), its owner never does.
    BitStream* owner = nullptr;

    bool has(uint8_t bit) const { return (state & bit) != 0; }
    // Counts the flag of entry place as set (it was clear).
    void noteChanged(std::size_t place)
    {
        ++changedCount;
        if (flat)
        {
            noteFlatChange(place);
            return;
        }
        if (place < 64)
            changedBits |= uint64_t{1} << place;
    }
    // The writer's flags as one word: all of them settled, at most 64.
    bool flagsInWord() const { return changeFlags.empty() && computedFlags == entries.size() && computedFlags <= 64; }
    void mark(uint8_t bit, bool on) { state = static_cast<uint8_t>(on ? state | bit : state & ~bit); }
};

// ---- recording, inline: the stream's message mode calls these once per value

[[gnu::always_inline]] inline DeltaMessage* DeltaMessage::innermost()
{
    return active;
}

// A chain's next datagram (the common case) is set up here, inline: a message that stayed flat since
// it was last emptied changed only what flat recording changes, and a flat reference's entries and
// texts are compared as they stand.
inline void DeltaMessage::restartForWriting(BitStream* newStream, DeltaMessage* newReference, int32_t sequence,
                                            int32_t acknowledged, bool compact)
{
    // An emptied message has no flags to invalidate and no children to rebind. A flat one stays
    // flat, and the texts it compares with are set by the beginning below, not emptied first.
    if (flat) [[likely]]
        clearFlatRecording();
    else
    {
        clearRecording();
        flat = true;
        flatDepth = 0;
    }
    storeKind = 0;
    storeId = 0;
    messageSequence = sequence;
    acknowledgedSequence = acknowledged;
    compactMask = compact;
    // Compared with the reference's entries, or the layout's of a reference in the tree form: a
    // sealed layout of the same reference holds when its root does, settled here. Only the entries
    // compared with are linked (a tree-form reference's own are not). The stream and the reference
    // are stored after the beginning on a flat reference, and before the others, which read them.
    if (newReference && newReference->flat) [[likely]]
    {
        linkEntries(newReference->entries.data(), newReference->entries.size());
        beginFlatOnFlat(*newReference);
        stream = newStream;
        reference = newReference;
        return;
    }
    stream = newStream;
    reference = newReference;
    if (newReference && referenceLayout && referenceLayout->root == newReference && referenceLayout->sealed &&
        referenceLayout->messages.front().holds())
        beginFlatOnLayout(*referenceLayout);
    else
    {
        linkEntries(newReference);
        beginFlat();
    }
}

inline void DeltaMessage::clearFlatRecording()
{
    // The one store here that depends on a load comes first, so that the others, side by side,
    // can go as a few wide stores. The entries keep their stamp: only a message in the tree form is
    // laid out (a flat reference is compared as it stands, and taken into the tree form wherever that
    // is asked for), and a message goes from the tree form to a flat recording and back with new
    // stamps (clearRecording, unflatten), so that no layout holds the stamp of a flat recording.
    flatFallbacks.clear();
    entries.clearUnread();
    stringCount = 0;
    changedCount = 0;
    changedBits = 0;
    fixedLayout = true;
    corrupt = false;
    state = FlagsCurrent;
    flatRootChildChanged = false;
    flatMisaligned = false;
    flatDepth = 0;
    flatRootChanged = 0;
    flatSkippedRuns[0] = 0;
}

// Whatever computed the flags before, they stand from now on.
inline void DeltaMessage::computeChanges()
{
    treeForm();
    mark(Provisional, false);
    if (has(FlagsComputed) || !changeFlags.empty())
        return;
    if (has(FlagsCurrent) && unsettledChildren == 0)
    {
        // Every flag was settled as it was recorded, every child's as it closed.
        computedFlags = entries.size();
        mark(FlagsComputed, true);
        return;
    }
    computeChangesNow();
}

template <typename Same>
[[gnu::always_inline]] inline void DeltaMessage::record(DeltaEntryKind kind, int32_t bits, bool isSigned, bool reliable, int32_t valueIndex,
                                 int32_t count, DeltaEntry::Scalar value, bool isDefault, Same sameAs)
{
    // Past the compared entries the entry read is of kind None, which no value has: the end is
    // found by the comparison of the kinds, and told from another kind on the rarer path alone.
    const DeltaEntry& theirs = entries.comparedWithNext();
    if (theirs.kind != kind || !sameAs(theirs)) [[unlikely]]
    {
        // Another kind at this place means the layouts part here: the value is sent.
        if (entries.nextIsCompared())
            appendSent(makeEntry(kind, isSigned, reliable, true, bits, valueIndex, count, reliable ? messageSequence : -1,
                                 value));
        else if (reference)
            appendSent(makeEntry(kind, isSigned, reliable, true, bits, valueIndex, count, messageSequence, value));
        else if (isDefault)
        {
            entries.next() = makeEntry(kind, isSigned, reliable, false, bits, valueIndex, count, -1, value);
            entries.commit();
        }
        else
            appendSent(makeEntry(kind, isSigned, reliable, true, bits, valueIndex, count, reliable ? messageSequence : -1,
                                 value));
        return;
    }
    // An unchanged value is sent again until the peer has acknowledged the datagram that carried
    // its change. The entry is stored unchanged first, so that what it holds hangs on the
    // comparison only where it is sent.
    const int32_t changedIn = reliable ? theirs.changedInSequence : -1;
    DeltaEntry& mine = entries.next();
    mine = makeEntry(kind, isSigned, reliable, false, bits, valueIndex, count, changedIn, value);
    if (reliable && changedIn > acknowledgedSequence) [[unlikely]]
        noteResent(mine);
    entries.commitCompared(mine); // a place the reference has: there is room beyond it
}

// The stream's message mode calls these once per value, inline where the stream's typed write is,
// so that what the caller fixes (width, sign, resend flag) is settled while compiling.
[[gnu::always_inline]] inline void DeltaMessage::addInt(int32_t value, int32_t bits, bool isSigned, bool reliable)
{
    innermost()->recordInt(value, bits, isSigned, reliable);
}

[[gnu::always_inline]] inline void DeltaMessage::recordInt(int32_t value, int32_t bits, bool isSigned, bool reliable)
{
    DeltaEntry::Scalar scalar{};
    scalar.i = value;
    record(DeltaEntryKind::Int, bits, isSigned, reliable, 0, 0, scalar, value == 0,
                        [value](const DeltaEntry& theirs) { return theirs.scalar.i == value; });
}

// Floats and doubles compare as numbers: a NaN never equals anything, so it always counts as
// changed, and -0.0 equals 0.0. A float is mostly the same bits as the reference's (a number
// the caller fixes or did not change), which is one integer comparison.
[[gnu::always_inline]] inline void DeltaMessage::addFloat(float value, bool reliable)
{
    innermost()->recordFloat(value, reliable);
}

[[gnu::always_inline]] inline void DeltaMessage::recordFloat(float value, bool reliable)
{
    DeltaEntry::Scalar scalar{};
    scalar.f = value;
    record(DeltaEntryKind::Float, 32, false, reliable, 0, 0, scalar, value == 0.0f,
                        [value](const DeltaEntry& theirs) {
                            uint32_t theirBits;
                            std::memcpy(&theirBits, &theirs.scalar.f, sizeof theirBits);
                            if (theirBits == std::bit_cast<uint32_t>(value)) [[likely]]
                                return value == value; // the same number unless a NaN
                            // Read again, not taken from the bits compared above: the common
                            // comparison then tests the bits in memory in one instruction.
                            return *static_cast<const volatile float*>(&theirs.scalar.f) == value;
                        });
}

inline void DeltaMessage::addDouble(double value)
{
    DeltaEntry::Scalar scalar{};
    scalar.d = value;
    innermost()->record(DeltaEntryKind::Double, 64, false, false, 0, 0, scalar, value == 0.0,
                        [value](const DeltaEntry& theirs) { return theirs.scalar.d == value; });
}

[[gnu::always_inline]] inline void DeltaMessage::addBool(bool value, bool reliable)
{
    innermost()->recordBool(value, reliable);
}

[[gnu::always_inline]] inline void DeltaMessage::recordBool(bool value, bool reliable)
{
    DeltaEntry::Scalar scalar{};
    scalar.b = value;
    record(DeltaEntryKind::Bool, 1, false, reliable, 0, 0, scalar, !value,
                        [value](const DeltaEntry& theirs) { return theirs.scalar.b == value; });
}

inline void DeltaMessage::storeString(std::string_view text)
{
    // A kept slot mostly holds a text of the same length (last frame's name): its bytes are
    // overwritten in place.
    std::string& slot = stringValues[stringCount];
    if (slot.size() == text.size())
        std::copy(text.begin(), text.end(), slot.begin());
    else
        slot.assign(text);
    if (++stringCount == stringValues.size())
        stringValues.emplace_back(); // the empty slot kept last
}

// Names and tags mostly: recorded inline in the stream's string write.
inline void DeltaMessage::addString(std::string_view text, bool reliable)
{
    DeltaMessage* m = innermost();
    m->record(DeltaEntryKind::String, 0, false, reliable, static_cast<int32_t>(m->stringCount), 0, DeltaEntry::Scalar{},
              text.empty(), [m, text](const DeltaEntry& theirs) {
                  return m->referenceTextIs(theirs.valueIndex,
                                            [text](const std::string& their) { return their == text; });
              });
    m->storeString(text);
}

namespace delta_detail
{
// The widest range of the compact mask whose subtree is looked up rather than walked.
constexpr int32_t tabledWidth = 8;

// The compact mask's range tree splits a range at first + (last - first) / 2, so the shape of a
// range's subtree, and the bits it writes, depend only on the range's width and the flags in it.
// For the narrow ranges every outcome is worked out once: the bits a subtree writes (at most
// 2 x 8 - 1), first bit lowest, and how many.
struct SubtreeBits
{
    uint16_t bits = 0;
    uint8_t count = 0;
};

class SubtreeTable
{
public:
    constexpr SubtreeTable()
    {
        for (int32_t width = 1; width <= tabledWidth; ++width)
            for (uint32_t flags = 0; flags < (1u << width); ++flags)
            {
                SubtreeBits& entry = outcomes[width][flags];
                entry = {0, 0};
                lay(flags, 0, width - 1, entry);
            }
    }
    constexpr SubtreeBits at(int32_t width, uint32_t flags) const { return outcomes[width][flags]; }

private:
    // The walk itself, as putMaskRange makes it: a range's bit, then its halves' when it is set.
    static constexpr void lay(uint32_t flags, int32_t from, int32_t to, SubtreeBits& entry)
    {
        const uint32_t places = ((2u << (to - from)) - 1u) << from;
        const bool any = (flags & places) != 0;
        entry.bits = static_cast<uint16_t>(entry.bits | static_cast<uint32_t>(any) << entry.count);
        ++entry.count;
        if (!any || from == to)
            return;
        const int32_t mid = from + (to - from) / 2;
        lay(flags, from, mid, entry);
        lay(flags, mid + 1, to, entry);
    }

    SubtreeBits outcomes[tabledWidth + 1][1u << tabledWidth]{};
};

// Built while compiling, in DeltaMessage.cpp.
extern const SubtreeTable subtreeTable;

// The bits of the range tree over up to 16 places (most messages): a look-up, or the root's bit
// and a look-up for each half. At most 1 + 15 + 15 bits, the first lowest.
struct SmallTreeBits
{
    uint32_t bits;
    int32_t count;
};

inline SmallTreeBits smallTree(const SubtreeTable& table, uint32_t flags, int32_t width)
{
    const uint32_t places = flags & ((1u << width) - 1u);
    if (width <= tabledWidth)
    {
        const SubtreeBits tree = table.at(width, places);
        return {tree.bits, tree.count};
    }
    if (places == 0)
        return {0, 1};
    const int32_t firstHalf = (width - 1) / 2 + 1;
    const SubtreeBits low = table.at(firstHalf, places & ((1u << firstHalf) - 1u));
    const SubtreeBits high = table.at(width - firstHalf, places >> firstHalf);
    return {1u | static_cast<uint32_t>(low.bits) << 1 | static_cast<uint32_t>(high.bits) << (1 + low.count),
            1 + low.count + high.count};
}

// The range tree over up to 16 places with one flag set (a datagram that changed one value, the
// commonest change): its bits for every width and place, worked out while compiling, one look-up
// where smallTree takes two. At most 1 + 2 x 4 bits.
class SingleChangeTable
{
public:
    static constexpr int32_t widest = 2 * tabledWidth;
    constexpr SingleChangeTable()
    {
        for (int32_t width = 1; width <= widest; ++width)
            for (int32_t place = 0; place < width; ++place)
            {
                SmallTreeBits& entry = outcomes[width][place];
                entry = {0, 0};
                lay(place, 0, width - 1, entry);
            }
    }
    constexpr SmallTreeBits at(int32_t width, int32_t place) const { return outcomes[width][place]; }

private:
    // putMaskRange's walk for the one set place: a range's bit, then its halves' when it holds it.
    static constexpr void lay(int32_t place, int32_t from, int32_t to, SmallTreeBits& entry)
    {
        const bool any = place >= from && place <= to;
        entry.bits |= static_cast<uint32_t>(any) << entry.count;
        ++entry.count;
        if (!any || from == to)
            return;
        const int32_t mid = from + (to - from) / 2;
        lay(place, from, mid, entry);
        lay(place, mid + 1, to, entry);
    }

    SmallTreeBits outcomes[widest + 1][widest]{};
};

// Built while compiling, in DeltaMessage.cpp.
extern const SingleChangeTable singleChangeTable;

// A text of 4 to 16 characters as two words: its first and its last 8 characters (4 each below 8,
// the upper half of the word set), overlapping in the middle. Two texts of one length are equal
// when their words are.
struct ShortText
{
    uint64_t first;
    uint64_t last;
};

inline ShortText loadShortText(const char* at, std::size_t length)
{
    if (length >= 8)
    {
        uint64_t first;
        uint64_t last;
        std::memcpy(&first, at, 8);
        std::memcpy(&last, at + length - 8, 8);
        return {first, last};
    }
    uint32_t first;
    uint32_t last;
    std::memcpy(&first, at, 4);
    std::memcpy(&last, at + length - 4, 4);
    return {first | ~uint64_t{0xFFFFFFFFu}, last | ~uint64_t{0xFFFFFFFFu}};
}

inline void storeShortText(char* at, std::size_t length, ShortText text)
{
    if (length >= 8)
    {
        std::memcpy(at, &text.first, 8);
        std::memcpy(at + length - 8, &text.last, 8);
        return;
    }
    const uint32_t first = static_cast<uint32_t>(text.first);
    const uint32_t last = static_cast<uint32_t>(text.last);
    std::memcpy(at, &first, 4);
    std::memcpy(at + length - 4, &last, 4);
}

inline bool hasZeroByte(uint64_t word)
{
    constexpr uint64_t ones = 0x0101010101010101u;
    return ((word - ones) & ~word & (ones << 7)) != 0;
}
}

[[gnu::always_inline]] inline bool DeltaMessage::addShortString(std::string_view text, bool reliable)
{
    return innermost()->recordShortString(text, reliable);
}

[[gnu::always_inline]] inline bool DeltaMessage::recordShortString(std::string_view text, bool reliable)
{
    const std::size_t length = text.size();
    if (length < 4 || length > 16)
        return false;
    const delta_detail::ShortText words = delta_detail::loadShortText(text.data(), length);
    if (delta_detail::hasZeroByte(words.first) || delta_detail::hasZeroByte(words.last))
        return false;
    record(DeltaEntryKind::String, 0, false, reliable, static_cast<int32_t>(stringCount), 0, DeltaEntry::Scalar{},
           false, [this, length, words](const DeltaEntry& theirs) {
               return referenceTextIs(theirs.valueIndex, [length, words](const std::string& their) {
                   if (their.size() != length) [[unlikely]]
                       return false;
                   const delta_detail::ShortText theirWords = delta_detail::loadShortText(their.data(), length);
                   return theirWords.first == words.first && theirWords.last == words.last;
               });
           });
    // A kept slot of the text's length is not the empty one kept last: it is stored into with no test
    // of the room.
    std::string* const slot = stringValues.data() + stringCount;
    if (slot->size() == length) [[likely]]
    {
        delta_detail::storeShortText(slot->data(), length, words);
        ++stringCount;
    }
    else
        storeString(text);
    return true;
}

// ---- children, inline: opening and closing one is a handful of stores on the writer's side

inline void DeltaMessage::beginAsChild(DeltaMessage* parentMessage, int32_t place, bool fixed, bool readingMessage,
                                DeltaMessage* referenceChild)
{
    entries.clear();
    if (has(HoldsLists))
    {
        changeFlags.clear();
        intValues.clear();
    }
    reference = referenceChild;
    if (referenceChild && !referenceChild->handedOut) [[unlikely]]
        referenceChild->noteHandedOut();
    linkEntries(referenceChild);
    active = this;
    messageSequence = parentMessage->messageSequence;
    acknowledgedSequence = parentMessage->acknowledgedSequence;
    parent = parentMessage;
    stream = parentMessage->stream;
    placeInParent = place;
    noneChanged = false;
    fixedLayout = fixed;
    corrupt = false;
    changedBits = 0;
    changedCount = 0;
    childrenUsed = 0;
    unsettledChildren = 0;
    stringCount = 0;
    boolListCount = 0;
    computedFlags = 0;
    state = readingMessage ? FlagsCurrent | Reading : FlagsCurrent;
}

inline DeltaMessage* DeltaMessage::openChildMessage(DeltaEntryKind kind, bool present, int32_t number, bool reliable,
                                             DeltaMessage* fallbackReference, bool reading)
{
    const std::size_t place = entries.size();
    const int32_t childIndex = childrenUsed;
    // The reference's child at the same child index: for an element whenever there is one, for a
    // nested message when the reference's entry here is present (else the fallback).
    DeltaMessage* referenceChild = nullptr;
    const bool element = kind == DeltaEntryKind::Element;
    if ((element || (place < referenceCount && referenceEntries[place].present)) && reference &&
        childIndex < reference->childrenUsed)
        referenceChild = reference->children[static_cast<std::size_t>(childIndex)].get();
    if (!element && !referenceChild)
    {
        referenceChild = fallbackReference;
        if (referenceChild && referenceChild->flat)
            referenceChild->unflatten();
    }
    entries.next() = makeEntry(kind, false, reliable, false, 0, childIndex, element ? number : 0, -1,
                               DeltaEntry::Scalar{}, !element && present);
    entries.commit();

    // A child object kept from an earlier message recorded here comes first: it has its storage
    // already, and the pool sees no traffic.
    DeltaMessage* message =
        childIndex < childObjects ? children[static_cast<std::size_t>(childIndex)].get() : takeChildObject();
    message->beginAsChild(this, static_cast<int32_t>(place), !element, reading, referenceChild);
    childrenUsed = childIndex + 1;
    ++unsettledChildren;
    active = message;
    DeltaMessage* root = this;
    for (DeltaMessage* onChain = parent; onChain; onChain = onChain->parent)
    {
        onChain->active = message;
        root = onChain;
    }
    root->innermostChanged();
    return message;
}

// ---- flat recording, inline: opening and closing a child is an entry and a frame

inline void DeltaMessage::noteFlatChange(std::size_t place)
{
    if (flatDepth != 0)
    {
        noteChangeInChildren();
        return;
    }
    // One of the root's own entries: no child is open, so the root's skipped runs are all before it.
    noteRootChange(place, place - static_cast<std::size_t>(flatSkippedRuns[0]));
}

inline void DeltaMessage::noteRootChange(std::size_t place, std::size_t own)
{
    if (own < 64)
        changedBits |= uint64_t{1} << own;
    if (flatRootChanged < flatPlacesKept)
        flatChangedPlaces[flatRootChanged] = static_cast<int32_t>(place);
    ++flatRootChanged;
}

inline void DeltaMessage::pushFlatFrame(uint32_t depth, std::uintptr_t at, std::uintptr_t settledEnd,
                                        int32_t settledRun)
{
    flatOpenPlaces[depth + 1] = at;
    flatSettledEnds[depth + 1] = settledEnd;
    flatSkippedRuns[depth] += settledRun;
    flatDepth = static_cast<int32_t>(depth + 1);
}

// The common case inline: the reference's child at this place, unchanged and with nothing to send
// again. Its entry is then recorded as its closing would settle it (the reference's, but for its
// flags: the same run, number and sequence of change), and the closing only checks that the run
// came out the same. Anything else is settled out of line.
inline void DeltaMessage::flatOpen(DeltaEntryKind kind, bool present, int32_t number, DeltaMessage* fallbackReference)
{
    const bool element = kind == DeltaEntryKind::Element;
    const uint32_t depth = static_cast<uint32_t>(flatDepth);
    if (element || (present && !fallbackReference)) [[likely]]
    {
        // The tree form compares the child with the reference's child at the same number, which
        // is the run after the reference's entry here when that entry is the same child and the
        // layouts agree so far (see flatAligned). Every child entry is made with an element's
        // presence false and a nested message's count 0, so the kind and then the number or the
        // presence (true here) tell whether it is the same child. Each test is expected to pass on
        // its own (the attribute on the whole condition leaves the compiler laying the common case
        // out of line, with a jump there and back). Past the compared entries the kind read is None.
        const DeltaEntry& theirs = entries.comparedWithNext();
        if (__builtin_expect(depth < static_cast<uint32_t>(flatDepthLimit), 1) &&
            __builtin_expect(theirs.kind == kind, 1) &&
            __builtin_expect(element ? theirs.count == number : theirs.present, 1) &&
            __builtin_expect(theirs.changedInSequence <= acknowledgedSequence, 1))
        {
            // The run is read before the entry is written, which the compiler cannot tell apart
            // from the reference's. The frame's places are the reference's entry here (comparedAt)
            // and the own slot after the run (nextAt).
            const int32_t run = theirs.bits;
            const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(&theirs);
            const std::uintptr_t settledEnd =
                entries.nextAt() + sizeof(DeltaEntry) + sizeof(DeltaEntry) * static_cast<uint32_t>(run);
            // The flags as they are recorded, then the run, element number and sequence of change
            // as they stand there (the middle of the entry, between its flags and its value, in one
            // copy), then no value: three stores, none of them overwritten.
            const DeltaEntry flags = makeEntry(kind, false, true, false, 0, 0, 0, 0, DeltaEntry::Scalar{}, present);
            static_assert(offsetof(DeltaEntry, bits) == 8 && offsetof(DeltaEntry, valueIndex) == 12 &&
                          offsetof(DeltaEntry, count) == 16 && offsetof(DeltaEntry, changedInSequence) == 20 &&
                          offsetof(DeltaEntry, scalar) == 24 && sizeof(DeltaEntry) == 32);
            DeltaEntry& slot = entries.next();
            char* const mine = reinterpret_cast<char*>(&slot);
            std::memcpy(mine, &flags, 8);
            std::memcpy(mine + 8, reinterpret_cast<const char*>(&theirs) + 8, 16);
            std::memset(mine + 24, 0, 8);
            entries.commitCompared(slot); // a place the reference has
            pushFlatFrame(depth, at, settledEnd, run);
            return;
        }
    }
    flatOpenUnsettled(kind, present, number, fallbackReference);
}

inline void DeltaMessage::flatClose()
{
    const uint32_t depth = static_cast<uint32_t>(flatDepth);
    if (flatSettledEnds[depth] == entries.nextAt()) [[likely]]
    {
        // The reference's child, as its opening recorded it (and marked changed if anything in it
        // changed since): what follows finds the same.
        flatDepth = static_cast<int32_t>(depth - 1);
        return;
    }
    flatCloseUnsettled();
}

// A flat recording's opening is tested first, without a test of the form: outside a flat recording
// the depth is beyond the limit, and the tree form's opening is reached out of line
// (flatOpenUnsettled).
inline void DeltaMessage::beginChild(bool present, DeltaMessage* fallbackReference)
{
    flatOpen(DeltaEntryKind::Nested, present, 0, fallbackReference);
}

inline void DeltaMessage::beginElement(int32_t number)
{
    flatOpen(DeltaEntryKind::Element, false, number, nullptr);
}

// A flat recording's closing is tested first, without a test of the form: outside a flat recording
// the depth's slot holds an end that matches no place (see notFlatDepth), so the tree form's
// closing is reached out of line (flatCloseUnsettled).
inline void DeltaMessage::endChild()
{
    flatClose();
}

inline void DeltaMessage::treeFormEndChild()
{
    DeltaMessage& closed = *active;
    if (&closed == this)
        return;
    DeltaMessage* parentOfClosed = closed.parent;
    parentOfClosed->active = parentOfClosed;
    DeltaMessage* root = parentOfClosed;
    for (DeltaMessage* onChain = parentOfClosed->parent; onChain; onChain = onChain->parent)
    {
        onChain->active = parentOfClosed;
        root = onChain;
    }
    root->innermostChanged();
    parentOfClosed->settleClosedChild(closed);
}

inline void DeltaMessage::settleClosedChild(DeltaMessage& closed)
{
    // Both written against the references in force, neither computed yet, the closed child's own
    // children settled.
    if ((((state & (Reading | FlagsCurrent | FlagsComputed)) ^ FlagsCurrent) |
         ((closed.state & (Reading | FlagsCurrent | FlagsComputed | SettledInParent)) ^ FlagsCurrent) |
         closed.unsettledChildren) != 0)
        return;
    const std::size_t place = static_cast<std::size_t>(closed.placeInParent);
    DeltaEntry& mine = entries.edit(place);
    // The closed child's flags are whole: its changes are its count of set flags.
    const bool childChanged = closed.changedCount > 0;
    const bool element = mine.kind == DeltaEntryKind::Element;
    bool changed;
    int32_t changedIn = mine.changedInSequence;
    if (place < referenceCount)
    {
        const DeltaEntry& theirs = referenceEntries[place];
        // A nested entry's count is 0 and an element's present false on both sides, so the kind,
        // the presence and the number tell whether the entries differ before the contents do.
        if (theirs.kind != mine.kind || theirs.present != mine.present || theirs.count != mine.count)
            changed = true;
        else if (element && reference->child(theirs.valueIndex) != closed.reference)
            return; // compared with another of the reference's elements: computeChanges does it
        else
            changed = (element || mine.present) && childChanged;
        if (mine.reliable)
        {
            // Sent again until the peer has acknowledged the datagram that carried the change.
            changedIn = changed ? messageSequence : theirs.changedInSequence;
            changed = changed || changedIn > acknowledgedSequence;
        }
    }
    else if (reference)
    {
        changed = true;
        changedIn = messageSequence;
    }
    else
    {
        changed = element ? mine.count != 0 || childChanged : mine.present;
        if (changed && mine.reliable)
            changedIn = messageSequence;
    }
    mine.changed = changed;
    mine.changedInSequence = changedIn;
    if (changed)
        noteChanged(place);
    --unsettledChildren;
    closed.computedFlags = closed.entries.size();
    closed.mark(SettledInParent | FlagsComputed | Provisional, true);
}

// The inline writing out needs the stream's definition; BitStream.h holds it after the stream's.
#include "core/BitStream.h"
