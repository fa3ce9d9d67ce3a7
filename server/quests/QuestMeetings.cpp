// A Meeting the players walked away from: each of the two leaders still alive goes to war against
// the barbarians on its own and is spotted alone somewhere in its level, and the meeting fails as
// the enemy's objective.
#include "server/quests/Quest.h"

#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "world/WorldServices.h"

namespace
{
bool meetingsIsAlive(const Entity* entity)
{
    return entity && entity->getMaxHealth() > 0 && entity->getHealth() > 0;
}
}

void Quest::sendOffAlone(Entity* monster)
{
    Game* g = game();
    if (!g || !monster)
        return;
    g->createUniqueMonsterSpottedQuest(monster);
    if (g_worldServices)
        monster->warp(g_worldServices->randomPositionInLevel(monster->position.zone), 1);
}

void Quest::breakOffMeeting()
{
    Game* g = game();
    if (!g)
        return;
    Entity* second = secondaryEntity.getAs<Entity>();
    Entity* third = thirdEntity.getAs<Entity>();
    // The war follows this quest's first target record: the other leader's record is blanked
    // while the war is made, and each record is what it was afterwards.
    const auto startWarOf = [&](bool thirdLeader) {
        const MonsterType* first = !targets.empty() ? targets[0].monsterType : nullptr;
        const MonsterType* other = targets.size() > 1 ? targets[1].monsterType : nullptr;
        if (thirdLeader && !targets.empty())
            targets[0].monsterType = other;
        if (targets.size() > 1)
            targets[1].monsterType = nullptr;
        g->startQuestOfType(QuestType::WarAgainstBarbarians, this, nullptr);
        if (!targets.empty())
            targets[0].monsterType = first;
        if (targets.size() > 1)
            targets[1].monsterType = other;
    };
    if (meetingsIsAlive(second))
        startWarOf(false);
    if (meetingsIsAlive(third))
        startWarOf(true);
    for (SafePointer* leader : {&secondaryEntity, &thirdEntity})
    {
        Entity* entity = leader->getAs<Entity>();
        if (!meetingsIsAlive(entity))
            continue;
        sendOffAlone(entity);
        leader->assign(nullptr);
    }
    voidQuest(false, EnemyObjective);
}
