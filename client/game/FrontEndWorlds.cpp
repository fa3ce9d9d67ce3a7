// The front end's new world: the adventure and class lists, the best adventure unlocked, the
// story text and its narrated voice, the new-world request to the server, the won and lost marks,
// the persistent worlds to continue, the default difficulty, and the lose conditions' counts.
#include "client/game/FrontEnd.h"
#include "client/game/FrontEndVariables.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/QuestDefinition.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"

namespace FrontEnd
{
namespace
{
// The cursor shown while the new world is built.
constexpr int WaitCursor = 7;

// The name is unlocked for the current profile; never without one.
bool profileUnlocked(const std::string& name)
{
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    return profile && profile->isUnlocked(name);
}

// The row keeps the shown text apart from the entry's database name: the value is the name by
// which profileUnlocked and findEntry know the entry.
void addEntryRow(List& list, const DatabaseEntry& entry)
{
    InfoRow row;
    row.text = entry.getString("Name");
    row.value = entry.name();
    list.push_back(std::move(row));
}

// The story voice's owner: the local player's entity, -1 without one.
int32_t voiceOwner()
{
    return g_clientSystem && g_clientSystem->localPlayer ? g_clientSystem->localPlayer->entityNumber : -1;
}

// Where this is true g_soundServices is known to exist, so callers use the pointer without testing
// it again.
bool worldsSoundOn()
{
    return g_soundServices && g_soundServices->isSoundOn();
}

// The game's quests on a level with a definition, neither completed nor failed, whose definition
// passes the test.
template <typename Test>
int32_t countOpenLevelQuests(Test test)
{
    int32_t count = 0;
    // The client game is tested in the loop condition, so without one the count stays 0.
    for (int32_t i = 0; g_gameClient && i < g_gameClient->getQuestCount(); ++i)
    {
        const QuestBase* quest = g_gameClient->getQuest(i);
        // The definition has to be tested before the caller's test, which receives it by
        // reference.
        if (quest && quest->level != -1 && quest->definition && !quest->completed && !quest->failed &&
            test(*quest->definition))
            ++count;
    }
    return count;
}
}

// Rows are appended in database order and whatever the list already holds stays. The unlock filter
// hides an entry only if its Unlocks value is not 0 and the profile has not unlocked it, so an
// entry with Unlocks 0 is listed even without a profile.
void listAdventures(List& list, bool official, bool unofficial, bool unlockFilter)
{
    if (!g_database)
        return;
    for (const DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Adventure); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        const bool isOfficial = entry->getInt("OfficialAdventure") != 0;
        // With official true and unofficial false, an entry whose OfficialAdventure is 0 fails
        // both halves and is skipped; with both flags false nothing is listed.
        if (!((official && isOfficial) || (unofficial && !isOfficial)))
            continue;
        if (unlockFilter && entry->getInt("Unlocks") != 0 && !profileUnlocked(entry->name()))
            continue;
        addEntryRow(list, *entry);
    }
}

void listClasses(List& list, bool official, bool unofficial, bool specialAllowed, bool unlockFilter)
{
    if (!g_database)
        return;
    for (const DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Class); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        // PlayerClass is a condition apart from the two source flags: a class with PlayerClass 0
        // is left out whatever the caller asks for.
        const bool isOfficial = entry->getInt("OfficialClass") != 0;
        if (!((official && isOfficial) || (unofficial && !isOfficial)) || entry->getInt("PlayerClass") == 0)
            continue;
        if (!specialAllowed && entry->getInt("SpecialClass") != 0)
            continue;
        if (unlockFilter && entry->getInt("Unlocks") != 0 && !profileUnlocked(entry->name()))
            continue;
        addEntryRow(list, *entry);
    }
}

// The order is fixed: the new world, the last one played if its name is known, then the other
// saved worlds in the order listFiles gives them.
void listPersistentWorlds(List& list)
{
    InfoRow fresh;
    fresh.text = "$$NewPersistentWorld$$";
    fresh.value = "$$NewPersistentWorld$$";
    list.push_back(std::move(fresh));
    const std::string last = variable("LastPersistentWorldName");
    if (!last.empty())
    {
        InfoRow row;
        row.text = "$$LastPersistentWorld$$ - " + last;
        // The value is the token and not the world's name, the same token
        // choosePersistentWorldDefault writes, so that default points at this row.
        row.value = "$$LastPersistentWorld$$";
        list.push_back(std::move(row));
    }
    std::vector<std::string> files;
    if (g_fileSystem)
        g_fileSystem->listFiles("chars", "pwl", files, DirUser, false, false, false, false);
    for (const std::string& file : files)
    {
        const std::string name = stripExtension(file);
        // The last world already has its own row, so its file must not add a second one. Case is
        // ignored: with "Home" as the last name, home.pwl is skipped. A file named global is not
        // offered as a world.
        if (equalsNoCase(name, "global") || equalsNoCase(name, last))
            continue;
        InfoRow row;
        row.text = "$$OldPersistentWorld$$ - " + name;
        row.value = name;
        list.push_back(std::move(row));
    }
}

// The arguments are the variable to write, the prefix of the unlocks to search and the fallback
// value. The fallback is used without a profile as well as when no unlock has the prefix.
void selectBestAdventure(const CommandArguments& arguments)
{
    if (arguments.size() < 3)
        return;
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    const std::string best = profile ? profile->lastUnlockWithPrefix(arguments[1]) : std::string();
    setVariable(arguments[0], best.empty() ? arguments[2] : best);
}

// Both arguments are names of variables: the first holds the entry's name, the second receives its
// TextFile. With an empty or unknown entry name the second variable keeps its old value.
void updateStory(const CommandArguments& arguments)
{
    if (arguments.size() < 2 || !g_database)
        return;
    const std::string name = variable(arguments[0]);
    if (const DatabaseEntry* entry = name.empty() ? nullptr : g_database->findEntry(name))
        setVariable(arguments[1], entry->getString("TextFile"));
}

void playStoryVoice(const CommandArguments& arguments)
{
    if (arguments.empty())
        return;
    // The old voice is stopped before any of the checks below, so choosing an adventure without a
    // voice file, or muting voices, still ends the narration that was playing.
    const int32_t owner = voiceOwner();
    if (g_soundServices)
        g_soundServices->stopOwnedSound(GameClient::VoiceKey, owner);
    // A second argument other than 0 plays the voice even while s_muteVoice is set.
    const bool forced = arguments.size() > 1 && toInt(arguments[1]) != 0;
    if (!forced && g_userVarSystem && g_userVarSystem->getBool("s_muteVoice"))
        return;
    const std::string name = variable(arguments[0]);
    const DatabaseEntry* entry = name.empty() || !g_database ? nullptr : g_database->findEntry(name);
    const std::string voiceFile = entry ? entry->getString("VoiceFile") : std::string();
    if (voiceFile.empty() || !g_resourceSystem)
        return;
    ResourceHandle voice;
    g_resourceSystem->request(voiceFile, voice);
    // A request can leave the handle unset, and such a voice is not played. The owner and VoiceKey
    // are the pair the stop above uses, so the next call finds this sound.
    if (worldsSoundOn() && voice.isSet())
        g_soundServices->playOwnedSound(voice, owner, GameClient::VoiceKey, false, WorldPosition3D());
}

void stopStoryVoice(const CommandArguments&)
{
    if (worldsSoundOn())
        g_soundServices->stopOwnedSound(GameClient::VoiceKey, -1);
}

void startNewWorld(const CommandArguments&)
{
    std::string world = variable("WorldName");
    if (world.empty())
        world = "World";
    // An empty world name has been replaced by now, so the line ends with a name. Starting level
    // 1, both difficulties Normal, 5 covenants, monster level 1 and no name give "NewWorld 1
    // Normal Normal 5 1 World".
    const std::string line = formatString("NewWorld %d %s %s %d %d %s", variableInt("CovenantStartingLevel"),
                                          variable("CovenantDifficultyLevel").c_str(),
                                          variable("WorldDifficultyLevel").c_str(), variableInt("NumCovenants"),
                                          variableInt("MonsterStartingLevel"), world.c_str());
    // The started mark, the loading screen, the cursor and the silence are all set before the
    // request is queued for the server.
    if (g_gameClient)
        g_gameClient->levelStarted = false;
    if (g_rendererServices)
    {
        g_rendererServices->drawLoadingScreen();
        g_rendererServices->setCursor(WaitCursor);
    }
    if (g_soundServices)
        g_soundServices->stopAllChannels();
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(line);
}

// Only marks are set here; GameClient::reset clears both before the next game.
void adventureWon(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    g_gameClient->gameWon = true;
    g_gameClient->endScreenHold = true;
}

void adventureLost(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    g_gameClient->gameLost = true;
    g_gameClient->endScreenHold = true;
}

// Writes one of the two tokens that listPersistentWorlds uses as row values, so the two functions
// must keep the same spelling.
void choosePersistentWorldDefault(const CommandArguments&)
{
    setVariable("PersistentWorldName", variable("LastPersistentWorldName").empty() ? "$$NewPersistentWorld$$"
                                                                                    : "$$LastPersistentWorld$$");
}

void chooseWorldDifficultyLevelDefault(const CommandArguments&)
{
    const int32_t level = variableInt("MonsterStartingLevel");
    // The highest threshold is tested first, so each level gets one name: 24 is Normal, 25
    // Champion, 60 fails 75 but passes 50 and is Elite, 75 is Legendary. A missing variable reads
    // as 0 and gives Normal.
    setVariable("WorldDifficultyLevel", level >= 75   ? "Legendary"
                                        : level >= 50 ? "Elite"
                                        : level >= 25 ? "Champion"
                                                      : "Normal");
}

// Adds quests and ships into one number: two open ancient quests and one ancient covenant with a
// shipCount of 3 give 5.
int32_t countAncientCovenants()
{
    if (!g_gameClient)
        return 0;
    int32_t count = countOpenLevelQuests([](const QuestDefinition& definition) { return definition.ancient; });
    for (int32_t i = 0; i < g_gameClient->getCovenantCount(); ++i)
    {
        // The table hands out base pointers, and the cast gives null for an empty place too, so
        // one test covers both cases.
        const auto* covenant = dynamic_cast<const CovenantClient*>(g_gameClient->getCovenantClient(i));
        if (covenant && !covenant->eliminated && covenant->isAncient())
            count += covenant->shipCount;
    }
    return count;
}

// Counts quests, not monsters: each open level quest whose definition has followPlayer adds one.
// Without a client game the helper gives 0.
int32_t countBountyHunters()
{
    return countOpenLevelQuests([](const QuestDefinition& definition) { return definition.followPlayer; });
}
}
