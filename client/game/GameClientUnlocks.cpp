// The client game's unlocks: the list built from the database, the slices evaluated each frame
// (all of them when a game is won), the achievement texts of the menus and the unlock commands.
// Main thread only.
#include "client/game/GameClient.h"

#include "client/game/UnlockCommands.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/StringUtil.h"
#include "net/ClientSystem.h"

#include <algorithm>

namespace
{
// Frames spread the cost of the conditions: at most this many unlocks are evaluated per frame.
constexpr int32_t UnlocksPerSlice = 6;
}

void GameClient::createUnlocks()
{
    unlocks.clear();
    nextUnlock = 0;
    if (!g_database)
        return;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Unlock); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        if (entry->baseOnly())
            continue;
        auto unlock = std::make_unique<UnlockClient>();
        unlock->setEntry(entry);
        unlocks.push_back(std::move(unlock));
    }
}

void GameClient::checkUnlocks(bool all)
{
    const int32_t count = static_cast<int32_t>(unlocks.size());
    if (count == 0)
        return;
    if (nextUnlock < 0 || nextUnlock >= count)
        nextUnlock = 0;
    const int32_t first = all ? 0 : nextUnlock;
    const int32_t last = all ? count - 1 : std::min(first + UnlocksPerSlice - 1, count - 1);
    for (int32_t i = first; i <= last; ++i)
    {
        const UnlockClient& unlock = *unlocks[static_cast<size_t>(i)];
        if (unlock.isEarned())
            unlock.grant();
    }
    nextUnlock = last + 1 > count - 1 ? 0 : last + 1;
}

const UnlockClient* GameClient::findUnlock(const std::string& name) const
{
    for (const auto& unlock : unlocks)
        if (equalsNoCase(unlock->unlockName, name))
            return unlock.get();
    return nullptr;
}

bool GameClient::getUnlockText(const std::string& name, bool shortForm, std::string& out) const
{
    const UnlockClient* unlock = findUnlock(name);
    if (!unlock)
        return false;
    out += unlock->getAchievementText(shortForm);
    return true;
}

namespace UnlockCommands
{
void unlock(const CommandArguments& arguments)
{
    if (!g_gameClient || arguments.empty())
        return;
    const std::string& name = arguments[0];
    if (UserProfile* profile = g_gameClient->getProfile())
    {
        profile->addUnlock(name);
        return;
    }
    // Without a profile the server's unlock fills the player's bestiary.
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const DatabaseEntry* entry = g_database ? g_database->findEntry(name) : nullptr;
    if (player && entry && player->findKillRecord(entry->id()) == -1 && player->findKilledByRecord(entry->id()) == -1)
        player->bestiaryKills.emplace_back(entry->id(), 0);
}

void cheatLock(const CommandArguments& arguments)
{
    if (!arguments.empty() && g_gameClient && g_gameClient->getProfile())
        g_gameClient->getProfile()->removeUnlock(arguments[0]);
}

void checkUnlocks(const CommandArguments&)
{
    if (g_gameClient)
        g_gameClient->checkUnlocks(true);
}
}
