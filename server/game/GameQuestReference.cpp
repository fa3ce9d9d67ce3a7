// The level the events of open quests are measured against.
#include "server/game/Game.h"

#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

int32_t Game::getQuestReferenceLevel() const
{
    int32_t highest = -1;
    for (const Player* player : players)
        if (player)
            highest = std::max(highest, player->getStat(CharacterStat::Level));
    if (highest >= 0)
        return highest;
    return g_worldServices ? g_worldServices->getLowestMonsterLevel() : 1;
}
