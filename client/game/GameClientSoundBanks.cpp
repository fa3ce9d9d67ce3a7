// The levels' sound banks on the client: one bank per level, asked for when the World makes the
// level available and let go when it goes; the bank of the local player's level runs its random
// sounds every step and switches the looping base sound when the player enters a level with
// another one. A bank still loading is tried again the next step, so entering a level never
// stalls the frame. Main thread only.
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "core/ResourceSystem.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "tools/EditorServices.h"
#include "world/World.h"

void GameClient::registerLevelCallbacks()
{
    if (!g_world)
        return;
    // Through g_gameClient, not a captured object: the World outlives any one client game.
    g_world->addLevelCallbacks(
        [](int32_t level) {
            if (g_gameClient)
                g_gameClient->requestLevelResource(level);
        },
        [](int32_t level) {
            if (g_gameClient)
                g_gameClient->releaseLevelResource(level);
        },
        false);
}

void GameClient::requestLevelResource(int32_t level)
{
    if (!g_world || level < 0 || level >= g_world->getLevelCount())
        return;
    const std::string name = g_world->getLevelSoundFileName(level);
    if (name.empty())
        return;
    if (static_cast<size_t>(level) >= levelResourceHandles.size())
        levelResourceHandles.resize(static_cast<size_t>(std::max(level + 1, g_world->getLevelCount())));
    if (g_resourceSystem)
        g_resourceSystem->request(name, levelResourceHandles[static_cast<size_t>(level)]);
}

void GameClient::releaseLevelResource(int32_t level)
{
    if (level < 0 || static_cast<size_t>(level) >= levelResourceHandles.size())
        return;
    // Without the resource manager there is nothing left to release into.
    ResourceHandle& handle = levelResourceHandles[static_cast<size_t>(level)];
    if (g_resourceSystem)
        handle.release();
    else
        handle.detach();
}

void GameClient::updateLevelSoundBank(float seconds)
{
    if (!g_clientSystem || !g_clientSystem->isInGame())
        return;
    if (g_levelEditorServices && g_levelEditorServices->isActive())
        return;
    const PlayerClient* player = g_clientSystem->localPlayer;
    if (!player || player->entityNumber == -1)
        return;
    const int32_t level = player->position.zone;
    if (level < 0 || static_cast<size_t>(level) >= levelResourceHandles.size())
        return;
    const ResourceHandle& bank = levelResourceHandles[static_cast<size_t>(level)];
    if (!bank.isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(bank.index()) || !g_soundServices)
        return;
    std::string baseName;
    if (!g_soundServices->getLevelSoundBankBase(bank, baseName))
        return;
    g_soundServices->updateLevelSoundBank(bank, seconds);
    if (baseName == currentBaseSoundName)
        return;
    g_soundServices->stopLevelSoundBankBase();
    g_soundServices->startLevelSoundBankBase(bank);
    currentBaseSoundName = baseName;
}
