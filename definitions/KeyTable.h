// The one reader of each kind of definition key, and the (key, field) rows that let a definition
// fill its fields from its DatabaseEntry by tables instead of a line per key. Stateless; used
// while the definitions are built from the database, main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/SimpleData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// Converts one value name of an enumeration; reports an unknown name itself.
using EnumLookup = int32_t (*)(std::string_view text);

// A key and the field of Owner it fills; Field picks the reader.
template <class Owner, class Field>
struct KeyRow
{
    const char* key;     // as the data spells it
    Field Owner::*field; // the field it fills
};

// A key whose text is a value name of an enumeration.
template <class Owner>
struct EnumKeyRow
{
    const char* key;
    int32_t Owner::*field;
    EnumLookup lookup;
};

// The field of an enumeration key inside a row of mixed kinds.
template <class Owner>
struct EnumField
{
    int32_t Owner::*field;
    EnumLookup lookup;
};

// The field of a repeated key whose texts are value names of an enumeration.
template <class Owner>
struct EnumListField
{
    std::vector<int32_t> Owner::*field;
    EnumLookup lookup;
};

// The field of a key whose text names an entry of one DatabaseEntryType; an entry of another
// type counts as none.
template <class Owner>
struct TypedEntryField
{
    DatabaseEntry* Owner::*field;
    DatabaseEntryType type;
};

// Numbers read through the owner's own SimpleData getters instead of the entry, so that the
// owner may scale them (a status effect answers with its value at its level). Only owners
// derived from SimpleData use them.
template <class Owner>
struct OwnIntField
{
    int32_t Owner::*field;
};
template <class Owner>
struct OwnFloatField
{
    float Owner::*field;
};

// A row of a table that keeps several kinds of keys in one reading order. An entry field takes
// the entry of any type that the text names.
template <class Owner>
struct MixedKeyRow
{
    const char* key;
    std::variant<bool Owner::*, int32_t Owner::*, float Owner::*, std::string Owner::*,
                 std::vector<int32_t> Owner::*, std::vector<float> Owner::*, std::vector<std::string> Owner::*,
                 Color Owner::*, DatabaseEntry* Owner::*, EnumField<Owner>, EnumListField<Owner>,
                 TypedEntryField<Owner>, OwnIntField<Owner>, OwnFloatField<Owner>>
        field;
};

namespace KeyTable
{
// One reader per kind: a missing key gives 0, false, "" or an emptied list. Lists gather every
// value of the key in merging mode; the FirstLevel forms stop at the first level that has some.
void readInt(const DatabaseEntry& entry, std::string_view key, int32_t& out);
void readFloat(const DatabaseEntry& entry, std::string_view key, float& out); // empty text counts as missing
void readFlag(const DatabaseEntry& entry, std::string_view key, bool& out);   // the integer is not 0
void readText(const DatabaseEntry& entry, std::string_view key, std::string& out);
void readIntList(const DatabaseEntry& entry, std::string_view key, std::vector<int32_t>& out);
void readFloatList(const DatabaseEntry& entry, std::string_view key, std::vector<float>& out);
void readFloatListFirstLevel(const DatabaseEntry& entry, std::string_view key, std::vector<float>& out);
void readTextList(const DatabaseEntry& entry, std::string_view key, std::vector<std::string>& out);
void readTextListFirstLevel(const DatabaseEntry& entry, std::string_view key, std::vector<std::string>& out);
// The colour system parses the text even when the key is missing.
void readColor(const DatabaseEntry& entry, std::string_view key, Color& out);
// The entry the text names (of any type, or only of `type`); null for the empty text, a name
// without an entry, an entry of another type, or before the database exists.
void readEntry(const DatabaseEntry& entry, std::string_view key, DatabaseEntry*& out);
void readEntry(const DatabaseEntry& entry, std::string_view key, DatabaseEntryType type, DatabaseEntry*& out);
// Converted even when missing, so that the empty text reports itself and yields the default.
int32_t readEnum(const DatabaseEntry& entry, std::string_view key, EnumLookup lookup);
void readEnumList(const DatabaseEntry& entry, std::string_view key, EnumLookup lookup, std::vector<int32_t>& out);

// The reader of a field's kind.
inline void readValue(const DatabaseEntry& e, std::string_view key, int32_t& out) { readInt(e, key, out); }
inline void readValue(const DatabaseEntry& e, std::string_view key, float& out) { readFloat(e, key, out); }
inline void readValue(const DatabaseEntry& e, std::string_view key, bool& out) { readFlag(e, key, out); }
inline void readValue(const DatabaseEntry& e, std::string_view key, std::string& out) { readText(e, key, out); }
inline void readValue(const DatabaseEntry& e, std::string_view key, std::vector<int32_t>& out)
{
    readIntList(e, key, out);
}
inline void readValue(const DatabaseEntry& e, std::string_view key, std::vector<float>& out)
{
    readFloatList(e, key, out);
}
inline void readValue(const DatabaseEntry& e, std::string_view key, std::vector<std::string>& out)
{
    readTextList(e, key, out);
}
inline void readValue(const DatabaseEntry& e, std::string_view key, Color& out) { readColor(e, key, out); }
inline void readValue(const DatabaseEntry& e, std::string_view key, DatabaseEntry*& out) { readEntry(e, key, out); }

template <class Owner, class Field>
void readRow(const DatabaseEntry& entry, Owner& owner, const KeyRow<Owner, Field>& row)
{
    readValue(entry, row.key, owner.*row.field);
}

template <class Owner>
void readRow(const DatabaseEntry& entry, Owner& owner, const EnumKeyRow<Owner>& row)
{
    owner.*row.field = readEnum(entry, row.key, row.lookup);
}

// Visits the field of a mixed row with the reader of its kind.
template <class Owner>
struct MixedFieldReader
{
    const DatabaseEntry& entry;
    Owner& owner;
    std::string_view key;

    template <class Field>
    void operator()(Field Owner::*field) const
    {
        readValue(entry, key, owner.*field);
    }
    void operator()(const EnumField<Owner>& f) const { owner.*f.field = readEnum(entry, key, f.lookup); }
    void operator()(const EnumListField<Owner>& f) const { readEnumList(entry, key, f.lookup, owner.*f.field); }
    void operator()(const TypedEntryField<Owner>& f) const { readEntry(entry, key, f.type, owner.*f.field); }
    void operator()(const OwnIntField<Owner>& f) const
    {
        if constexpr (std::is_base_of_v<SimpleData, Owner>)
            owner.*f.field = owner.getInt(key);
    }
    void operator()(const OwnFloatField<Owner>& f) const
    {
        if constexpr (std::is_base_of_v<SimpleData, Owner>)
            owner.*f.field = owner.getFloat(key);
    }
};

template <class Owner>
void readRow(const DatabaseEntry& entry, Owner& owner, const MixedKeyRow<Owner>& row)
{
    std::visit(MixedFieldReader<Owner>{entry, owner, row.key}, row.field);
}

// Key names made of a fixed start, a name and a fixed end ("Base" + "Strength", "OnAnswer" + "2" +
// "QuestName"), composed the first time a reader asks and kept: reading definitions then formats
// no key name per look-up. The texts are fixed (string literals and the enumerations' name
// lists), so their addresses name the list. Main thread only.
const std::vector<std::string>& composedKeys(const char* start, const char* const* names, std::size_t count,
                                             const char* end = "");
// The same with names from an enumeration's name function; while the enumeration is not filled
// yet (a name is empty) the keys are composed afresh and not kept.
const std::vector<std::string>& composedKeys(const char* start, std::string (*nameOf)(int), std::size_t count,
                                             const char* end = "");
// The same with the numbers 0 .. count - 1 in the middle.
const std::vector<std::string>& numberedKeys(const char* start, int count, const char* end = "");

// Reads every row of a table, in the table's order.
template <class Owner, class Row, std::size_t N>
void readRows(const DatabaseEntry& entry, Owner& owner, const Row (&rows)[N])
{
    for (const Row& row : rows)
        readRow(entry, owner, row);
}
}
