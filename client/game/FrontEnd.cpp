/*
 * Answers questions about the front end's current choices from three shared places: the client
 * system's local player, the game client's user profile and the user variables. It also hands the
 * command set the named functions through which menus get their rows and check their input. A list
 * function appends label and value rows to the list it is given; a verify function reports through
 * its bool result. The registered names are the link to the menus, so a renamed one is no longer
 * found by its old name.
 */
#include "client/game/FrontEnd.h"
#include "client/game/FrontEndVariables.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"
#include "net/ClientSystem.h"

#include <string>

std::vector<WorldNameRecord> getWorldNames()
{
    // The result has at least two worlds, because the fixed names are added after the adventures
    // even when no adventure is found.
    std::vector<WorldNameRecord> worlds;
    FrontEnd::List adventures;
    // Official and unofficial adventures are both taken and the unlock filter is off, so locked
    // ones are included.
    FrontEnd::listAdventures(adventures, true, true, false);
    for (const InfoRow& row : adventures)
        worlds.push_back({row.value});
    worlds.push_back({"World"});
    worlds.push_back({"WorldOpeningScreen"});
    return worlds;
}

std::string getLocalPlayerName()
{
    const PlayerClient* local = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return local ? local->getName() : std::string();
}

bool isUserProfileLoaded()
{
    return g_gameClient && g_gameClient->getProfile();
}

void saveUserProfile()
{
    // Without a game client or a current profile there is nothing to save, and the call does
    // nothing.
    if (const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr)
        profile->save();
}

std::string getChosenPersistentWorldName()
{
    return FrontEnd::variable("PersistentWorldName");
}

int getChosenPersistentWorldDifficulty()
{
    // A current profile takes precedence; the variable holds a difficulty name, which is turned
    // into a level only when there is no profile.
    if (const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr)
        return profile->difficulty;
    return worldDifficultyLevelFromName(FrontEnd::variable("WorldDifficultyLevel"));
}

namespace FrontEnd
{
namespace
{
// A list of fixed rows: (label, value).
struct FixedRow
{
    const char* label;
    const char* value;
};

// Rows are appended in the order given and earlier rows stay, which lets a caller add further rows
// afterwards.
void addRows(List& list, std::initializer_list<FixedRow> rows)
{
    for (const FixedRow& row : rows)
    {
        InfoRow item;
        item.text = row.label;
        item.value = row.value;
        list.push_back(std::move(item));
    }
}

// One row per value of an enumeration: "$$<prefix><name>$$" -> name.
void addEnumerationRows(List& list, const EnumTable& table, int32_t count, const char* prefix)
{
    // Relies on the enumeration's values running from 0 to count - 1 without gaps.
    for (int32_t value = 0; value < count; ++value)
    {
        InfoRow item;
        item.value = table.valueName(value);
        item.text = std::string("$$") + prefix + item.value + "$$";
        list.push_back(std::move(item));
    }
}

// The random choice, value 0, comes first and is offered even when no settings are loaded.
void listCovenantCounts(List& list)
{
    addRows(list, {{"$$NumCovenantsRandom$$", "0"}});
    if (!g_gameSettings)
        return;
    // Both limits are included: a minimum of 2 and a maximum of 4 give the values 0, 2, 3 and 4. A
    // minimum above the maximum leaves just the random row.
    for (int32_t n = g_gameSettings->minAiCovenants; n <= g_gameSettings->maxAiCovenants; ++n)
    {
        InfoRow item;
        item.text = std::to_string(n) + " $$NumCovenantsCovenants$$";
        item.value = std::to_string(n);
        list.push_back(std::move(item));
    }
}
}

void registerListFunctions(CommandSystem& commands)
{
    commands.registerListFunction("getAvailableUsers", listUsers);
    commands.registerListFunction("getAvailableCharacters", listCharacters);
    commands.registerListFunction("getWorldNames", [](List& list) { listAdventures(list, true, true, false); });
    // Unlike getWorldNames, this leaves out the official adventures and applies the unlock filter.
    commands.registerListFunction("getUserWorldNames", [](List& list) { listAdventures(list, false, true, true); });
    commands.registerListFunction("getClassNames", [](List& list) { listClasses(list, true, true, true, false); });
    // Differs from getClassNames in the same way: no official classes, and the unlock filter on.
    commands.registerListFunction("getUserClassNames", [](List& list) { listClasses(list, false, true, true, true); });
    commands.registerListFunction("getNumCovenantOptions", listCovenantCounts);
    commands.registerListFunction("getAvailablePaceWorldModifiers", [](List& list) {
        addRows(list, {{"$$WorldModifierVerySlowPace$$", "0"}, {"$$WorldModifierSlowPace$$", "1"},
                       {"$$WorldModifierNormalPace$$", "2"}, {"$$WorldModifierFastPace$$", "3"},
                       {"$$WorldModifierVeryFastPace$$", "4"}});
    });
    commands.registerListFunction("getAvailableNpcPaceWorldModifiers", [](List& list) {
        // The normal pace is 1 in this list but 2 in the world pace list above, so the two sets of
        // values can't be exchanged.
        addRows(list, {{"$$WorldModifierSlowNpcPace$$", "0"}, {"$$WorldModifierNormalNpcPace$$", "1"},
                       {"$$WorldModifierFastNpcPace$$", "2"}});
    });
    commands.registerListFunction("getAvailableWorldSizes", [](List& list) {
        addRows(list, {{"$$NumCovenantsRandom$$", "0"}, {"$$WorldModifierSizeTiny$$", "1"},
                       {"$$WorldModifierSizeSmall$$", "2"}, {"$$WorldModifierSizeNormal$$", "3"},
                       {"$$WorldModifierSizeLarge$$", "4"}, {"$$WorldModifierSizeHuge$$", "5"}});
    });
    commands.registerListFunction("getAvailableWorldTimes", [](List& list) {
        addRows(list, {{"$$WorldModifierTimeRandom$$", "0"}, {"$$WorldModifierTimeEarly$$", "1"},
                       {"$$WorldModifierTimePartiallySettled$$", "2"}, {"$$WorldModifierTimeMostlySettled$$", "3"}});
    });
    commands.registerListFunction("getAvailableWorldShapes", [](List& list) {
        // Labels come from the enumeration's table, so they follow its value names and need a
        // matching localization key.
        addEnumerationRows(list, worldShapeTable, WorldShape::Count, "WorldShape");
    });
    commands.registerListFunction("getAvailableLeadershipInvolvement", [](List& list) {
        addEnumerationRows(list, leadershipInvolvementTable, LeadershipInvolvement::Count, "LeadershipInvolvement");
    });
    commands.registerListFunction("getPersistentWorldNames", listPersistentWorlds);
}

void registerVerifyFunctions(CommandSystem& commands)
{
    commands.registerVerifyFunction("verifyCharName", verifyCharName);
    // This name resolves to the global verifyClass, since the namespace declares none of its own;
    // the other two are FrontEnd's.
    commands.registerVerifyFunction("verifyClass", verifyClass);
    commands.registerVerifyFunction("verifyUserName", verifyUserName);
}
}
