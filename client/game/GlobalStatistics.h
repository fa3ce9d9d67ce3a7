// The global statistics store: across every sector and character played on this computer, one
// record per character and covenant (its stats, fun statistics, a few best values and the player
// flags it earned), and the names of the achievements earned globally rather than per user
// profile. The achievement rules ask it for best records, totals and flag matches; the local
// player's server data keeps the current character's record up to date. Stored as
// chars/global.sts in the per-user folder. One object for the life of the program
// (g_globalStatistics), made by the system creation and loaded at start-up. Main thread only.
#pragma once

#include "core/IntArray.h"
#include "definitions/Enumerations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class CharacterClass;
class DatabaseEntry;

// The statistic the opening screen asks for: the best recorded Level.
constexpr int StatisticTypeBest = 5;
constexpr int StatisticLevel = 86;

// One character of one covenant, identified by the exact (case-sensitive) pair of names.
struct StatisticsRecord
{
    std::string name;
    std::string covenantName;
    IntArray stats{CharacterStat::Num};             // by CharacterStat
    IntArray funStats{CharacterFunStat::Count};     // by CharacterFunStat
    IntArray otherStats{StatOtherIndex::Count};     // by StatOtherIndex (best values)
    std::vector<bool> playerFlags;                  // the character's player flags

    // The record's class from its Class stat; null when the settings have none of that index.
    const CharacterClass* characterClass() const;
    // Every listed flag lies inside playerFlags and is set there.
    bool hasFlags(const std::vector<int32_t>& flags) const;
    // The record's class exists and is the entry or is based on it.
    bool hasClass(const DatabaseEntry* classEntry) const;
    // The array of a statistic kind: 5 stats, 6 fun stats, any other otherStats.
    const IntArray& array(int kind) const;
};

class GlobalStatistics
{
public:
    // The file and its version words: files below 128 have no unlock-name list.
    static constexpr const char* FileName = "chars/global.sts";
    static constexpr int32_t Version = 150;
    static constexpr int32_t FirstVersionWithUnlockNames = 128;
    // Statistic kinds of the queries.
    static constexpr int KindStats = 5;
    static constexpr int KindFunStats = 6;
    static constexpr int KindOtherStats = 7;

    GlobalStatistics() = default;
    virtual ~GlobalStatistics() = default;

    // ---- The file ----
    // Reads chars/global.sts (or its .bak when a save was cut off). A missing file leaves the
    // store empty; a damaged one keeps the records read whole before the damage (logged); a
    // newer version than ours stops the program.
    virtual void load();
    // Writes chars/global.sts through the safe replace; false (logged) when it failed.
    virtual bool save();
    void write(BitStream& stream) const;
    // Appends the stream's records and replaces the unlock names (from version 128 on). False
    // for a damaged stream; records read whole before the damage stay. A version above ours is
    // reported through newerVersion and nothing is read.
    bool read(BitStream& stream, bool& newerVersion);
    // Every record and unlock name goes (program shutdown).
    void destroy();

    // ---- Records ----
    // The record of the character of that name and covenant, made when missing (arrays sized,
    // stats and fun stats copied from the given arrays when given, the rest zero).
    StatisticsRecord& findOrAddRecord(const std::string& name, const std::string& covenantName,
                                      const IntArray* stats = nullptr, const IntArray* funStats = nullptr);
    // The hooks of the local player's server data: one fun statistic, the whole state (stats,
    // fun stats and the player's flags) and one best value (StatOtherIndex) of the character's
    // record. An index outside its array is ignored.
    virtual void setCharacterFunStat(const std::string& player, const std::string& covenant, int32_t stat,
                                     int32_t value);
    virtual void setCharacterState(const std::string& player, const std::string& covenant, const IntArray& stats,
                                   const IntArray& funStats, const std::vector<bool>& flags);
    virtual void setCharacterBest(const std::string& player, const std::string& covenant, int32_t entry,
                                  int32_t value);

    // ---- Queries ----
    // The best record of a statistic among the records of the class (or based on it) and with
    // every listed flag set: its holder's text ("-" for none) and its value (0 for none).
    virtual void getBestRecordText(int kind, int index, const DatabaseEntry* classEntry,
                                   const std::vector<int32_t>* flags, std::string& text, int32_t& value) const;
    // The sum of a statistic over all records (kinds 5 or 8 stats, 6 or 9 fun stats, else the
    // other stats), limited to 2147483647.
    virtual int32_t sumStat(int index, int kind) const;
    int getRunningTotal(int kind, int index) const { return sumStat(index, kind); }
    // Some record has every listed flag set and, with a class entry, that class.
    bool anyRecordMatches(const std::vector<int32_t>& flags, const DatabaseEntry* classEntry) const;

    // ---- Globally earned achievements ----
    void addUnlockName(const std::string& name);
    bool hasUnlockName(const std::string& name) const; // case ignored
    bool hasUnlock(const std::string& name) const { return hasUnlockName(name); }

    std::vector<std::unique_ptr<StatisticsRecord>> records; // in the order added, file order first
    std::vector<std::string> unlockNames;                   // no duplicates

private:
    // Whether the candidate beats the best record so far for the statistic.
    static bool beats(const StatisticsRecord& candidate, const StatisticsRecord& best, int kind, int index);
};

extern GlobalStatistics* g_globalStatistics;
