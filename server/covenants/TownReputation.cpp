/*
 * Changes what the town's NPCs think of an entity by editing the reputation records they keep, and
 * weds two NPCs through their records about each other. The town-wide functions share one walk
 * over the Game's NPC slots and change nothing while there is no Game.
 */
#include "server/covenants/TownReputation.h"

#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include <utility>

namespace
{
// The town NPC of every slot that holds one, in slot order.
template <class Visit>
void forEachTownNpc(Visit visit)
{
    if (!g_game)
        return;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (Actor* npc = g_game->getTownNpc(slot))
            visit(*npc);
}

// An NPC without a monster type or archetype may marry; just an archetype's noRelationships
// forbids it.
bool mayHaveRelationships(const Actor& npc)
{
    const MonsterArchetype* archetype = npc.monsterType ? npc.monsterType->getArchetype() : nullptr;
    return !archetype || !archetype->noRelationships;
}
}

void changeTownReputationOf(Entity* subject, float amount)
{
    if (!subject)
        return;
    forEachTownNpc([&](Actor& npc) {
        if (&npc != subject)
            npc.changeReputationWith(subject, amount);
    });
}

void setTownRecordState(Entity* subject, int32_t state)
{
    if (!subject)
        return;
    forEachTownNpc([&](Actor& npc) {
        // Setting Dead also ends a marriage to the subject, since getSpouse and isMarried skip
        // Dead records.
        if (ReputationRecord* record = npc.findReputationRecord(subject, false))
            record->status = state;
    });
}

void spreadReputation(Entity* subject, Entity* victim, float amount, float range)
{
    if (!subject || !victim || amount == 0.0f)
        return;
    const float neutral = g_gameSettings ? g_gameSettings->defaultNpcReputation : 0.0f;
    forEachTownNpc([&](Actor& npc) {
        if (&npc == subject || &npc == victim)
            return;
        if (range > 0.0f && Entity::distanceTo(&npc, subject, false) > range)
            return;
        // With a neutral value of 50 and an amount of -10, an NPC that regards the victim at 80
        // changes by -3, and one at 20 by +3. At exactly 50 the product is 0, which
        // changeReputationWith ignores, so no record is made.
        npc.changeReputationWith(subject, amount * (npc.getReputationWith(victim) - neutral) * 0.01f);
    });
}

bool marryNpcs(Actor* first, Actor* second, bool randomize)
{
    if (!first || !second || first == second || first->isMarried() || second->isMarried() ||
        !mayHaveRelationships(*first) || !mayHaveRelationships(*second))
        return false;
    for (auto [holder, spouse] : {std::pair{first, second}, std::pair{second, first}})
    {
        ReputationRecord* record = holder->findReputationRecord(spouse, true);
        record->relationship = ReputationRecord::Married;
        // Drawn once for each holder, so the two values can differ.
        if (randomize && g_gameSettings)
            record->value = g_gameSettings->rollSpouseReputation();
    }
    return true;
}
