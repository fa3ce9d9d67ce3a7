// Random schedules of delta-message writes, inspections and reader replays, for comparing two
// builds of the core: every schedule prints one line with a hash of everything it observed (the
// datagrams' bytes and bit counts, every value a reader got, the entries, flags and children an
// inspection saw, failure and corruption flags). Two builds that print the same lines behave the
// same on those schedules. tools/deltadiff/deltadiff.sh builds and compares them.
// Usage: DeltaDiff [FIRST] [COUNT]   (the hashes of schedules FIRST..FIRST+COUNT-1, then totals)
//        DeltaDiff 0 0 SCHEDULE      (everything that schedule observed, readably)
//
// Each schedule draws a message layout (every value kind, strings of 0 to 42 characters with and
// without 0 bytes, lists, nested messages with and without a fallback baseline, lists of elements,
// optional fields that change the layout, now and then more than 64 entries or a nesting 10 deep)
// and writes 2 to 13 datagrams of it on a reused or a new stream. Between datagrams values change
// at the schedule's rate (never, rarely, often or always; NaN, -0.0 and infinities included),
// elements are added, removed and renumbered, the sequence moves and the acknowledgement moves,
// stays or drops back. Each datagram is written against no reference, a baseline or the message
// written one to three datagrams before (freed after four, as the network layer frees them), with
// the compact or the plain mask; some references and messages are inspected first, which puts them
// in the tree form. A reader replays every datagram it receives against its own references;
// dropped datagrams leave it without one, and now and then it reads against the wrong one.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/MessagePool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The only source of chance in a schedule. Its state moves by a fixed step per draw, so a seed
// fixes the whole sequence, and adding, removing or reordering a single draw changes everything
// drawn after it.
struct Rng
{
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // The top 53 bits scaled by 2 to the power of -53 give a number from 0 up to but not including
    // 1. So chance(0.0) is never true and chance(1.0) always is, and both still use up one draw.
    bool chance(double p) { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
};

// ---- output: a hash per schedule, and optionally a verbose trace
struct Out
{
    uint64_t h = 1469598103934665603ull;
    bool verbose = false;
    // Each byte is xored in before the multiplication, as in FNV-1a, so the order of the bytes
    // counts as well as their values.
    void mix(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i)
        {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Each number is hashed as eight bytes whatever its original width. The label goes only to the
    // trace, so changing one leaves the hash alone.
    void u(uint64_t v, const char* what = "")
    {
        mix(&v, sizeof v);
        if (verbose)
            std::printf("  %s %llu\n", what, static_cast<unsigned long long>(v));
    }
    // The length goes in first, so that "ab" followed by "c" does not hash like "a" followed by
    // "bc". An empty block still leaves its length behind.
    void bytes(const uint8_t* p, std::size_t n, const char* what)
    {
        u(n, what);
        if (n)
            mix(p, n);
        if (verbose)
        {
            std::printf("   ");
            for (std::size_t i = 0; i < n; ++i)
                std::printf(" %02x", p[i]);
            std::printf("\n");
        }
    }
    void text(const std::string& t, const char* what)
    {
        bytes(reinterpret_cast<const uint8_t*>(t.data()), t.size(), what);
    }
};

// Counted over all schedules of a run and printed by main at the end. They show how often the
// rarer paths, such as corrupt reads and inspected references, were reached.
uint64_t totalDatagrams = 0, totalReads = 0, totalInspections = 0, totalCorrupt = 0, totalTreeRefs = 0;

enum class FK
{
    Int,
    UInt,
    Float,
    Double,
    Bool,
    String,
    StringList,
    IntList,
    BoolList,
    Nested,
    Elements
};

// One node of the layout tree. sub holds the child's fields for Nested and the fields of every
// single element for Elements; bits matters only to Int and UInt.
struct Field
{
    FK kind = FK::Int;
    int bits = 32;
    bool reliable = false;
    bool optional = false; // written only while its state says so
    int fallback = -1;     // nested: index of its child baseline, -1 none
    std::vector<Field> sub;
};

// The state of one Field, with only the members of its kind in use; UInt shares i with Int. A list
// of values always runs parallel to its list of fields, index by index, and the write, read and
// mutate functions rely on that.
struct Value
{
    bool on = true; // optional fields: written
    int32_t i = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    std::vector<std::string> sl;
    std::vector<int32_t> il;
    std::vector<bool> bl;
    bool present = false;
    // Writes the child's fields even though the child is marked absent.
    bool fieldsWhenAbsent = false;
    std::vector<Value> sub;                             // nested
    std::vector<std::pair<int32_t, std::vector<Value>>> elements; // elements: number, values
};

// Several entries share a length and differ only near the end, such as "Hill Troll" and "Hill
// Trolm", so a comparison that stops early would show. Others lie on both sides of 16 characters.
const char* const texts[] = {"", "a", "ab", "abc", "Hill", "Troll", "Hill Troll", "Hill Trolm", "12345678",
                             "123456789012345", "exactly16chars!!", "exactly16chars!?", "seventeen chars!!",
                             "a much longer text than sixteen characters", "x\0yz1234", "\0abc", "abcd\0",
                             "ab\0\0cdefghij"};
// Parallel to texts, so both need the same number of entries. The lengths are explicit because
// some texts contain 0 bytes: "x\0yz1234" counts 8, where a search for the terminator would give
// 1.
const std::size_t textLengths[] = {0, 1, 2, 3, 4, 5, 10, 10, 8, 15, 16, 16, 17, 42, 8, 4, 5, 12};

// One text in ten is made up instead, 0 to 23 characters long, with about a quarter of them 0
// bytes. The table index is drawn even then.
std::string randomText(Rng& r)
{
    const int k = r.below(static_cast<int>(std::size(texts)));
    if (r.chance(0.1))
    {
        std::string t(static_cast<std::size_t>(r.below(24)), 'q');
        for (char& c : t)
            c = static_cast<char>(r.below(4) == 0 ? 0 : 'a' + r.below(26));
        return t;
    }
    return std::string(texts[k], textLengths[k]);
}

int32_t randomInt(Rng& r, int bits)
{
    static const int32_t special[] = {0, 1, -1, 2, 3, 12, 400, 4711, 32767, 32768, -32768, -32769, 65535, 65536,
                                      std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    int32_t v = r.chance(0.5) ? special[r.below(16)] : static_cast<int32_t>(r.next());
    // Four of five values for a narrower field are cut to its width: with 3 bits the mask is 7 and
    // -1 becomes 7. The rest stay as drawn and may not fit. 32 bits must be left out, since
    // shifting a 32-bit 1 by 32 is undefined.
    if (bits < 32 && r.chance(0.8))
        v &= static_cast<int32_t>((1u << bits) - 1u);
    return v;
}

float randomFloat(Rng& r)
{
    static const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, 90.0f, 1250.5f, -320.25f, 65536.0f, 32767.0f,
                                    -32768.0f, 0.1f, std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::denorm_min()};
    if (r.chance(0.8))
        return special[r.below(16)];
    // Copying raw bits into the float can give any bit pattern, including NaNs with unusual
    // contents.
    const uint32_t b = static_cast<uint32_t>(r.next());
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

double randomDouble(Rng& r)
{
    static const double special[] = {0.0, -0.0, 1.0, -2.5, 1e300, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    if (r.chance(0.8))
        return special[r.below(8)];
    const uint64_t b = r.next();
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

Field randomField(Rng& r, int depth, int& nestedCount, bool deep);

// Makes 1 to maxFields fields. nestedCount is one counter passed by reference through the whole
// recursion, which keeps every fallback index unique within the layout.
std::vector<Field> randomFields(Rng& r, int depth, int& nestedCount, int maxFields, bool deep)
{
    std::vector<Field> fields(static_cast<std::size_t>(1 + r.below(maxFields)));
    for (Field& f : fields)
        f = randomField(r, depth, nestedCount, deep);
    return fields;
}

Field randomField(Rng& r, int depth, int& nestedCount, bool deep)
{
    Field f;
    const int roll = r.below(100);
    // In a deep layout 40 of 100 fields nest again until depth 11, with at most 3 fields per level
    // to hold the size down. These children return early, so they are reliable, not optional and
    // without a fallback. From depth 11 on only the choices below remain.
    if (deep && depth < 11 && roll < 40)
    {
        f.kind = FK::Nested;
        f.reliable = true;
        f.sub = randomFields(r, depth + 1, nestedCount, 3, deep);
        return f;
    }
    // The limits are running percentages: 25 Int, 7 UInt, 13 Float and so on. From depth 4 the
    // rolls of 79 and above, which would nest or make elements, end as a 32-bit Int, and that
    // stops the recursion.
    if (roll < 25)
    {
        f.kind = FK::Int;
        static const int widths[] = {1, 3, 8, 16, 17, 31, 32};
        f.bits = widths[r.below(7)];
    }
    else if (roll < 32)
    {
        f.kind = FK::UInt;
        static const int widths[] = {1, 8, 16, 32};
        f.bits = widths[r.below(4)];
    }
    else if (roll < 45)
        f.kind = FK::Float;
    else if (roll < 49)
        f.kind = FK::Double;
    else if (roll < 60)
        f.kind = FK::Bool;
    else if (roll < 70)
        f.kind = FK::String;
    else if (roll < 73)
        f.kind = FK::StringList;
    else if (roll < 76)
        f.kind = FK::IntList;
    else if (roll < 79)
        f.kind = FK::BoolList;
    else if (roll < 90 && depth < 4)
    {
        f.kind = FK::Nested;
        f.sub = randomFields(r, depth + 1, nestedCount, 8, deep);
        if (r.chance(0.3))
            f.fallback = nestedCount++;
    }
    else if (depth < 4)
    {
        f.kind = FK::Elements;
        f.sub = randomFields(r, depth + 1, nestedCount, 5, deep);
    }
    else
        f.kind = FK::Int;
    // Doubles and string lists are written without a reliable flag, so they never carry one here.
    // For them the chance is not drawn either.
    f.reliable = f.kind != FK::Double && f.kind != FK::StringList && r.chance(0.3);
    f.optional = r.chance(0.06);
    return f;
}

void randomValue(Rng& r, const Field& f, Value& v);

std::vector<Value> randomValues(Rng& r, const std::vector<Field>& fields)
{
    std::vector<Value> values(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k)
        randomValue(r, fields[k], values[k]);
    return values;
}

void randomValue(Rng& r, const Field& f, Value& v)
{
    // A field that is not optional is always on, and uses no draw for it.
    v.on = !f.optional || r.chance(0.5);
    switch (f.kind)
    {
    case FK::Int:
    case FK::UInt:
        v.i = randomInt(r, f.bits);
        break;
    case FK::Float:
        v.f = randomFloat(r);
        break;
    case FK::Double:
        v.d = randomDouble(r);
        break;
    case FK::Bool:
        v.b = r.chance(0.5);
        break;
    case FK::String:
        v.s = randomText(r);
        break;
    case FK::StringList:
        v.sl.assign(static_cast<std::size_t>(r.below(4)), std::string());
        for (auto& t : v.sl)
            t = randomText(r);
        break;
    case FK::IntList:
        v.il.assign(static_cast<std::size_t>(r.below(5)), 0);
        for (auto& x : v.il)
            x = randomInt(r, 32);
        break;
    case FK::BoolList:
        v.bl.assign(static_cast<std::size_t>(r.chance(0.1) ? r.below(80) : r.below(5)), false);
        for (std::size_t k = 0; k < v.bl.size(); ++k)
            v.bl[k] = r.chance(0.5);
        break;
    case FK::Nested:
        v.present = r.chance(0.8);
        v.fieldsWhenAbsent = r.chance(0.1);
        // The child gets values even while absent, because a later mutation can switch it to
        // present or write its fields regardless.
        v.sub = randomValues(r, f.sub);
        break;
    case FK::Elements:
    {
        v.elements.clear();
        // At most 79 elements here, and each later datagram inserts at most one: with 13 datagrams
        // that makes 79 + 12 = 91, which still fits the signed 8-bit count in writeValue.
        const int n = r.chance(0.05) ? r.below(80) : r.below(5);
        // Most elements are numbered by position. The others get -6 to 6, since the remainder
        // keeps the sign, so negative and repeated numbers occur.
        for (int k = 0; k < n; ++k)
            v.elements.emplace_back(r.chance(0.8) ? k : randomInt(r, 32) % 7, randomValues(r, f.sub));
        break;
    }
    }
}

void mutateValues(Rng& r, const std::vector<Field>& fields, std::vector<Value>& values, double rate);

// Changes a value between two datagrams. Containers change their own shape at a fraction of the
// rate and then pass the full rate to their contents; simple kinds are redrawn whole. At rate 0
// nothing changes, so every datagram repeats the same values.
void mutateValue(Rng& r, const Field& f, Value& v, double rate)
{
    if (f.optional && r.chance(rate * 0.5))
        v.on = !v.on;
    switch (f.kind)
    {
    case FK::Nested:
        if (r.chance(rate * 0.3))
            v.present = !v.present;
        if (r.chance(rate * 0.1))
            v.fieldsWhenAbsent = !v.fieldsWhenAbsent;
        mutateValues(r, f.sub, v.sub, rate);
        return;
    case FK::Elements:
        if (r.chance(rate * 0.2) && !v.elements.empty())
            v.elements.erase(v.elements.begin() + r.below(static_cast<int>(v.elements.size())));
        // The position may be one past the last element, so an insertion can also append. The
        // number, 0 to 5, may already be taken.
        if (r.chance(rate * 0.2))
            v.elements.insert(v.elements.begin() + r.below(static_cast<int>(v.elements.size()) + 1),
                              {static_cast<int32_t>(r.below(6)), randomValues(r, f.sub)});
        // Only the number changes, to -1 to 6, while the element's values stay. The same contents
        // then appear under another number.
        if (r.chance(rate * 0.2) && !v.elements.empty())
            v.elements[static_cast<std::size_t>(r.below(static_cast<int>(v.elements.size())))].first =
                r.below(8) - 1;
        for (auto& e : v.elements)
            mutateValues(r, f.sub, e.second, rate);
        return;
    default:
        if (r.chance(rate))
        {
            // randomValue draws the optional state anew as well. Putting the old one back leaves
            // the switch above as the only way to turn a field on or off.
            const bool on = v.on;
            randomValue(r, f, v);
            v.on = on;
        }
        return;
    }
}

void mutateValues(Rng& r, const std::vector<Field>& fields, std::vector<Value>& values, double rate)
{
    for (std::size_t k = 0; k < fields.size(); ++k)
        mutateValue(r, fields[k], values[k], rate);
}

// ---- writing and reading through the stream
struct Fallbacks
{
    std::vector<DeltaMessage*> byIndex; // child baselines by fallback index (may be null)
    DeltaMessage* at(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < byIndex.size() ? byIndex[static_cast<std::size_t>(index)]
                                                                              : nullptr;
    }
};

void writeValues(BitStream& s, const std::vector<Field>& fields, const std::vector<Value>& values, const Fallbacks& fb);

void writeValue(BitStream& s, const Field& f, const Value& v, const Fallbacks& fb)
{
    // Nothing marks the gap: a field that is off makes no call on the stream at all, so the
    // following fields move up. The reader has to skip the same field.
    if (f.optional && !v.on)
        return;
    // While a message is being recorded, children and elements are opened and closed on it.
    // Otherwise m is null and the present flag or the element number goes into the stream as a
    // plain value.
    DeltaMessage* m = s.isRecordingMessage() ? s.getMessage() : nullptr;
    switch (f.kind)
    {
    case FK::Int:
        s.writeInt(f.bits, v.i, f.reliable);
        break;
    case FK::UInt:
        s.writeUInt(f.bits, static_cast<uint32_t>(v.i), f.reliable);
        break;
    case FK::Float:
        s.writeFloat(v.f, f.reliable);
        break;
    case FK::Double:
        s.writeDouble(v.d);
        break;
    case FK::Bool:
        s.writeBool(v.b, f.reliable);
        break;
    case FK::String:
        s.writeString(v.s, f.reliable);
        break;
    case FK::StringList:
        s.writeStringList(v.sl);
        break;
    case FK::IntList:
        s.writeIntList(v.il, f.reliable);
        break;
    case FK::BoolList:
        s.writeBoolList(v.bl, f.reliable);
        break;
    case FK::Nested:
        if (m)
            m->beginChild(v.present, fb.at(f.fallback));
        else
            s.writeBool(v.present);
        // beginChild and endChild pair up in either case; an absent child usually has nothing
        // between them.
        if (v.present || v.fieldsWhenAbsent)
            writeValues(s, f.sub, v.sub, fb);
        if (m)
            m->endChild();
        break;
    case FK::Elements:
        // The count comes before the elements and is an ordinary value of the layout.
        s.writeInt(8, static_cast<int32_t>(v.elements.size()));
        for (const auto& e : v.elements)
        {
            if (m)
                m->beginElement(e.first);
            else
                s.writeInt(32, e.first);
            writeValues(s, f.sub, e.second, fb);
            if (m)
                m->endChild();
        }
        break;
    }
}

void writeValues(BitStream& s, const std::vector<Field>& fields, const std::vector<Value>& values, const Fallbacks& fb)
{
    for (std::size_t k = 0; k < fields.size(); ++k)
        writeValue(s, fields[k], values[k], fb);
}

void readValues(BitStream& s, const std::vector<Field>& fields, const std::vector<Value>& values, const Fallbacks& fb,
                Out& out);

// Makes the same sequence of calls as writeValue. v is the value that was written and serves only
// to steer: which optional fields are on, whether a child's fields follow, how many elements there
// are. What the stream returns goes to out and is not compared with v.
void readValue(BitStream& s, const Field& f, const Value& v, const Fallbacks& fb, Out& out)
{
    if (f.optional && !v.on)
        return;
    DeltaMessage* m = s.isRecordingMessage() ? s.getMessage() : nullptr;
    switch (f.kind)
    {
    case FK::Int:
        out.u(static_cast<uint32_t>(s.readInt(f.bits)), "int");
        break;
    case FK::UInt:
        out.u(s.readUInt(f.bits), "uint");
        break;
    case FK::Float:
    {
        const float x = s.readFloat();
        // Hashing the bits instead of the number keeps 0.0 and -0.0 apart and tells one NaN from
        // another.
        uint32_t b;
        std::memcpy(&b, &x, 4);
        out.u(b, "float");
        break;
    }
    case FK::Double:
    {
        const double x = s.readDouble();
        uint64_t b;
        std::memcpy(&b, &x, 8);
        out.u(b, "double");
        break;
    }
    case FK::Bool:
        out.u(s.readBool(), "bool");
        break;
    case FK::String:
        out.text(s.readString(), "string");
        break;
    case FK::StringList:
    {
        // The list starts with contents of its own, so anything that the read leaves behind shows
        // up in the hash.
        std::vector<std::string> l{"junk"};
        s.readStringList(l);
        out.u(l.size(), "stringlist");
        for (auto& t : l)
            out.text(t, " text");
        break;
    }
    case FK::IntList:
    {
        std::vector<int32_t> l{7, 8};
        s.readIntList(l);
        out.u(l.size(), "intlist");
        for (int32_t x : l)
            out.u(static_cast<uint32_t>(x), " int");
        break;
    }
    case FK::BoolList:
    {
        std::vector<bool> l(3, true);
        // The flag depends on the length that was written, so both of its values occur: a list of
        // 3 passes false, one of 4 passes true.
        s.readBoolList(l, v.bl.size() % 3 != 0);
        out.u(l.size(), "boollist");
        for (bool x : l)
            out.u(x, " bool");
        break;
    }
    case FK::Nested:
    {
        bool present;
        if (m)
            present = m->readBeginChild(fb.at(f.fallback));
        else
            present = s.readBool();
        out.u(present, "present");
        // Decided by what was written, not by the flag just read. Even after a bad decode the
        // reader therefore makes the calls that match the datagram's layout.
        if (v.present || v.fieldsWhenAbsent)
            readValues(s, f.sub, v.sub, fb, out);
        if (m)
            m->endChild();
        break;
    }
    case FK::Elements:
        out.u(static_cast<uint32_t>(s.readInt(8)), "elements");
        // Loops over the written elements for the same reason; the count read above is only
        // reported.
        for (const auto& e : v.elements)
        {
            if (m)
                out.u(static_cast<uint32_t>(m->readBeginElement()), "number");
            else
                out.u(static_cast<uint32_t>(s.readInt(32)), "number");
            readValues(s, f.sub, e.second, fb, out);
            if (m)
                m->endChild();
        }
        break;
    }
}

void readValues(BitStream& s, const std::vector<Field>& fields, const std::vector<Value>& values, const Fallbacks& fb,
                Out& out)
{
    for (std::size_t k = 0; k < fields.size(); ++k)
        readValue(s, fields[k], values[k], fb, out);
}

// Hashes the message's entries, its summary state and then its children, depth first. Since it
// calls entryCount, it also changes the form in which the message is kept, so whether a message
// was inspected matters to what runs later. Every child visited counts as an inspection.
void inspect(DeltaMessage& m, Out& out, int depth)
{
    ++totalInspections;
    const int32_t n = m.entryCount();
    out.u(static_cast<uint32_t>(n), "inspect entries");
    for (int32_t i = 0; i < n; ++i)
    {
        const DeltaEntry& e = m.entry(i);
        // One number holds the kind in the low 8 bits and the flags above it: a signed, present
        // entry adds 256 + 512 = 768 to its kind, and a changed one a further 2048.
        out.u(static_cast<uint64_t>(e.kind) | static_cast<uint64_t>(e.isSigned) << 8 |
                  static_cast<uint64_t>(e.present) << 9 | static_cast<uint64_t>(e.reliable) << 10 |
                  static_cast<uint64_t>(e.changed) << 11,
              " kind/flags");
        // Two 32-bit numbers share one value. Each is made unsigned before it is widened;
        // otherwise a -1 in the lower half would extend its sign over the upper one.
        out.u(static_cast<uint32_t>(e.bits) | static_cast<uint64_t>(static_cast<uint32_t>(e.valueIndex)) << 32,
              " bits/valueIndex");
        out.u(static_cast<uint32_t>(e.count) | static_cast<uint64_t>(static_cast<uint32_t>(e.changedInSequence)) << 32,
              " count/changedIn");
        // Only the member that belongs to the kind is read. Kinds without a scalar report 0, and
        // the four bytes of a float leave the other four at 0.
        uint64_t scalar = 0;
        switch (e.kind)
        {
        case DeltaEntryKind::Int:
            scalar = static_cast<uint32_t>(e.scalar.i);
            break;
        case DeltaEntryKind::Float:
            std::memcpy(&scalar, &e.scalar.f, 4);
            break;
        case DeltaEntryKind::Double:
            std::memcpy(&scalar, &e.scalar.d, 8);
            break;
        case DeltaEntryKind::Bool:
            scalar = e.scalar.b;
            break;
        default:
            break;
        }
        out.u(scalar, " scalar");
        out.u(m.isChanged(i), " isChanged");
    }
    out.u(static_cast<uint32_t>(m.countChanged()), "countChanged");
    out.u(m.getNoneChanged(), "noneChanged");
    out.u(m.isCorrupt(), "corrupt");
    const int32_t c = m.childCount();
    out.u(static_cast<uint32_t>(c), "children");
    // The depth limit bounds the recursion. A null child is passed over, though the count above
    // still includes it.
    if (depth < 12)
        for (int32_t k = 0; k < c; ++k)
            if (DeltaMessage* child = m.child(k))
                inspect(*child, out, depth + 1);
}

// Finds the field behind every fallback index. The pointers lead into the layout's own vectors, so
// the layout must not be resized while they are in use.
void collectFallbackFields(std::vector<Field>& fields, std::vector<const Field*>& out, int count)
{
    for (Field& f : fields)
    {
        if (f.kind == FK::Nested && f.fallback >= 0 && f.fallback < count)
            out[static_cast<std::size_t>(f.fallback)] = &f;
        collectFallbackFields(f.sub, out, count);
    }
}

// Everything random comes from r, seeded by the index alone, so a schedule can be run again by its
// number. What the core returns must not influence the draws more than necessary, or two builds
// would drift into different schedules instead of showing one different value.
void runSchedule(uint64_t index, bool verbose)
{
    Rng r{index * 0x2545F4914F6CDD1Dull + 17};
    Out out;
    out.verbose = verbose;
    int nestedCount = 0;
    const bool deep = r.chance(0.04);
    // 6 of 100 schedules allow up to 100 top-level fields, a fifth of the rest up to 40, and the
    // others up to 12.
    std::vector<Field> fields = randomFields(r, 0, nestedCount, r.chance(0.06) ? 100 : r.chance(0.2) ? 40 : 12, deep);
    // The schedule's own habits.
    static const double rates[] = {0.0, 0.02, 0.1, 0.3, 1.0};
    const double rate = rates[r.below(5)];
    const double inspectRate = r.chance(0.5) ? 0.0 : 0.2;
    const int compactMode = r.below(4); // 0,1: always compact, 2: never, 3: random
    const bool reuseStream = r.chance(0.7);
    const bool reuseReader = r.chance(0.5);
    const int datagrams = 2 + r.below(12);
    const double dropRate = r.chance(0.5) ? 0.0 : 0.2;
    int32_t seq = r.chance(0.3) ? r.below(1000) : 0;
    // One or two behind the sequence; a sequence of 0 therefore starts with an acknowledgement of
    // -1 or -2.
    int32_t ack = seq - 1 - r.below(2);

    // Child baselines for nested fallbacks, and a root baseline: written against nothing, then
    // replayed by the reader; either may be put in the tree form.
    std::vector<const Field*> fallbackFields(static_cast<std::size_t>(nestedCount), nullptr);
    collectFallbackFields(fields, fallbackFields, nestedCount);
    Fallbacks writerFb, readerFb;
    std::vector<std::unique_ptr<DeltaMessage>> kept; // keeps baselines alive
    // w and rd receive the writer's and the reader's copy of the same baseline. Both are needed,
    // because each side later works against the message that it built itself.
    auto writeBaseline = [&](const std::vector<Field>& fs, const std::vector<Value>& vs, const Fallbacks& fbw,
                             const Fallbacks& fbr, DeltaMessage*& w, DeltaMessage*& rd) {
        BitStream b;
        b.setBitPacked(true);
        b.setMessageSequence(-1);
        b.beginMessageWrite(nullptr, true);
        writeValues(b, fs, vs, fbw);
        b.setMessageMode(false);
        // The message is recorded first and turned into bytes by this call, so data and the bit
        // count are looked at only afterwards.
        b.getMessage()->writeEntries();
        out.bytes(b.data(), static_cast<std::size_t>(b.size()), "baseline");
        out.u(static_cast<uint32_t>(b.getBitCount()), "bits");
        std::vector<uint8_t> bytes(b.data(), b.data() + b.size());
        kept.push_back(b.takeMessage());
        w = kept.back().get();
        BitStream rb;
        rb.setBitPacked(true);
        rb.assignBytes(bytes.data(), bytes.size());
        rb.beginMessageRead(nullptr, true);
        readValues(rb, fs, vs, fbr, out);
        rb.setMessageMode(false);
        out.u(rb.hasFailed(), "failed");
        kept.push_back(rb.takeMessage());
        rd = kept.back().get();
        if (r.chance(0.3))
            w->entryCount(); // the tree form
        if (r.chance(0.3))
            rd->entryCount();
    };
    writerFb.byIndex.assign(static_cast<std::size_t>(nestedCount), nullptr);
    readerFb.byIndex.assign(static_cast<std::size_t>(nestedCount), nullptr);
    // Later fallbacks may nest earlier ones' fields; write baselines in reverse so that inner ones exist.
    for (int k = nestedCount - 1; k >= 0; --k)
    {
        const Field* f = fallbackFields[static_cast<std::size_t>(k)];
        // Some fallbacks stay without a baseline on purpose. Both tables then hold null at that
        // index, so the writer and the reader still agree.
        if (!f || r.chance(0.15))
            continue;
        std::vector<Value> vs = randomValues(r, f->sub);
        writeBaseline(f->sub, vs, writerFb, readerFb, writerFb.byIndex[static_cast<std::size_t>(k)],
                      readerFb.byIndex[static_cast<std::size_t>(k)]);
    }
    // When no root baseline is drawn both stay null, and a datagram that picks it is written
    // against no reference.
    DeltaMessage* rootBaseline = nullptr;
    DeltaMessage* readerRootBaseline = nullptr;
    if (r.chance(0.5))
    {
        std::vector<Value> vs = randomValues(r, fields);
        writeBaseline(fields, vs, writerFb, readerFb, rootBaseline, readerRootBaseline);
    }

    std::vector<Value> values = randomValues(r, fields);
    // Both are indexed by datagram. written holds the messages that the writer kept, decoded those
    // that the reader got through; a null slot cannot serve as a reference on that side.
    std::vector<std::unique_ptr<DeltaMessage>> written(static_cast<std::size_t>(datagrams));
    std::vector<std::unique_ptr<DeltaMessage>> decoded(static_cast<std::size_t>(datagrams));
    std::vector<bool> compactOf(static_cast<std::size_t>(datagrams));
    BitStream shared;
    BitStream sharedReader;
    for (int d = 0; d < datagrams; ++d)
    {
        ++totalDatagrams;
        if (d > 0)
            mutateValues(r, fields, values, rate);
        // Sequences and acknowledgements move.
        ++seq;
        // With a sequence of 10 the acknowledgement becomes 9, 8 or 7. Otherwise it drops to -1
        // one time in ten and stays as it was in the remaining cases.
        if (r.chance(0.6))
            ack = seq - 1 - r.below(3);
        else if (r.chance(0.1))
            ack = -1;
        // The reference: none, the root baseline, or a written message 1 to 3 back.
        int refIndex = -1;
        DeltaMessage* reference = nullptr;
        DeltaMessage* readerReference = nullptr;
        bool readerHasReference = true;
        const int pick = r.below(10);
        if (pick == 0)
        {
        }
        else if (pick == 1)
        {
            reference = rootBaseline;
            readerReference = readerRootBaseline;
        }
        else
        {
            // Picks 2 to 6 take the previous datagram and 7 to 9 one of the last three. The first
            // datagram always gets a negative index here and so no reference.
            const int back = 1 + (pick < 7 ? 0 : r.below(3));
            refIndex = d - back;
            if (refIndex >= 0 && written[static_cast<std::size_t>(refIndex)])
            {
                reference = written[static_cast<std::size_t>(refIndex)].get();
                readerReference = decoded[static_cast<std::size_t>(refIndex)].get();
                // The writer can hold a message that the reader never got. Its reference is null
                // then, and a read that goes ahead anyway runs against the wrong one.
                readerHasReference = readerReference != nullptr;
            }
            else
                refIndex = -1;
        }
        if (reference && r.chance(inspectRate))
        {
            inspect(*reference, out, 0); // puts it in the tree form
            ++totalTreeRefs;
        }
        const bool compact = compactMode < 2 ? true : compactMode == 2 ? false : r.chance(0.5);
        compactOf[static_cast<std::size_t>(d)] = compact;

        BitStream own;
        // A shared stream carries its buffers and any message not taken from one datagram to the
        // next, so state that survives reset shows up in the hash.
        BitStream& s = reuseStream ? shared : own;
        s.reset();
        s.setBitPacked(true);
        s.setMessageSequence(seq);
        s.setAcknowledgedSequence(ack);
        s.beginMessageWrite(reference, compact);
        writeValues(s, fields, values, writerFb);
        s.setMessageMode(false);
        // The stream still owns the message; takeMessage below hands it over, so counting, writing
        // and inspecting come first.
        DeltaMessage* message = s.getMessage();
        // Asks for the count before the entries are written, to cover that order of calls as well.
        if (r.chance(0.05))
            out.u(static_cast<uint32_t>(message->countChanged()), "early count");
        message->writeEntries();
        out.bytes(s.data(), static_cast<std::size_t>(s.size()), "datagram");
        out.u(static_cast<uint32_t>(s.getBitCount()), "bits");
        // The reader gets its own copy, independent of the writer's stream.
        std::vector<uint8_t> bytes(s.data(), s.data() + s.size());
        if (r.chance(inspectRate))
            inspect(*message, out, 0);
        // In the other cases the slot stays null, and a later datagram that picks it is written
        // without a reference.
        if (r.chance(0.85))
            written[static_cast<std::size_t>(d)] = s.takeMessage();
        // Old references go, as the network layer frees them.
        if (d >= 4)
            written[static_cast<std::size_t>(d - 4)].reset();

        // The reader.
        const bool dropped = r.chance(dropRate);
        // Without the right reference the reader mostly skips the datagram, but three times in ten
        // it reads on.
        if (dropped || (!readerHasReference && r.chance(0.7)))
            continue;
        ++totalReads;
        BitStream ownReader;
        BitStream& rs = reuseReader ? sharedReader : ownReader;
        rs.reset();
        rs.setBitPacked(true);
        rs.assignBytes(bytes.data(), bytes.size());
        // The reader is told the kind of mask directly; it has to match what the writer used.
        rs.beginMessageRead(readerReference, compact);
        readValues(rs, fields, values, readerFb, out);
        rs.setMessageMode(false);
        out.u(rs.hasFailed(), "read failed");
        DeltaMessage* got = rs.getMessage();
        // 2 stands for no message at all, apart from the 0 and 1 of the corrupt flag.
        out.u(got ? got->isCorrupt() : 2, "corrupt");
        if (got && got->isCorrupt())
            ++totalCorrupt;
        if (got && r.chance(inspectRate))
            inspect(*got, out, 0);
        // Only a message read against the proper reference and without a stream failure may serve
        // as a reference later. Otherwise the slot stays null and the datagrams built on it count
        // as lacking theirs.
        if (got && readerHasReference && !rs.hasFailed())
            decoded[static_cast<std::size_t>(d)] = rs.takeMessage();
        if (d >= 4)
            decoded[static_cast<std::size_t>(d - 4)].reset();
    }
    if (!verbose)
        std::printf("%llu %016llx\n", static_cast<unsigned long long>(index), static_cast<unsigned long long>(out.h));
}
}

int main(int argc, char** argv)
{
    const uint64_t first = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 0;
    const uint64_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
    // The global pool pointer has to be set before the first schedule runs. All messages belong to
    // runSchedule and are gone when it returns, so the pool outlives them.
    MessagePool pool;
    g_messagePool = &pool;
    // With a third argument the first two are ignored, and the trace takes the place of the hash
    // and the totals.
    if (argc > 3)
    {
        runSchedule(std::strtoull(argv[3], nullptr, 10), true);
        return 0;
    }
    // Arguments 5 and 3 run the schedules 5, 6 and 7; without arguments it is 0 to 999.
    for (uint64_t i = first; i < first + count; ++i)
        runSchedule(i, false);
    std::printf("total datagrams %llu reads %llu inspections %llu corrupt %llu treeRefs %llu\n",
                static_cast<unsigned long long>(totalDatagrams), static_cast<unsigned long long>(totalReads),
                static_cast<unsigned long long>(totalInspections), static_cast<unsigned long long>(totalCorrupt),
                static_cast<unsigned long long>(totalTreeRefs));
    g_messagePool = nullptr;
    return 0;
}
