/*
 * Decides whether an achievement is earned, records and announces it, and builds its menu text.
 * initFromDatabase copies the conditions out of the database entry once; after that
 * firstFailedCondition tests them against the current user profile, the local player's bestiary
 * and the global statistics, and changes nothing. The usesUser flag picks the keeping place: with
 * it names and stat values come from the profile, without it from g_globalStatistics. grant does
 * not test the conditions itself, so a caller has to ask isEarned first. The services are reached
 * through global pointers that may be null, and each is tested before use.
 */
#include "client/game/UnlockClient.h"

#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/game/UserProfile.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/EnumTable.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/sound/SoundServices.h"
#include "model/MoneyText.h"
#include "net/ClientSystem.h"

#include <algorithm>

namespace
{
const UserProfile* currentProfile()
{
    return g_gameClient ? g_gameClient->getProfile() : nullptr;
}

const PlayerClient* unlockClientLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The names of the entries of a type whose flag key is set (and, for classes, player classes).
std::vector<std::string> officialNames(DatabaseEntryType type, const char* flagKey, bool playerClassesOnly)
{
    std::vector<std::string> names;
    if (!g_database)
        return names;
    for (const DatabaseEntry* entry = g_database->findFirstEntryOfType(type); entry;
         entry = g_database->findNextEntryOfType(entry))
        if (entry->getInt(flagKey) != 0 && (!playerClassesOnly || entry->getInt("PlayerClass") != 0))
            names.push_back(entry->name());
    return names;
}

// The current value stands on the left: current 10, target 8 and Greater gives true. An unknown
// function gives false, so a stat condition with a bad compare name can never be met.
bool compare(int32_t current, int32_t target, int32_t function)
{
    switch (function)
    {
    case CompareFunction::Greater: return current > target;
    case CompareFunction::GreaterOrEqual: return current >= target;
    case CompareFunction::Equal: return current == target;
    case CompareFunction::Less: return current < target;
    case CompareFunction::LessOrEqual: return current <= target;
    default: return false;
    }
}

// The stat index of a StatName: looked up in the enumeration the unlock names (StatOtherIndex,
// CharacterStat, CharacterFunStat). An unknown name is logged and gives -1, no stat condition:
// the enumerations' defaults would index past the stored arrays.
int32_t statIndexOf(const std::string& name, bool other, bool normal)
{
    // StatOther is tested before StatNormal, so an entry with both set is looked up among the
    // StatOtherIndex names. With neither set the name is a fun statistic.
    if (other)
        return findEnumValue(statOtherIndexNames, name, StatOtherIndex::Count, -1, "StatOtherIndex", false);
    if (normal)
        return findEnumValue(characterStatNames, name, CharacterStat::Num, -1, "CharacterStat", false);
    return findEnumValue(characterFunStatNames, name, CharacterFunStat::Count, -1, "CharacterFunStat", false);
}
}

std::vector<std::string> officialAdventureNames()
{
    return officialNames(DatabaseEntryType::Adventure, "OfficialAdventure", false);
}

std::vector<std::string> officialClassNames()
{
    return officialNames(DatabaseEntryType::Class, "OfficialClass", true);
}

void UnlockClient::initFromDatabase(DatabaseEntry* newEntry)
{
    // The assignment below resets the inherited part as well, so entry must be set after it. The
    // reset also keeps conditions of an earlier entry from surviving a second call, and a null
    // entry leaves an unlock without conditions.
    SimpleData::initFromDatabase(newEntry);
    *this = UnlockClient{};
    entry = newEntry;
    if (!newEntry)
        return;
    unlockName = newEntry->getString("UnlockName");
    descriptionKey = newEntry->getString("UnlockDesc");
    usesUser = newEntry->getBool("UseUser");
    totalScore = newEntry->getInt("TotalScore");
    adventuresWon = newEntry->getInt("AdventuresWon");
    wonAllAdventures = newEntry->getBool("WonAllAdventures");
    atLeastSilverTrophies = newEntry->getBool("AtLeastSilverTrophies");
    allGoldTrophies = newEntry->getBool("AllGoldTrophies");
    wonAdventureWithAllChars = newEntry->getBool("WonAdventureWithAllChars");
    wonWithAllChars = newEntry->getBool("WonWithAllChars");
    newEntry->getStringList("RequiresUnlock", requiredUnlocks, true, false);
    newEntry->getStringList("AtLeastOneUnlock", anyOfUnlocks, true, false);
    statNormal = newEntry->getBool("StatNormal");
    statOther = newEntry->getBool("StatOther");
    statUseMax = newEntry->getBool("StatUseMax");
    statTotal = newEntry->getBool("StatTotal");
    const std::string statName = newEntry->getString("StatName");
    // Without a StatName, statIndex keeps its default of -1 and the value and compare function are
    // not read; the other methods take a negative index as no stat condition.
    if (!statName.empty())
    {
        statIndex = statIndexOf(statName, statOther, statNormal);
        statValue = newEntry->getInt("StatValue");
        statCompare = compareFunctionTable.findValue(newEntry->getString("StatCompareFunction"));
    }
    newEntry->getIntList("CheckFlag", checkFlags, true, false);
    const std::string className = newEntry->getString("CheckClass");
    // A name that is missing from the database or belongs to another type than Class gives null,
    // which the statistics queries take as no class restriction.
    const DatabaseEntry* classEntry = g_database && !className.empty() ? g_database->findEntry(className) : nullptr;
    checkClass = classEntry && classEntry->getType() == DatabaseEntryType::Class ? classEntry : nullptr;
    playerUnlockName = newEntry->getString("PlayerUnlockName");
}

bool UnlockClient::isNameEarned(const std::string& name) const
{
    // Either way case is ignored. A missing profile or store counts as not earned.
    if (usesUser)
    {
        const UserProfile* profile = currentProfile();
        return profile && profile->isUnlocked(name);
    }
    return g_globalStatistics && g_globalStatistics->hasUnlockName(name);
}

int32_t UnlockClient::currentStatValue(std::string* bestText) const
{
    if (statIndex < 0)
        return 0;
    // Highest or lowest comes from StatUseMax; StatTotal then adds that array's value over the won
    // adventures instead of taking the extreme. With highest scores of 300 and 500 the total is
    // 800 and the extreme 500. A profile without records gives -1 for the extreme and 0 for the
    // total.
    if (usesUser)
    {
        const UserProfile* profile = currentProfile();
        if (!profile)
            return 0;
        using Array = UserProfile::RecordArray;
        const Array array = statNormal ? (statUseMax ? Array::HighestStats : Array::LowestStats)
                                       : (statUseMax ? Array::HighestFunStats : Array::LowestFunStats);
        return statTotal ? profile->sumRecordValues(array, statIndex) : profile->extremeRecordValue(array, statIndex);
    }
    if (!g_globalStatistics)
        return 0;
    const int kind = statOther ? GlobalStatistics::KindOtherStats
                               : (statNormal ? GlobalStatistics::KindStats : GlobalStatistics::KindFunStats);
    // The total covers every stored record. checkClass and checkFlags narrow only the best-record
    // query below, and only that query fills bestText.
    if (statTotal)
        return g_globalStatistics->sumStat(statIndex, kind);
    std::string text;
    int32_t value = 0;
    g_globalStatistics->getBestRecordText(kind, statIndex, checkClass, &checkFlags, text, value);
    if (bestText)
        *bestText = text;
    return value;
}

// Conditions that are not set are skipped, and the first one that fails is returned, so the order
// of the tests decides which reason is reported. An unlock with no conditions at all counts as
// earned, once a profile is present if it needs one.
UnlockClient::Condition UnlockClient::firstFailedCondition() const
{
    const UserProfile* profile = currentProfile();
    // Only a user-bound unlock needs a profile outright. A global one goes on without it and fails
    // later only at a condition that reads the profile.
    if (usesUser && !profile)
        return NeedsProfile;
    if (!playerUnlockName.empty())
    {
        const PlayerClient* player = unlockClientLocalPlayer();
        if (!player || !player->isInBestiary(playerUnlockName))
            return PlayerUnlock;
    }
    // The profile keeps one record per adventure, however often it is won, so this counts
    // different adventures and not victories.
    const int32_t records = profile ? profile->getAdventureRecordCount() : 0;
    using Array = UserProfile::RecordArray;
    // The best score of each won adventure is added: 4000 and 2500 make 6500, which meets a target
    // of 6000. Winning the same adventure again helps only when it raises that adventure's best.
    if (totalScore >= 1 && (!profile || profile->sumRecordValues(Array::HighestStats, CharacterStat::Score) < totalScore))
        return TotalScore;
    if (adventuresWon >= 1 && (!profile || records < adventuresWon))
        return AdventuresWon;
    // Comparing plain counts works because recordAdventureWon makes records for official
    // adventures only. With 12 official adventures, 11 records fail.
    if (wonAllAdventures && (!profile || records < static_cast<int32_t>(officialAdventureNames().size())))
        return WonAllAdventures;
    if (atLeastSilverTrophies)
    {
        if (!profile)
            return AtLeastSilverTrophies;
        for (int32_t i = 0; i < records; ++i)
            if (profile->isAtTrophyTier(i, "BronzeTrophyMinScore", "SilverTrophyMinScore"))
                return AtLeastSilverTrophies;
    }
    if (allGoldTrophies)
    {
        if (!profile)
            return AllGoldTrophies;
        // The empty last key means no upper limit, so any score from the gold minimum up passes.
        for (int32_t i = 0; i < records; ++i)
            if (!profile->isAtTrophyTier(i, "GoldTrophyMinScore", ""))
                return AllGoldTrophies;
    }
    if (wonAdventureWithAllChars || wonWithAllChars)
    {
        if (!profile)
            return wonAdventureWithAllChars ? WonAdventureWithAllChars : WonWithAllChars;
        const std::vector<std::string> classes = officialClassNames();
        // One single adventure must have been won with every official class, while wonWithAllChars
        // lets the wins be spread. With classes A and B, a win by A in one adventure and by B in
        // another meets the second condition but not this one.
        if (wonAdventureWithAllChars)
        {
            bool any = false;
            for (int32_t i = 0; i < records && !any; ++i)
                any = std::all_of(classes.begin(), classes.end(),
                                  [&](const std::string& name) { return profile->recordHasWinningClass(i, name); });
            if (!any)
                return WonAdventureWithAllChars;
        }
        if (wonWithAllChars)
            for (const std::string& name : classes)
            {
                bool won = false;
                for (int32_t i = 0; i < records && !won; ++i)
                    won = profile->recordHasWinningClass(i, name);
                if (!won)
                    return WonWithAllChars;
            }
    }
    // The record count is tested first because a profile without wins gives -1 or 0, which would
    // otherwise satisfy a Less comparison such as "below 100".
    if (statIndex >= 0 && ((usesUser && records == 0) || !compare(currentStatValue(nullptr), statValue, statCompare)))
        return Stat;
    for (const std::string& name : requiredUnlocks)
        if (!isNameEarned(name))
            return RequiresUnlock;
    // none_of is true for an empty list, so without the first test an unlock that lists no
    // alternatives would always fail here.
    if (!anyOfUnlocks.empty() &&
        std::none_of(anyOfUnlocks.begin(), anyOfUnlocks.end(), [&](const std::string& name) { return isNameEarned(name); }))
        return AtLeastOneUnlock;
    // The flags and the class must be found together in one stored character; flags spread over
    // several characters do not count.
    if (!checkFlags.empty() && (!g_globalStatistics || !g_globalStatistics->anyRecordMatches(checkFlags, checkClass)))
        return CheckFlags;
    return Earned;
}

void UnlockClient::grant() const
{
    // addUnlock ignores a name already held and only changes the profile in memory; nothing here
    // saves it.
    if (usesUser)
    {
        if (g_gameClient && g_gameClient->profile)
            g_gameClient->profile->addUnlock(unlockName);
        return;
    }
    // This test makes the announcement happen once, since a later grant of the same name returns
    // here. The name is stored before the game client is looked at, so without a client the unlock
    // is kept but not announced.
    if (!g_globalStatistics || g_globalStatistics->hasUnlockName(unlockName))
        return;
    g_globalStatistics->addUnlockName(unlockName);
    if (!g_gameClient)
        return;
    if (g_soundServices && g_soundServices->isSoundOn() &&
        g_gameClient->sounds[GameClient::SoundAchievement].isSet())
        g_gameClient->playPlayerSound(GameClient::SoundAchievement);
    g_gameClient->showMessage(makeLocKey("XAchievementUnlocked", "$$%s$$", unlockName.c_str()), 3, false, true, 0,
                              -1, -1);
    if (GameClient::unlockAchievementHook)
        GameClient::unlockAchievementHook(unlockName);
}

std::string UnlockClient::getAchievementText(bool shortForm) const
{
    std::string text;
    if (!shortForm)
        text = "$$" + unlockName + "$$\n";
    // The first condition set supplies the target: a total score of 5000 and 3 adventures won show
    // 5000. The stat value is used only when neither of those is set.
    const int32_t target = totalScore >= 1 ? totalScore : (adventuresWon >= 1 ? adventuresWon : (statIndex >= 0 ? statValue : 0));
    std::string bestText;
    const int32_t current = currentStatValue(&bestText);
    // The same index means different things in the different stat arrays, so each money test pairs
    // the index with the flag that tells which array it belongs to.
    const bool money = statIndex >= 0 && ((statIndex == 3 && !statNormal) || (statIndex == CharacterStat::Money && statNormal) ||
                                          (statIndex == StatOtherIndex::EquipmentWorth && statOther));
    const auto format = [money](int32_t value) { return money ? formatMoney(value, false) : formatIntWithSeparators(value); };
    text += makeLocKey(descriptionKey, "%s %s %s", format(target).c_str(), format(current).c_str(), bestText.c_str());
    text += "\n";
    // This asks whether the name has been recorded, not whether the conditions hold now, so an
    // unlock reads as locked until grant has run.
    text += isNameEarned(unlockName) ? "$$AchievementUnlocked$$" : "$$AchievementLocked$$";
    return text;
}
