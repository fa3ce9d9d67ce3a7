/*
 * Keeps one user's progress: unlock names, spendable stats, a record for each adventure won, and
 * kill and death counts, stored in a .usr file under chars. load finds the file and read fills the
 * object, while recordAdventureWon and buySkillRank change it and save at once; addUnlock and
 * removeUnlock leave saving to the caller. The records feed the trophy tiers, and a better tier
 * pays points into userStats that buySkillRank spends. Records and monster counts refer to
 * database entries in memory but to names in the file, so the database must be loaded before a
 * profile is read.
 */
#include "client/game/UserProfile.h"

#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"

#include <algorithm>

namespace
{
// The smallest stored adventure record: its name's 0 byte, four array counts and the class
// list's count; and the smallest kill or death pair: a 0 byte and the count word.
constexpr int32_t UserProfileMinRecordBits = 8 + 5 * 32;
// Together 40 bits. Both minimum sizes follow the layouts written by write and writePairs, so a
// change to either layout needs a matching change here.
constexpr int32_t MinPairBits = 8 + 32;

bool holdsNoCase(const std::vector<std::string>& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return equalsNoCase(entry, name); });
}

// Names are stored instead of ids, so the file does not depend on the numbering of entries. An id
// the database no longer knows is written with an empty name, which keeps the stored pair count
// right; readPairs drops it later.
void writePairs(BitStream& stream, const std::vector<UserProfile::MonsterCount>& counts)
{
    stream.writeInt(32, static_cast<int32_t>(counts.size()));
    for (const UserProfile::MonsterCount& pair : counts)
    {
        const DatabaseEntry* entry = g_database ? g_database->getEntryById(pair.entryId) : nullptr;
        stream.writeString(entry ? entry->name() : std::string());
        stream.writeInt(32, pair.count);
    }
}

// Pairs whose name the database lacks are read and dropped.
void readPairs(BitStream& stream, std::vector<UserProfile::MonsterCount>& counts)
{
    const int32_t stored = stream.readCount(MinPairBits);
    for (int32_t i = 0; i < stored && !stream.hasFailed(); ++i)
    {
        // Name and count are both read before the lookup, because skipping the count of an unknown
        // monster would put every later read out of step.
        const std::string name = stream.readString();
        const int32_t value = stream.readInt(32);
        const DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
        if (entry)
            counts.push_back({entry->id(), value});
    }
}
}

// The path "chars/.usr" means nothing usable was left of the user name. Returning an empty path
// lets load and save refuse it, so nameless users do not share one file.
std::string UserProfile::fileName(const std::string& user)
{
    const std::string path = FileSystem::buildSafeFileName("chars", user, "usr");
    return path == "chars/.usr" ? std::string() : path;
}

// Nothing in the stream labels the fields, so their order is the format: read must take them in
// exactly this sequence.
void UserProfile::write(BitStream& stream) const
{
    stream.writeInt(32, Version);
    stream.writeString(userName);
    stream.writeInt(32, difficulty);
    stream.writeStringList(unlocks);
    userStats.write(stream);
    stream.writeInt(32, static_cast<int32_t>(adventureRecords.size()));
    for (const AdventureRecord& record : adventureRecords)
    {
        stream.writeEntryName(record.adventure);
        record.lowestStats.write(stream);
        record.highestStats.write(stream);
        record.lowestFunStats.write(stream);
        record.highestFunStats.write(stream);
        stream.writeStringList(record.winningClasses);
    }
    writePairs(stream, kills);
    writePairs(stream, deaths);
}

bool UserProfile::read(BitStream& stream)
{
    // The value is not used, but it has to be read to reach the user name behind it.
    stream.readInt(32); // the version: every stored one reads alike
    userName = stream.readString();
    difficulty = stream.readInt(32);
    stream.readStringList(unlocks);
    userStats.read(stream);
    const int32_t records = stream.readCount(UserProfileMinRecordBits);
    for (int32_t i = 0; i < records && !stream.hasFailed(); ++i)
    {
        AdventureRecord record;
        const std::string name = stream.readString();
        record.lowestStats.read(stream);
        record.highestStats.read(stream);
        record.lowestFunStats.read(stream);
        record.highestFunStats.read(stream);
        stream.readStringList(record.winningClasses);
        // The whole record has been read by now, so dropping an unknown adventure leaves the
        // stream in step. Only records with a found entry are kept; applyUnlocksOnWin and
        // isAtTrophyTier rely on that and use the pointer without a null test.
        record.adventure = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
        if (record.adventure)
            adventureRecords.push_back(std::move(record));
    }
    readPairs(stream, kills);
    readPairs(stream, deaths);
    // Tested before the win unlocks are applied, so a damaged file gives out none. The fields read
    // so far stay in the object, and load clears them.
    if (stream.hasFailed())
        return false;
    // Adds what the won adventures unlock according to the current database. A name missing from
    // the stored list is added and also counts as new.
    applyUnlocksOnWin();
    return true;
}

// Meant for a fresh profile, since read appends records and monster counts to those already held.
// An empty base name falls back to the UserName variable. The user name kept afterwards is the one
// inside the file, and save builds its path from that one.
bool UserProfile::load(const std::string& baseName)
{
    const std::string user = baseName.empty() && g_userVarSystem ? g_userVarSystem->getString("UserName") : baseName;
    const std::string path = fileName(user);
    std::string bytes;
    bool fromBackup = false;
    if (path.empty() || !g_fileSystem || !g_fileSystem->readWholeFileOrBackup(path, bytes, fromBackup))
        return false;
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    if (!read(stream))
    {
        // A partly read profile is thrown away whole, because a later save would write the
        // incomplete state over the file.
        logPrint(LogWarning, "User profile %s is damaged; it is not loaded\n", path.c_str());
        *this = UserProfile();
        return false;
    }
    return true;
}

bool UserProfile::save() const
{
    const std::string path = fileName(userName);
    if (path.empty() || !g_fileSystem)
        return false;
    BitStream stream;
    write(stream);
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    if (!g_fileSystem->saveFileSafely(path, bytes))
    {
        logPrint(LogWarning, "Could not save the user profile %s\n", path.c_str());
        return false;
    }
    return true;
}

bool UserProfile::isUnlocked(const std::string& name) const
{
    return holdsNoCase(unlocks, name);
}

// The comparison is exact, while isUnlocked ignores case: "Gold" and "gold" can both be listed,
// and either one answers for both. A name already held is not reported as new again.
void UserProfile::addUnlock(const std::string& name)
{
    if (std::find(unlocks.begin(), unlocks.end(), name) != unlocks.end())
        return;
    unlocks.push_back(name);
    newUnlocks.push_back(name);
}

void UserProfile::removeUnlock(const std::string& name)
{
    const auto found = std::find(unlocks.begin(), unlocks.end(), name);
    if (found != unlocks.end())
        unlocks.erase(found);
}

std::string UserProfile::lastUnlockWithPrefix(const std::string& prefix) const
{
    // addUnlock appends, so searching from the end finds the most recently gained name. The size
    // test skips names shorter than the prefix; an empty prefix matches the last unlock.
    for (auto it = unlocks.rbegin(); it != unlocks.rend(); ++it)
        if (it->size() >= prefix.size() && equalsNoCase(std::string_view(*it).substr(0, prefix.size()), prefix))
            return *it;
    return std::string();
}

bool UserProfile::hasNewUnlock(const std::string& name) const
{
    return holdsNoCase(newUnlocks, name);
}

// Case counts here, unlike in hasNewUnlock.
bool UserProfile::hasNewUnlockContaining(const std::string& part) const
{
    return std::any_of(newUnlocks.begin(), newUnlocks.end(),
                       [&](const std::string& entry) { return entry.find(part) != std::string::npos; });
}

// Can be repeated without harm, as addUnlock skips the names already held.
void UserProfile::applyUnlocksOnWin()
{
    for (const AdventureRecord& record : adventureRecords)
    {
        std::vector<std::string> names;
        record.adventure->getStringList("UnlockOnWin", names, true, false);
        for (const std::string& name : names)
            addUnlock(name);
    }
}

std::string UserProfile::getNewUnlocksText() const
{
    if (newUnlocks.empty())
        return "$$NoNewUnlocks$$\n";
    std::string text;
    for (const std::string& unlock : newUnlocks)
    {
        // The name is an entry of the database, or an Unlock entry named after it.
        const DatabaseEntry* entry = g_database ? g_database->findEntry(unlock) : nullptr;
        // An unlock "Foo" without an entry of its own is looked up as "UnlockFoo". A name found
        // neither way adds nothing to the text.
        if (!entry && g_database)
            entry = g_database->findEntry("Unlock" + unlock);
        if (!entry)
            continue;
        switch (entry->getType())
        {
        case DatabaseEntryType::MonsterArchetype:
            text += makeLocKey("BeastiaryEntryUnlock", "%s", entry->getString("ArchetypeName").c_str()) + "\n";
            break;
        case DatabaseEntryType::Adventure:
            text += makeLocKey("NextAdventureUnlock", "%s", entry->getString("Name").c_str()) + "\n";
            break;
        case DatabaseEntryType::Unlock:
        {
            const std::string name = entry->getString("UnlockName");
            if (containsNoCase(name, "award"))
                text += makeLocKey("AwardUnlock", "%s", name.c_str());
            text += "\n";
            break;
        }
        case DatabaseEntryType::Class:
            text += makeLocKey("ClassUnlock", "%s %s", entry->getString("PlayerName").c_str(),
                               entry->getString("Name").c_str()) +
                    "\n";
            break;
        default: break;
        }
    }
    return text;
}

// A new monster starts at 1, so a pair made here never holds zero.
void UserProfile::count(std::vector<MonsterCount>& counts, int32_t entryId)
{
    for (MonsterCount& pair : counts)
        if (pair.entryId == entryId)
        {
            ++pair.count;
            return;
        }
    counts.push_back({entryId, 1});
}

// Gives -1 both for a name the database lacks and for a monster that has not been counted yet, so
// callers must not add the result up unchecked.
int32_t UserProfile::countOf(const std::vector<MonsterCount>& counts, const std::string& monster)
{
    const DatabaseEntry* entry = g_database && !monster.empty() ? g_database->findEntry(monster) : nullptr;
    if (!entry)
        return -1;
    for (const MonsterCount& pair : counts)
        if (pair.entryId == entry->id())
            return pair.count;
    return -1;
}

// The name is resolved first and the entries are compared by pointer, so the result follows the
// database's own name matching. The -1 for no record can be passed on: the methods that take a
// record index treat it as out of range.
int32_t UserProfile::findWorldRecord(const std::string& adventureName) const
{
    const DatabaseEntry* entry = g_database && !adventureName.empty() ? g_database->findEntry(adventureName) : nullptr;
    if (!entry)
        return -1;
    for (size_t i = 0; i < adventureRecords.size(); ++i)
        if (adventureRecords[i].adventure == entry)
            return static_cast<int32_t>(i);
    return -1;
}

bool UserProfile::recordHasWinningClass(int32_t record, const std::string& className) const
{
    return record >= 0 && record < getAdventureRecordCount() &&
           holdsNoCase(adventureRecords[static_cast<size_t>(record)].winningClasses, className);
}

// The pointer leads into adventureRecords and is valid only until that list changes.
const IntArray* UserProfile::recordArray(int32_t record, RecordArray array) const
{
    if (record < 0 || record >= getAdventureRecordCount())
        return nullptr;
    const AdventureRecord& held = adventureRecords[static_cast<size_t>(record)];
    switch (array)
    {
    case RecordArray::LowestStats: return &held.lowestStats;
    case RecordArray::HighestStats: return &held.highestStats;
    case RecordArray::LowestFunStats: return &held.lowestFunStats;
    case RecordArray::HighestFunStats: return &held.highestFunStats;
    }
    return nullptr;
}

// A record or stat out of range reads as 0, which cannot be told from a stored 0.
int32_t UserProfile::getRecordValue(int32_t record, RecordArray array, int32_t stat) const
{
    const IntArray* values = recordArray(record, array);
    return values && stat >= 0 && stat < values->size() ? values->get(stat) : 0;
}

int32_t UserProfile::sumRecordValues(RecordArray array, int32_t stat) const
{
    int32_t sum = 0;
    for (int32_t record = 0; record < getAdventureRecordCount(); ++record)
        sum += getRecordValue(record, array, stat);
    return sum;
}

// The search starts from the first record's value and not from 0, since with 0 a lowest value
// above zero could never be found. With no records the result is -1.
int32_t UserProfile::extremeRecordValue(RecordArray array, int32_t stat) const
{
    if (adventureRecords.empty())
        return -1;
    const bool highest = array == RecordArray::HighestStats || array == RecordArray::HighestFunStats;
    int32_t extreme = getRecordValue(0, array, stat);
    for (int32_t record = 1; record < getAdventureRecordCount(); ++record)
    {
        const int32_t value = getRecordValue(record, array, stat);
        extreme = highest ? std::max(extreme, value) : std::min(extreme, value);
    }
    return extreme;
}

bool UserProfile::isAtTrophyTier(int32_t record, const std::string& minScoreKey,
                                 const std::string& nextMinScoreKey) const
{
    if (record < 0 || record >= getAdventureRecordCount())
        return false;
    const DatabaseEntry& adventure = *adventureRecords[static_cast<size_t>(record)].adventure;
    const int32_t score = getRecordValue(record, RecordArray::HighestStats, CharacterStat::Score);
    const int32_t low = adventure.getInt(minScoreKey);
    // The tier ends one point below the next tier's minimum: with silver at 1000 and gold at 2000,
    // silver covers 1000 to 1999. An empty key, or a next minimum of 0 or 1, leaves high at 0 or
    // less, and the test below then sets no upper limit.
    const int32_t high = nextMinScoreKey.empty() ? 0 : adventure.getInt(nextMinScoreKey) - 1;
    return score >= low && !(high > 0 && score > high);
}

int32_t UserProfile::trophyPoints(const std::string& adventureName) const
{
    if (!g_gameSettings)
        return 0;
    // An adventure not yet won gives -1, which fits no tier, so the result is 0 points.
    const int32_t record = findWorldRecord(adventureName);
    if (isAtTrophyTier(record, "BronzeTrophyMinScore", "SilverTrophyMinScore"))
        return g_gameSettings->bronzeTrophyPoints;
    if (isAtTrophyTier(record, "SilverTrophyMinScore", "GoldTrophyMinScore"))
        return g_gameSettings->silverTrophyPoints;
    if (isAtTrophyTier(record, "GoldTrophyMinScore", ""))
        return g_gameSettings->goldTrophyPoints;
    return 0;
}

// Takes in a win: widens the adventure's lowest and highest values, notes the class, pays for a
// better trophy and saves. Unknown and unofficial adventures are ignored, which keeps the record
// count comparable with the number of official adventures.
void UserProfile::recordAdventureWon(const std::string& adventureName, const PlayerClient& player)
{
    const DatabaseEntry* adventure = g_database && !adventureName.empty() ? g_database->findEntry(adventureName) : nullptr;
    if (!adventure || adventure->getInt("OfficialAdventure") == 0)
        return;
    // Has to be taken before the record is changed, because the payment at the end is the
    // difference to this value.
    const int32_t pointsBefore = trophyPoints(adventure->name());
    int32_t index = findWorldRecord(adventure->name());
    const bool fresh = index < 0;
    if (fresh)
    {
        adventureRecords.emplace_back();
        adventureRecords.back().adventure = adventure;
        index = getAdventureRecordCount() - 1;
    }
    // Taken only after a possible emplace_back, which can move the records and would leave an
    // earlier reference dangling.
    AdventureRecord& record = adventureRecords[static_cast<size_t>(index)];
    // On a first win both ends take the value, since comparing with the zeros of a new record
    // would hold the lowest at 0. A first score of 500 sets both to 500; a later 300 lowers the
    // lowest to 300 and leaves the highest at 500.
    const auto widen = [fresh](IntArray& lowest, IntArray& highest, int32_t count, auto value) {
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t v = value(i);
            if (fresh || v < lowest.get(i))
                lowest.set(i, v);
            if (fresh || v > highest.get(i))
                highest.set(i, v);
        }
    };
    widen(record.lowestStats, record.highestStats, CharacterStat::Num, [&](int32_t i) { return player.getStat(i); });
    widen(record.lowestFunStats, record.highestFunStats, CharacterFunStat::Count,
          [&](int32_t i) { return player.getFunStat(i); });
    const CharacterClass* characterClass = player.getCharacterClass();
    const DatabaseEntry* classEntry = characterClass ? characterClass->getEntry() : nullptr;
    // Only official classes are noted, each once, however often they win the adventure.
    if (classEntry && classEntry->getInt("OfficialClass") != 0 &&
        std::find(record.winningClasses.begin(), record.winningClasses.end(), classEntry->name()) ==
            record.winningClasses.end())
        record.winningClasses.push_back(classEntry->name());
    // Only the improvement is paid. If bronze is worth 1 point and silver 3, going from bronze to
    // silver pays 2, and winning at silver again pays nothing.
    const int32_t rise = trophyPoints(adventure->name()) - pointsBefore;
    if (rise > 0)
        userStats.addClamped(TrophyPointsStat, rise, -1);
    save();
}

// Works only while the local player is a fake one, whose skill list supplies the skill. With no
// such player or no skill at that place nothing happens.
void UserProfile::buySkillRank(int32_t tree, int32_t place)
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const SkillListBase* skills = player && player->fake ? player->getSkillList() : nullptr;
    const SkillBase* skill = skills ? skills->findByTreeAndIndex(tree, place) : nullptr;
    if (!skill)
        return;
    const int32_t rankStat = skill->getTreeStat(true);
    if (rankStat <= 0)
        return; // a basic skill has no rank to buy
    // The price depends on the rank held now, so it must be worked out before the rank is raised.
    // Too few trophy points end the purchase with nothing changed.
    const int32_t cost = skill->getLevelCost(getValue(rankStat));
    if (getValue(TrophyPointsStat) < cost)
        return;
    userStats.set(rankStat, getValue(rankStat) + 1);
    userStats.subtractClamped(TrophyPointsStat, cost, 0);
    // Runs after both stats have changed, so the command finds the new rank and the reduced
    // points.
    if (g_commandSystem)
        g_commandSystem->executeLocal("updateFakePlayer", true);
    save();
}
