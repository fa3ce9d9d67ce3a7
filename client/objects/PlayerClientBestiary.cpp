// The local player's bestiary: the creatures it destroyed, those that destroyed it and the races
// it met, each counted under the entry the bestiary files it by (an archetype, the entry its
// "BestiaryEntry" names, "ArchetypeHuman" for NPC killers). A creature or race new to both lists
// is announced in the events list and the game log. Main thread only.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "definitions/MonsterArchetype.h"
#include "model/CovenantBase.h"

namespace
{
// MessageType of an events-list line.
constexpr int32_t EventsLine = 3;

// Gives the position of the id's record in the list, not its count, and -1 when there is none.
// Each caller tests for -1 before it indexes.
int32_t findRecord(const std::vector<std::pair<int32_t, int32_t>>& records, int32_t id)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].first == id)
            return static_cast<int32_t>(i);
    return -1;
}

const DatabaseEntry* entryNamed(const std::string& name)
{
    return g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
}
}

// Follows the type's "BestiaryEntry" first and tests "Npc" on the entry that leads to, not on the
// archetype. If a name on the way is empty or not in the database, the entry becomes null and the
// record is filed under the monster type's own id.
int32_t PlayerClient::resolveBestiaryEntry(int32_t monsterTypeId, bool death)
{
    const DatabaseEntry* entry = monsterArchetypeEntry(monsterTypeId);
    if (entry && entry->findValue("BestiaryEntry"))
        entry = entryNamed(entry->getString("BestiaryEntry"));
    if (death && entry && entry->getInt("Npc") != 0)
        entry = entryNamed("ArchetypeHuman");
    return entry ? entry->id() : monsterTypeId;
}

void PlayerClient::countBestiary(int32_t databaseIndex, bool death)
{
    if (death)
        countDeath(databaseIndex);
    else
        countKill(databaseIndex);
}

// The two lists swap roles by caller: own takes the count, other only decides whether the creature
// is news. With {40, 3} in the kills, a first death by 40 adds {40, 1} to the other list without
// an announcement.
void PlayerClient::countInBestiary(int32_t id, std::vector<std::pair<int32_t, int32_t>>& own,
                                   const std::vector<std::pair<int32_t, int32_t>>& other)
{
    const int32_t found = findRecord(own, id);
    if (found != -1)
    {
        // A race recorded with 0 when it was met goes to 1 here, unannounced.
        ++own[static_cast<size_t>(found)].second;
        return;
    }
    // The record goes in before the announcement and stays even if the entry is not one to
    // announce.
    own.emplace_back(id, 0);
    // An index stays valid if the vector reallocates, where a reference to the new record would
    // not.
    const size_t added = own.size() - 1;
    if (findRecord(other, id) == -1)
    {
        const DatabaseEntry* entry = g_database ? g_database->getEntryById(id) : nullptr;
        if (entry && entry->getInt("AddToBestiary") != 0 && !entry->getString("ArchetypeName").empty())
            announceBestiaryName(entry->getString("ArchetypeName"));
    }
    own[added].second = 1;
}

namespace
{
// A report of the server names a monster type the database knows; any other id is dropped.
bool isKnownType(int32_t monsterTypeId)
{
    if (g_database && g_database->getEntryById(monsterTypeId))
        return true;
    logPrint(LogDeveloper, "Bestiary report of unknown entry %d dropped\n", monsterTypeId);
    return false;
}
}

void PlayerClient::countKill(int32_t monsterTypeId)
{
    // The raw id is checked before it is resolved, so the fallback to that id still names an entry
    // the database has.
    if (isKnownType(monsterTypeId))
        countInBestiary(resolveBestiaryEntry(monsterTypeId, false), bestiaryKills, bestiaryKilledBy);
}

void PlayerClient::countDeath(int32_t monsterTypeId)
{
    if (isKnownType(monsterTypeId))
        countInBestiary(resolveBestiaryEntry(monsterTypeId, true), bestiaryKilledBy, bestiaryKills);
}

void PlayerClient::offerCovenantToBestiary(int32_t covenantIndex)
{
    if (covenantIndex < 0 || !g_gameClient)
        return;
    const CovenantBase* covenant = g_gameClient->getCovenantClient(covenantIndex);
    if (!covenant)
        return;
    const DatabaseEntry* race = covenant->getDefinitionEntry();
    if (!race || race->getInt("AddToBestiary") == 0)
        return;
    // Both lists are searched, so meeting a race again, or one already fought, neither adds a
    // second record nor resets a count.
    if (findRecord(bestiaryKills, race->id()) != -1 || findRecord(bestiaryKilledBy, race->id()) != -1)
        return;
    // A race only met counts 0.
    bestiaryKills.emplace_back(race->id(), 0);
    // A race without a name is still recorded, just silently.
    if (!race->getString("Name").empty())
        announceBestiaryName(race->getString("Name"));
}

void PlayerClient::onCovenantSelected(int32_t covenantIndex)
{
    offerCovenantToBestiary(covenantIndex);
}

void PlayerClient::announceBestiaryName(const std::string& creature)
{
    const std::string text = makeLocKey("XAddedToBestiary", "%s", creature.c_str());
    // Only the message is held back here; the callers keep the record whether or not it is shown.
    if (!g_gameClient || g_gameClient->backgroundGame || g_gameClient->openingScreen)
        return;
    addLogLine(text);
    g_gameClient->showMessage(text, EventsLine, true, false, 0, -1, -1);
}

int32_t PlayerClient::findKillRecord(int32_t id) const
{
    return findRecord(bestiaryKills, id);
}

int32_t PlayerClient::findKilledByRecord(int32_t id) const
{
    return findRecord(bestiaryKilledBy, id);
}

// The name is looked up as given, without resolveBestiaryEntry, so a creature filed under another
// entry has to be asked for by that entry's name.
int32_t PlayerClient::getKillCount(const std::string& creature) const
{
    const DatabaseEntry* entry = entryNamed(creature);
    const int32_t found = entry ? findKillRecord(entry->id()) : -1;
    // 0 can mean an unknown name, no record or a race only met; isInBestiary tells the last one
    // apart.
    return found == -1 ? 0 : bestiaryKills[static_cast<size_t>(found)].second;
}

int32_t PlayerClient::getKilledByCount(const std::string& creature) const
{
    const DatabaseEntry* entry = entryNamed(creature);
    const int32_t found = entry ? findKilledByRecord(entry->id()) : -1;
    return found == -1 ? 0 : bestiaryKilledBy[static_cast<size_t>(found)].second;
}

bool PlayerClient::isInBestiary(const std::string& creature) const
{
    const DatabaseEntry* entry = entryNamed(creature);
    // The presence of a record decides, not its count, so a race with 0 is included.
    return entry && (findKillRecord(entry->id()) != -1 || findKilledByRecord(entry->id()) != -1);
}
