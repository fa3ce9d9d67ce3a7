// The key readers shared by the monster records beyond the plain key tables: their colours, the
// look-ups of other definitions by name and the random picks of stream 0. Used while the settings
// build the monster registries and by the records' random operations; main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "definitions/KeyTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Attachment;
class NpcChat;

namespace MonsterKeys
{
// The colour a value names; the empty text (a missing key) is black without asking the colour
// system, unlike the plain colour keys of the other definitions.
Color readColor(const DatabaseEntry& entry, const char* key);

template <class R, std::size_t N>
void readColorRows(const DatabaseEntry& entry, R& record, const KeyRow<R, Color> (&rows)[N])
{
    for (const KeyRow<R, Color>& row : rows)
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
