// The key readers shared by the monster records: tables of (key, field) rows by kind, the
// look-ups of other definitions by name and the random picks of stream 0. Used while the settings
// build the monster registries and by the records' random operations; main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Attachment;
class NpcChat;

namespace MonsterKeys
{
template <class R> struct FloatRow { const char* key; float R::*field; };
template <class R> struct IntRow { const char* key; int32_t R::*field; };
template <class R> struct FlagRow { const char* key; bool R::*field; };
template <class R> struct TextRow { const char* key; std::string R::*field; };
template <class R> struct TextListRow { const char* key; std::vector<std::string> R::*field; };
template <class R> struct ColorRow { const char* key; Color R::*field; };

// The colour a value names; the empty text (a missing key) is black.
Color readColor(const DatabaseEntry& entry, const char* key);

// Reads every row of the tables into the record: missing keys give 0, false, "" or an empty list;
// text lists gather every value in merging mode from an emptied list.
template <class R, size_t F, size_t I, size_t B, size_t T, size_t L, size_t C>
void readRows(const DatabaseEntry& entry, R& record, const FloatRow<R> (&floats)[F], const IntRow<R> (&ints)[I],
              const FlagRow<R> (&flags)[B], const TextRow<R> (&texts)[T], const TextListRow<R> (&lists)[L],
              const ColorRow<R> (&colors)[C])
{
    for (const FloatRow<R>& row : floats)
        record.*row.field = entry.getFloat(row.key, 0.0f);
    for (const IntRow<R>& row : ints)
        record.*row.field = entry.getInt(row.key);
    for (const FlagRow<R>& row : flags)
        record.*row.field = entry.getBool(row.key);
    for (const TextRow<R>& row : texts)
        record.*row.field = entry.getString(row.key);
    for (const TextListRow<R>& row : lists)
        entry.getStringList(row.key, record.*row.field, true, false);
    for (const ColorRow<R>& row : colors)
        record.*row.field = readColor(entry, row.key);
}

// "BaseResistance" and "DamagePercent" followed by each DamageType name.
void readDamageFamilies(const DatabaseEntry& entry, std::array<int32_t, 6>& baseResistance,
                        std::array<float, 6>& damagePercent);

// Entries of any type named by a repeated key; names that match no entry are dropped.
void readExistingEntries(const DatabaseEntry& entry, const char* key, std::vector<DatabaseEntry*>& out);
// "Attachment" and "NpcChat" by exact name; names that match nothing are dropped.
void readAttachments(const DatabaseEntry& entry, std::vector<const Attachment*>& out);
void readNpcChats(const DatabaseEntry& entry, std::vector<const NpcChat*>& out);
// An entry of any type; null for the empty text or no match.
DatabaseEntry* findEntryOrNull(const std::string& name);
// A "Music" entry, searched from the entries of type Music.
DatabaseEntry* findMusic(const std::string& name);

// A draw in [0, 1] of random stream 0 (0 without a random system).
float drawFloat();
// An index below count from stream 0: the whole part of draw x count, count - 1 when that gives
// count. count must be above 0.
int32_t pickIndex(int32_t count);
}
