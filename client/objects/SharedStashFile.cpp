/*
 * Keeps a run of the player's inventory groups, from the stash container to the last bag, in one
 * versioned file. load raises sharedStashLoaded and save refuses to write until it is up, so a
 * load has to be tried first. write and read walk the groups in the same order and must change
 * together.
 */
#include "client/objects/SharedStashFile.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"

#include <string>
#include <string_view>

namespace
{
bool stashInUse()
{
    return g_gameSettings && g_gameSettings->useSharedStash;
}
}

void SharedStashFile::write(BitStream& stream, const InventoryBase& inventory)
{
    stream.writeInt(32, Version);
    for (int32_t group = SharedStashGroup::Container; group <= SharedStashGroup::LastBag; ++group)
        inventory.writeGroup(stream, group, true);
}

bool SharedStashFile::read(BitStream& stream, InventoryBase& inventory)
{
    const int32_t version = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    // A file from a newer version goes to fatalBadSaveGame; an older one is read with its own
    // number passed to each group.
    if (version > Version)
        fatalBadSaveGame(Path);
    for (int32_t group = SharedStashGroup::Container; group <= SharedStashGroup::LastBag; ++group)
        if (!inventory.readGroup(stream, group, true, true, version))
        {
            // Groups read before the bad one stay in the inventory.
            stream.markFailed();
            return false;
        }
    return !stream.hasFailed();
}

bool SharedStashFile::save(const PlayerClient& player)
{
    if (!stashInUse() || !g_gameClient || !g_gameClient->sharedStashLoaded || !player.getEntityMirror() ||
        player.fake || !player.inventory || !g_fileSystem)
        return false;
    BitStream stream;
    write(stream, *player.inventory);
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    return g_fileSystem->saveFileSafely(Path, bytes);
}

bool SharedStashFile::load(PlayerClient& player)
{
    if (!stashInUse() || !g_gameClient)
        return false;
    // Raised before the file is tried, so a player who has no stash file yet can still save the
    // first one.
    g_gameClient->sharedStashLoaded = true;
    std::string bytes;
    bool fromBackup = false;
    if (!player.inventory || !g_fileSystem || !g_fileSystem->readWholeFileOrBackup(Path, bytes, fromBackup))
        return false;
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    if (!read(stream, *player.inventory))
    {
        logPrint(LogWarning, "%s is damaged; the shared stash keeps what it read\n", Path);
        return false;
    }
    return true;
}
