// A user profile: what one person has achieved over every sector they played. The names they
// unlocked, the best and worst statistics of each official adventure they won and the classes
// that won it, how often they killed and were killed by each kind of monster, the trophy points
// (user stat SkillPointsLeft) with the user-level skill ranks bought from them, and a difficulty.
// Stored as chars/<user>.usr in the per-user folder. The GameClient owns the current one; the
// users list makes temporary ones. Main thread only.
#pragma once

#include "core/IntArray.h"
#include "definitions/Enumerations.h"

#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class DatabaseEntry;
class PlayerClient;

class UserProfile
{
public:
    // The profile file's version word; readers ignore it.
    static constexpr int32_t Version = 150;
    // The trophy points pool among the user stats.
    static constexpr int32_t TrophyPointsStat = CharacterStat::SkillPointsLeft;

    // One won official adventure: its entry, the extremes of the winners' stats and fun stats
    // over every win, and the official classes that won it.
    struct AdventureRecord
    {
        const DatabaseEntry* adventure = nullptr;
        IntArray lowestStats{CharacterStat::Num};
        IntArray highestStats{CharacterStat::Num};
        IntArray lowestFunStats{CharacterFunStat::Count};
        IntArray highestFunStats{CharacterFunStat::Count};
        std::vector<std::string> winningClasses;
    };
    // How often one kind of monster (its database entry id) was killed, or killed the user.
    struct MonsterCount
    {
        int32_t entryId = -1;
        int32_t count = 0;
    };
    // Which of a record's four arrays a query reads.
    enum class RecordArray
    {
        LowestStats, HighestStats, LowestFunStats, HighestFunStats
    };

    // ---- The file ----
    // chars/<user>.usr with the name cleaned for a file name; "" when nothing of the name is left.
    static std::string fileName(const std::string& user);
    void write(BitStream& stream) const;
    // Fills this fresh profile; false for a damaged stream (a count beyond the bytes left, a
    // short read). Entries the file names that the database lacks are dropped, then the
    // adventures' UnlockOnWin names are unlocked again.
    bool read(BitStream& stream);
    // loadUserProfile: the file of that base name (the user variable UserName when empty), or its
    // .bak when a save was cut off; false when neither opens or the file is damaged (logged), and
    // the profile then stays empty.
    bool load(const std::string& baseName);
    // saveUserProfile: written whole through the safe replace; false (logged) when it failed.
    bool save() const;

    // ---- Unlocks ----
    bool isUnlocked(const std::string& name) const;
    void addUnlock(const std::string& name);
    void removeUnlock(const std::string& name);
    std::string lastUnlockWithPrefix(const std::string& prefix) const;
    // Whether the new unlocks hold the name (case ignored), or a text inside one of them.
    bool hasNewUnlock(const std::string& name) const;
    bool hasNewUnlockContaining(const std::string& part) const;
    void applyUnlocksOnWin();
    // Every unlock has its line; "$$NoNewUnlocks$$\n" when there are none.
    std::string getNewUnlocksText() const;
    bool hasUnlock(const std::string& name) const { return isUnlocked(name); }

    // ---- Kills and deaths, by the monster's archetype entry when it has one ----
    void countKill(int32_t entryId) { count(kills, entryId); }
    void countDeath(int32_t entryId) { count(deaths, entryId); }
    // The count of the kind of monster whose entry bears the name; -1 when none is counted.
    int32_t getKillCount(const std::string& monster) const { return countOf(kills, monster); }
    int32_t getDeathCount(const std::string& monster) const { return countOf(deaths, monster); }

    // ---- Adventure records ----
    int32_t getAdventureRecordCount() const { return static_cast<int32_t>(adventureRecords.size()); }
    // The record of the adventure entry of that name; -1 when none.
    int32_t findWorldRecord(const std::string& adventureName) const;
    bool recordHasWinningClass(int32_t record, const std::string& className) const;
    int32_t getRecordValue(int32_t record, RecordArray array, int32_t stat) const;
    int32_t sumRecordValues(RecordArray array, int32_t stat) const;
    // The largest of the highest arrays, the smallest of the lowest; -1 without records.
    int32_t extremeRecordValue(RecordArray array, int32_t stat) const;
    // The record's best Score reaches the adventure's minimum under one key ("BronzeTrophyMinScore")
    // and, when a next tier's key is named, stays below that tier's minimum.
    bool isAtTrophyTier(int32_t record, const std::string& minScoreKey, const std::string& nextMinScoreKey) const;
    // The trophy points the profile's record of an adventure earns: Bronze, Silver or Gold.
    int32_t trophyPoints(const std::string& adventureName) const;
    // A won adventure of the world: its record made or widened by the player's stats, the class
    // added when official, the rise of its trophy points paid in; then saved. Nothing for an
    // adventure that is missing or not official.
    void recordAdventureWon(const std::string& adventureName, const PlayerClient& player);
    // One user-level rank of a skill of the front end's demonstration player, paid with trophy
    // points; then "updateFakePlayer" and a save.
    void buySkillRank(int32_t tree, int32_t place);

    // A user stat (0 outside 0..157).
    int32_t getValue(int32_t index) const
    {
        return index >= 0 && index < userStats.size() ? userStats.get(index) : 0;
    }

    std::string userName;
    int32_t difficulty = 0; // a WorldDifficultyLevel
    std::vector<std::string> unlocks;
    std::vector<std::string> newUnlocks; // since the last game started; not stored
    IntArray userStats{CharacterStat::Num};
    std::vector<AdventureRecord> adventureRecords; // in the order first won
    std::vector<MonsterCount> kills;
    std::vector<MonsterCount> deaths;

private:
    static void count(std::vector<MonsterCount>& counts, int32_t entryId);
    static int32_t countOf(const std::vector<MonsterCount>& counts, const std::string& monster);
    const IntArray* recordArray(int32_t record, RecordArray array) const;
};
