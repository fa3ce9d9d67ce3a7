// What the sector map asks of the client game about levels: whether the player choosing a
// teleport destination can jump to a level and at what price, the hint that tells how a level's
// jump gate is activated, whether an allied covenant is present, and the map texture of an entity
// standing on a tile. Where the covenants stand comes from the world state's level masks; a walk
// over a mask covers the covenants 0 to 30. The covenant table's readers are not const (a treaty
// read makes its record), so the const questions reach it through a non-const view of the game.
// Main thread only.
#include "client/game/GameClient.h"

#include "client/game/ClientDealCommands.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"
#include "world/World.h"

#include <chrono>
#include <cmath>

namespace
{
// The covenants a level mask names (bit 31 never counts).
constexpr int32_t maskCovenants = 31;
// An entity colours the map at a tile point nearer than this.
constexpr float mapShaderReach = 4.0f;
// Milliseconds a gathered list of the entities with map textures serves: less than a frame.
constexpr int64_t mapShaderListLife = 5;

using ClientDealCommands::localPlayer;

int32_t playerCovenantIndex()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}
}

bool GameClient::canJumpToLevel(int32_t level) const
{
    const PlayerClient* player = localPlayer();
    if (!player || !player->hasActivatedGate(level))
        return false;
    return const_cast<GameClient*>(this)->countCovenantsAtLevel(level, false) > 0 || level == player->boundLevel;
}

int32_t GameClient::jumpPrice(int32_t level) const
{
    const PlayerClient* player = localPlayer();
    if (!player || !g_gameSettings || level < 0 || level >= static_cast<int32_t>(levelCovenantMasks.size()) ||
        level == player->boundLevel)
        return 0;
    GameClient& self = const_cast<GameClient&>(*this);
    const int32_t monsterLevel = g_world ? g_world->getLevelMonsterLevel(level) : 1;
    const int32_t present = self.countCovenantsAtLevel(level, false);
    if (present == 0)
        return static_cast<int32_t>(
            std::ceil(g_gameSettings->jumpGatePrice(monsterLevel, g_gameSettings->relationForJumpGateEmptySystem, 1)));
    const int32_t own = playerCovenantIndex();
    const uint32_t mask = static_cast<uint32_t>(levelCovenantMasks[static_cast<size_t>(level)]);
    float price = 0.0f;
    for (int32_t i = 0; i < std::min(getCovenantCount(), maskCovenants); ++i)
        if ((mask >> i & 1u) != 0)
            if (CovenantBase* covenant = self.getCovenantClient(i))
                price += g_gameSettings->jumpGatePrice(monsterLevel, covenant->getRelation(own), present);
    return static_cast<int32_t>(std::ceil(price));
}

void GameClient::appendJumpGateActivationHint(int32_t level, std::string& text) const
{
    const PlayerClient* player = localPlayer();
    if (!player || player->hasActivatedGate(level) || level < 0 ||
        level >= static_cast<int32_t>(levelCovenantMasks.size()))
        return;
    GameClient& self = const_cast<GameClient&>(*this);
    const int32_t own = playerCovenantIndex();
    const uint32_t mask = static_cast<uint32_t>(levelCovenantMasks[static_cast<size_t>(level)]);
    bool first = true;
    for (int32_t i = 0; i < maskCovenants; ++i)
    {
        const CovenantBase* covenant = (mask >> i & 1u) != 0 ? self.getCovenantClient(i) : nullptr;
        if (!covenant || !covenant->knowsCovenant(own))
            continue;
        std::string name;
        self.getCovenantName(name, i);
        text += first ? "\n\n" : "\n";
        text += makeLocKey("JumpGateActivationHint", "%s", name.c_str());
        first = false;
    }
}

bool GameClient::hasAlliedPresence(int32_t level) const
{
    if (level < 0 || level >= static_cast<int32_t>(levelCovenantMasks.size()))
        return false;
    GameClient& self = const_cast<GameClient&>(*this);
    const int32_t own = playerCovenantIndex();
    const uint32_t mask = static_cast<uint32_t>(levelCovenantMasks[static_cast<size_t>(level)]);
    for (int32_t i = 0; i < std::min(getCovenantCount(), maskCovenants); ++i)
    {
        CovenantBase* covenant = (mask >> i & 1u) != 0 && i != own ? self.getCovenantClient(i) : nullptr;
        if (!covenant)
            continue;
        const int32_t treaty = covenant->getTreaty(own);
        if (treaty == CovenantTreaty::MutualProtectionPact || treaty == CovenantTreaty::Alliance)
            return true;
    }
    return false;
}

ResourceHandle GameClient::getEntityMapTextureAt(int32_t level, int32_t column, int32_t row) const
{
    if (!g_gameSettings)
        return {};
    // The entities that may colour the map change between frames: the questions of one burst
    // (a level's image filled, an exploration step) share one scan of the table.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (mapShaderStamp == -1 || now - mapShaderStamp > mapShaderListLife)
    {
        mapShaderEntities.clear();
        for (int32_t number = 0; number < mirroredEntityCount; ++number)
        {
            const EntityClient* entity = getEntityClient(number);
            if (entity && entity->mapShader.isSet() &&
                ((entity->solid && entity->useMapShaderWhenSolid) || entity->alwaysUseMapShader))
                mapShaderEntities.push_back(number);
        }
        mapShaderStamp = now;
    }
    const float tile = g_gameSettings->tileWidth;
    const WorldPosition point{level, static_cast<float>(column) * tile + g_gameSettings->gridSize,
                              static_cast<float>(row) * tile + g_gameSettings->gridSize, true};
    for (const int32_t number : mapShaderEntities)
    {
        const EntityClient* entity = getEntityClient(number);
        if (!entity || WorldPosition::difference(point, entity->position).length() >= mapShaderReach)
            continue;
        if (entity->useDefaultMapShader)
            return g_world ? g_world->getLevelMapShader(entity->position.zone) : ResourceHandle();
        return entity->mapShader;
    }
    return {};
}
