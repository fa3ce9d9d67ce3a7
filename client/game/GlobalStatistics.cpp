/*
 * Keeps one record per pair of character name and covenant name, plus a list of unlock names, and
 * moves both between memory and a versioned bit stream on disk. The setters find or create a
 * record and overwrite parts of it; nothing reaches the file until save is called. The queries
 * scan the records linearly, filtered by class and player flags, and either pick the best one
 * through beats or add up a value. Since write and read walk the same fields in the same order, a
 * change to one needs the matching change in the other and a thought for older versions.
 */
#include "client/game/GlobalStatistics.h"

#include "core/BitStream.h"
#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"

#include <algorithm>
#include <limits>

GlobalStatistics* g_globalStatistics = nullptr;

namespace
{
// The smallest stored record: two empty strings and four counts.
constexpr int32_t MinRecordBits = 2 * 8 + 4 * 32;
// The smallest stored unlock name: its end byte.
constexpr int32_t MinNameBits = 8;

// A value of an array; 0 (logged by the array) for an index outside it.
int32_t valueOf(const IntArray& array, int32_t index)
{
    return array.get(index);
}

// The experience a kill record of the fun statistics is worth (0 for none, an unknown or
// excluded monster type).
int32_t killRecordValue(const StatisticsRecord& record, int32_t first, bool useLevels)
{
    // Both halves of the pair must exist, hence the test of first + 1.
    if (!g_gameSettings || first < 0 || first + 1 >= record.funStats.size())
        return 0;
    const std::vector<int32_t> kill{record.funStats.get(first), record.funStats.get(first + 1)};
    return g_gameSettings->experienceForKillRecord(kill, 0, useLevels);
}

// The first index of a kill record pair (8/9, 10/11, 12/13, 14/15).
int32_t killRecordStart(int32_t index)
{
    // Either half of a pair leads to its start: 11 gives 10, and 10 stays 10. This holds only
    // while the pairs begin at even indices.
    return index - (index % 2);
}
}

// ---- Records ----

const CharacterClass* StatisticsRecord::characterClass() const
{
    return g_gameSettings ? g_gameSettings->getCharacterClass(stats.get(CharacterStat::Class)) : nullptr;
}

bool StatisticsRecord::hasFlags(const std::vector<int32_t>& flags) const
{
    // A flag outside the stored list counts as not set, so a record with a shorter list fails the
    // test instead of being read past its end. An empty request matches every record.
    for (const int32_t flag : flags)
        if (flag < 0 || static_cast<size_t>(flag) >= playerFlags.size() || !playerFlags[static_cast<size_t>(flag)])
            return false;
    return true;
}

bool StatisticsRecord::hasClass(const DatabaseEntry* classEntry) const
{
    const CharacterClass* found = characterClass();
    const DatabaseEntry* entry = found ? found->getEntry() : nullptr;
    // Matches the class's own entry or the entry it is directly based on. The callers here skip
    // this test for a null filter.
    return entry && (entry == classEntry || entry->base() == classEntry);
}

const IntArray& StatisticsRecord::array(int kind) const
{
    if (kind == GlobalStatistics::KindStats)
        return stats;
    if (kind == GlobalStatistics::KindFunStats)
        return funStats;
    // Any kind other than the two above reads otherStats, so an unknown kind is not reported.
    return otherStats;
}

// ---- The file ----

void GlobalStatistics::write(BitStream& stream) const
{
    stream.writeInt(32, Version);
    stream.writeInt(32, static_cast<int32_t>(records.size()));
    for (const auto& record : records)
    {
        stream.writeString(record->name);
        stream.writeString(record->covenantName);
        record->stats.write(stream);
        record->funStats.write(stream);
        record->otherStats.write(stream);
        stream.writeBoolList(record->playerFlags);
    }
    stream.writeStringList(unlockNames);
}

// Returns false on any failure, but the records read whole before it stay in the list, which load
// relies on. Records are appended to those already held; nothing is cleared first.
bool GlobalStatistics::read(BitStream& stream, bool& newerVersion)
{
    newerVersion = false;
    const int32_t version = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    // Stops before any record is read, as the layout of a newer version is unknown here.
    if (version > Version)
    {
        newerVersion = true;
        return false;
    }
    const int32_t count = stream.readCount(MinRecordBits);
    for (int32_t i = 0; i < count && !stream.hasFailed(); ++i)
    {
        auto record = std::make_unique<StatisticsRecord>();
        record->name = stream.readString();
        record->covenantName = stream.readString();
        record->stats.read(stream);
        record->funStats.read(stream);
        record->otherStats.read(stream);
        stream.readBoolList(record->playerFlags, true);
        // A record cut off in the middle is dropped, so the list holds only complete ones.
        if (!stream.hasFailed())
            records.push_back(std::move(record));
    }
    // Older files end after the records; for them the present unlock names are left alone.
    if (version >= FirstVersionWithUnlockNames && !stream.hasFailed())
    {
        // Gathered aside and moved in only when the whole list was read, so a failure cannot leave
        // half of it.
        std::vector<std::string> names;
        const int32_t nameCount = stream.readCount(MinNameBits);
        for (int32_t i = 0; i < nameCount && !stream.hasFailed(); ++i)
            names.push_back(stream.readString());
        if (!stream.hasFailed())
            unlockNames = std::move(names);
    }
    return !stream.hasFailed();
}

void GlobalStatistics::load()
{
    std::string bytes;
    bool fromBackup = false;
    // A file that cannot be read is no error: the statistics stay as they are.
    if (!g_fileSystem || !g_fileSystem->readWholeFileOrBackup(FileName, bytes, fromBackup))
        return;
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    bool newerVersion = false;
    if (!read(stream, newerVersion))
    {
        // A newer file is not treated as damaged. Carrying on would leave its records out of
        // memory, and the next save would write over them.
        if (newerVersion)
            fatalBadSaveGame(FileName);
        logPrint(LogWarning, "Global statistics %s are damaged; %d records kept\n", FileName,
                 static_cast<int>(records.size()));
    }
}

bool GlobalStatistics::save()
{
    if (!g_fileSystem)
        return false;
    BitStream stream;
    write(stream);
    // Only a view into the stream's buffer, so the stream must live until the file is saved.
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    if (!g_fileSystem->saveFileSafely(FileName, bytes))
    {
        logPrint(LogWarning, "Could not save the global statistics %s\n", FileName);
        return false;
    }
    return true;
}

void GlobalStatistics::destroy()
{
    // Clears memory only; the file keeps its contents.
    records.clear();
    unlockNames.clear();
}

// ---- Records ----

StatisticsRecord& GlobalStatistics::findOrAddRecord(const std::string& name, const std::string& covenantName,
                                                    const IntArray* stats, const IntArray* funStats)
{
    // Both names must match exactly, including case, so the same name under another covenant is a
    // separate record.
    for (const auto& record : records)
        if (record->name == name && record->covenantName == covenantName)
            return *record;
    auto record = std::make_unique<StatisticsRecord>();
    record->name = name;
    record->covenantName = covenantName;
    // The given arrays seed a new record only; one that was found returns above unchanged.
    if (stats)
        record->stats.copyFrom(*stats);
    if (funStats)
        record->funStats.copyFrom(*funStats);
    // The records are held by pointer, so a returned reference stays valid when the list grows,
    // until destroy clears it.
    records.push_back(std::move(record));
    return *records.back();
}

void GlobalStatistics::setCharacterFunStat(const std::string& player, const std::string& covenant, int32_t stat,
                                           int32_t value)
{
    StatisticsRecord& record = findOrAddRecord(player, covenant);
    // An index out of range changes no value, but the record has been created by then.
    if (stat >= 0 && stat < record.funStats.size())
        record.funStats.set(stat, value);
}

void GlobalStatistics::setCharacterState(const std::string& player, const std::string& covenant,
                                         const IntArray& stats, const IntArray& funStats,
                                         const std::vector<bool>& flags)
{
    StatisticsRecord& record = findOrAddRecord(player, covenant, &stats, &funStats);
    // These copies bring a record that already existed up to date; a new one was already seeded
    // with the same arrays.
    record.stats.copyFrom(stats);
    record.funStats.copyFrom(funStats);
    record.playerFlags = flags;
}

void GlobalStatistics::setCharacterBest(const std::string& player, const std::string& covenant, int32_t entry,
                                        int32_t value)
{
    StatisticsRecord& record = findOrAddRecord(player, covenant);
    // Replaces the stored value even when the new one is lower; no comparison is made here.
    if (entry >= 0 && entry < record.otherStats.size())
        record.otherStats.set(entry, value);
}

// ---- Queries ----

bool GlobalStatistics::beats(const StatisticsRecord& candidate, const StatisticsRecord& best, int kind, int index)
{
    // Every comparison in this method is strict, so equal records do not beat each other. Levels
    // are decided by experience when equal: level 20 with 5000 beats level 20 with 4000.
    if (kind == KindStats && index == CharacterStat::Level)
    {
        const int32_t level = valueOf(candidate.stats, CharacterStat::Level);
        const int32_t bestLevel = valueOf(best.stats, CharacterStat::Level);
        return level > bestLevel ||
               (level == bestLevel && valueOf(candidate.stats, CharacterStat::Xp) > valueOf(best.stats, CharacterStat::Xp));
    }
    if (kind == KindFunStats)
    {
        switch (index)
        {
        case CharacterFunStat::TimePlayedMilliSeconds:
        {
            // Playing time is split into days and milliseconds, so the days decide first: 2 days
            // and 10 ms beat 1 day and 80000000 ms.
            const int32_t days = valueOf(candidate.funStats, CharacterFunStat::TimePlayedDays);
            const int32_t bestDays = valueOf(best.funStats, CharacterFunStat::TimePlayedDays);
            return days > bestDays || (days == bestDays && valueOf(candidate.funStats, index) > valueOf(best.funStats, index));
        }
        case CharacterFunStat::StrongestMonsterDefeated:
        case CharacterFunStat::StrongestMonsterDefeatedInfo:
            // Both indices of a pair compare the same thing, the experience the whole kill record
            // is worth, not the raw number at the index.
            return killRecordValue(candidate, killRecordStart(index), false) >
                   killRecordValue(best, killRecordStart(index), false);
        case CharacterFunStat::ToughestBattleWon:
        case CharacterFunStat::ToughestBattleWonInfo:
        case CharacterFunStat::StrongestMonsterKilledBy:
        case CharacterFunStat::StrongestMonsterKilledByInfo:
        {
            // Of these two pairs, only the toughest battle is valued with levels.
            const bool useLevels = killRecordStart(index) == CharacterFunStat::ToughestBattleWon;
            const int32_t value = killRecordValue(candidate, killRecordStart(index), useLevels);
            return value >= 1 && value > killRecordValue(best, killRecordStart(index), useLevels);
        }
        case CharacterFunStat::WeakestMonsterKilledBy:
        case CharacterFunStat::WeakestMonsterKilledByInfo:
        {
            // Here the lower value wins and 0 means no record: 30 beats 50, any positive value
            // beats 0, and 0 beats nothing.
            const int32_t value = killRecordValue(candidate, killRecordStart(index), false);
            const int32_t bestValue = killRecordValue(best, killRecordStart(index), false);
            return (value > 0 && value < bestValue) || (value >= 1 && bestValue == 0);
        }
        default: break;
        }
    }
    // Also reached from the default case above, for fun statistics without a rule of their own.
    return valueOf(candidate.array(kind), index) > valueOf(best.array(kind), index);
}

void GlobalStatistics::getBestRecordText(int kind, int index, const DatabaseEntry* classEntry,
                                         const std::vector<int32_t>* flags, std::string& text, int32_t& value) const
{
    const StatisticsRecord* best = nullptr;
    for (const auto& record : records)
    {
        // The first record to pass the filters is taken without comparison, even with a value of
        // 0. Later ones must beat it strictly, so on a tie the earlier record stays.
        if (best && !beats(*record, *best, kind, index))
            continue;
        if (classEntry && !record->hasClass(classEntry))
            continue;
        if (flags && !record->hasFlags(*flags))
            continue;
        best = record.get();
    }
    if (!best)
    {
        text.assign(1, '-'); // assigned by count: GCC 12 warns falsely of an overlap for the literal
        value = 0;
        return;
    }
    text = best->name;
    const CharacterClass* found = best->characterClass();
    const std::string className =
        found ? found->getDisplayName(nullptr, best->stats.get(CharacterStat::SkillTree1),
                                      best->stats.get(CharacterStat::SkillTree2))
              : std::string();
    const bool showCovenant = g_gameSettings && g_gameSettings->usingCovenants && !g_gameSettings->playersShareCovenant;
    // The brackets appear only when there is something to put in them; a class alone gives "Hero
    // (Rogue)".
    if (!className.empty() || showCovenant)
    {
        text += " (";
        text += className;
        if (showCovenant)
            text += " $$JournalFrom$$ " + best->covenantName;
        text += ")";
    }
    // The raw array entry, not what beats compared: for the playing time it is the milliseconds
    // without the days.
    value = valueOf(best->array(kind), index);
}

int32_t GlobalStatistics::sumStat(int index, int kind) const
{
    // Kinds 8 and 9 are taken as other numbers for the two main arrays.
    const int arrayKind = kind == 8 ? KindStats : (kind == 9 ? KindFunStats : kind);
    int64_t total = 0;
    for (const auto& record : records)
        total += valueOf(record->array(arrayKind), index);
    // Summed in 64 bits and then clamped, so two records of 2000000000 give 2147483647 instead of
    // wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool GlobalStatistics::anyRecordMatches(const std::vector<int32_t>& flags, const DatabaseEntry* classEntry) const
{
    for (const auto& record : records)
        if (record->hasFlags(flags) && (!classEntry || record->hasClass(classEntry)))
            return true;
    return false;
}

// ---- Globally earned achievements ----

void GlobalStatistics::addUnlockName(const std::string& name)
{
    // Duplicates are found by exact spelling, whereas hasUnlockName ignores case, so names
    // differing only in case are stored separately and either spelling finds them.
    if (std::find(unlockNames.begin(), unlockNames.end(), name) == unlockNames.end())
        unlockNames.push_back(name);
}

bool GlobalStatistics::hasUnlockName(const std::string& name) const
{
    for (const std::string& unlock : unlockNames)
        if (equalsNoCase(unlock, name))
            return true;
    return false;
}
