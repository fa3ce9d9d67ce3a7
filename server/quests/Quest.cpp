#include "server/quests/Quest.h"

#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"

#include <algorithm>

GameBase* Quest::getGame() const
{
    return g_game;
}

Entity* Quest::getPrimaryEntity() const
{
    return primaryEntity.getAs<Entity>();
}

void Quest::searchForEnemy(Player* player) const
{
    const Entity* enemy = getPrimaryEntity();
    if (!player || !enemy || !definition || !g_game || !g_randomSystem)
        return;
    const Vector2 direction = g_randomSystem->randomUnitVector2();
    const float distance = g_randomSystem->randomFloat(std::max(definition->maxSearchEstimateDistance, 0.0f));
    const float x = enemy->position.x + direction.x * distance;
    const float y = enemy->position.y + direction.y * distance;
    g_game->sendToClientOf(player, formatString("enemySearch %d %d %.1f %.1f", questId, enemy->position.zone, x, y));
}

Entity* Quest::getSecondaryEntity() const
{
    return secondaryEntity.getAs<Entity>();
}

Entity* Quest::getChest() const
{
    return chest.getAs<Entity>();
}

int32_t Quest::getTownNpcCount() const
{
    return g_game ? g_game->getTownNpcCount() : 0;
}

void Quest::getTownNpcName(std::string& text, int32_t index) const
{
    const Actor* npc = g_game ? g_game->getTownNpc(index) : nullptr;
    text = npc ? npc->name : std::string();
}

int32_t Quest::getTownNpcType(int32_t index) const
{
    return g_game ? g_game->getTownNpcSlotType(index) : 0;
}

bool Quest::isFromCovenant(const Covenant* covenant) const
{
    return covenant && covenantIndex == covenant->covenantIndex;
}
