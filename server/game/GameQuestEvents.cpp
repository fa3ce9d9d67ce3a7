// The Game's side of the quests' NPC events: each event is offered to the master quests in list
// order (a quest may remove itself or others while it handles one), and a quest's NPC that
// leaves the world takes the other quests about it down with it.
#include "server/game/Game.h"

#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <utility>

bool Game::onPlayerDeliver(Player* player, Entity* recipient)
{
    if (!player || !recipient || recipient->isBeingRemoved())
        return false;
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; quest && quest->deliverPackage(player, recipient))
            return true;
    return false;
}

bool Game::onPlayerDeliverColonists(Player* player, Entity* planet)
{
    if (!player || !planet || planet->isBeingRemoved())
        return false;
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; quest && quest->deliverColonists(player, planet))
            return true;
    return false;
}

void Game::onSpecialMonsterAttacked(Entity* victim, Entity* attacker)
{
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onSpecialMonsterAttacked(victim, attacker);
}

void Game::onQuestNpcLeaving(Entity* entity, Quest* leaving)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!entity || (actor && actor->isNpc()))
        return;
    // The leaving quest is passed by while the others fail: failing may start or remove quests.
    const bool wasBusy = leaving ? std::exchange(leaving->busy, true) : false;
    for (size_t i = 0; i < quests.size(); ++i)
    {
        if (Quest* quest = quests[i]; quest && !quest->busy)
            quest->onNpcLeaving(entity, Quest::NoFailReason);
    }
    if (leaving)
        leaving->busy = wasBusy;
}

void Game::onPlayerWarped(Player* player, const WorldPosition& from, const WorldPosition& to)
{
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; quest && quest->level != -1 && quest->definition)
            quest->onPlayerWarped(player, from, to);
}

void Game::bringEscortsThroughGate(Player* player, const WorldPosition& before, const WorldPosition& destination)
{
    onPlayerWarped(player, before, destination);
}

void Game::onTriggerUsed(Entity* user, Entity* object)
{
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; quest && quest->level != -1 && quest->definition)
            quest->onTriggerUsed(user, object);
}

int32_t Game::getHighestCovenantStat(int32_t stat) const
{
    // Only the living covenants count, so a destroyed leader's old figure sets no base.
    int32_t highest = 0;
    bool any = false;
    for (const Covenant* covenant : covenants)
        if (covenant && !covenant->eliminated)
        {
            const int32_t value = stat == CovenantStat::AbsoluteInfluence ? covenant->getInfluence() : covenant->stats.get(stat);
            highest = any ? std::max(highest, value) : value;
            any = true;
        }
    return highest;
}
