// The client game's part of the shared stash: the local player's stash file.
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "client/objects/SharedStashFile.h"
#include "net/ClientSystem.h"

bool GameClient::saveSharedStash()
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return player && SharedStashFile::save(*player);
}

bool GameClient::loadSharedStash()
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return player && SharedStashFile::load(*player);
}
