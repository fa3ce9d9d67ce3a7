// What the sector map asks of the client game about levels: whether the player choosing a
// teleport destination can jump to a level and at what price, the hint that tells how a level's
// jump gate is activated, whether an allied covenant is present, and the map texture of an entity
// standing on a tile. Where the covenants stand comes from the world state's level masks; a walk
// over a mask covers all 32 covenants a game may hold. The covenant table's readers are not const (a treaty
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

#include <cmath>

namespace
{
// The covenants a level mask names: one bit for each covenant a game may hold.
constexpr int32_t maskCovenants = CovenantBase::MaxCovenants;

using ClientDealCommands::localPlayer;

int32_t playerCovenantIndex()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}
}

bool GameClient::isLevelShownOnMap(int32_t level) const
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
    // The scan of the shaded entities is kept with the game: the one lookup serves the maps.
    return const_cast<GameClient*>(this)->getMapShaderAt(level, column, row);
}
