// The front end's user profiles: the users list, the new-name check, deleting a profile or the
// user's saved adventure, the current profile at start-up and at shutdown, and the client game's
// calls into the current profile (kills and deaths, a won adventure, a bought skill rank).
#include "client/game/FrontEnd.h"
#include "client/game/FrontEndVariables.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/MonsterArchetype.h"
#include "net/ClientSystem.h"
#include "world/World.h"

#include <memory>

namespace FrontEnd
{
void loadCurrentProfile()
{
    if (!g_gameClient || g_gameClient->profile)
        return;
    const std::string path = UserProfile::fileName(variable("UserName"));
    if (path.empty() || !g_fileSystem ||
        !(g_fileSystem->fileExists(DirUser, path) || g_fileSystem->fileExists(DirUser, path + ".bak")))
        return;
    auto profile = std::make_unique<UserProfile>();
    if (profile->load(""))
        g_gameClient->profile = std::move(profile);
}

// What makes a profile current is the start-up alone, so these two run and change nothing.
void newUser(const CommandArguments&) {}
void loadUser(const CommandArguments&) {}

void deleteUser(const CommandArguments&)
{
    const std::string user = variable("UserName");
    const std::string path = UserProfile::fileName(user);
    if (!path.empty() && g_fileSystem)
        g_fileSystem->deleteFile(path);
    if (g_gameClient && g_gameClient->profile && equalsNoCase(g_gameClient->profile->userName, user))
    {
        g_gameClient->profile.reset();
        setVariable("UserName", "");
    }
}

void deleteUserSaveAdventure(const CommandArguments&)
{
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    if (!profile || profile->userName.empty() || !g_fileSystem)
        return;
    for (const char* extension : {"map", "chr", "wld"})
    {
        const std::string path = FileSystem::buildSafeFileName("chars", profile->userName, extension);
        if (path != std::string("chars/.") + extension)
            g_fileSystem->deleteFile(path);
    }
}

void listUsers(List& list)
{
    if (!g_fileSystem)
        return;
    std::vector<std::string> files;
    g_fileSystem->listFiles("chars", "usr", files, DirUser, false, false, false, false);
    for (const std::string& file : files)
    {
        const std::string baseName = stripExtension(file);
        UserProfile profile;
        profile.load(baseName);
        InfoRow row;
        row.text = profile.userName;
        row.value = baseName;
        list.push_back(std::move(row));
    }
}

bool verifyUserName()
{
    const std::string typed = variable("NewUserName");
    if (typed.empty())
    {
        setLastError("$$ErrorUserNameEmpty$$");
        return false;
    }
    std::string bare = typed;
    replaceChar(bare, '\\', '/');
    bare = stripExtension(stripDirectory(bare));
    const std::string path = UserProfile::fileName(bare);
    // A name made only of characters a file name cannot hold would have no file.
    if (path.empty())
    {
        setLastError("$$ErrorUserNameEmpty$$");
        return false;
    }
    if (g_fileSystem && g_fileSystem->fileExists(DirUser, path))
    {
        setLastError("$$ErrorUserNameUsed$$");
        return false;
    }
    return true;
}
}

void GameClient::countProfileKill(int32_t databaseIndex, bool death)
{
    if (!profile)
        return;
    const DatabaseEntry* archetype = monsterArchetypeEntry(databaseIndex);
    const int32_t id = archetype ? archetype->id() : databaseIndex;
    if (death)
        profile->countDeath(id);
    else
        profile->countKill(id);
}

void GameClient::recordWonAdventure()
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const DatabaseEntry* world = g_world ? g_world->getDefinition() : nullptr;
    if (profile && player && world)
        profile->recordAdventureWon(world->name(), *player);
}

void GameClient::raisePreviewSkill(int32_t tree, int32_t place)
{
    if (profile)
        profile->buySkillRank(tree, place);
}
