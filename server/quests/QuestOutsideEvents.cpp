// What happens outside a quest and settles it: treaties, destroyed covenants, colonised and
// learned planets, technologies, food handed over, infestations hit in the town, creatures raised
// by attackers, trigger objects, kills by quest monsters and escalation. Each hook decides for its
// quest types whether the quest completes, advances or is voided; a quest that became pointless
// fails as obsolete.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "definitions/QuestDefinition.h"
#include "model/ItemBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"

#include <utility>

namespace
{
bool outsideEventsIsOpenMaster(const Quest& quest)
{
    // A true result also guarantees a non-null definition, which onFoodGiven relies on when it
    // reads the definition without a test of its own.
    return !quest.isLinkedCopy && quest.definition && !quest.failed && !quest.completed;
}

// The pair {a, b} is the pair {x, y}.
bool isPair(int32_t a, int32_t b, int32_t x, int32_t y)
{
    // Treaties are reported in either order, so {3, 8} matches {8, 3} as well as {3, 8}.
    return (a == x && b == y) || (a == y && b == x);
}
}

// Fails the quest first, then overrides the reason, then lets the game close and release it.
// Callers must return straight afterwards without touching a member, because the quest may no
// longer exist.
void Quest::voidQuest(bool obsolete, int32_t reason, int32_t noOnFailQuests)
{
    fail(obsolete, noOnFailQuests);
    // Set after fail so that the caller's reason has the last word. A negative reason, such as the
    // -1 passed for obsolete quests, leaves failReason as fail left it.
    if (reason >= 0)
        failReason = reason;
    if (Game* g = game())
    {
        // The release may delete the quest: nothing of it is touched afterwards.
        const int32_t id = questId;
        // The id is copied and the game pointer fetched beforehand, so neither call reads this
        // object. The quest is closed for players before the game is asked whether it is still
        // held.
        g->closeQuestForPlayers(id);
        g->removeQuestIfUnheld(id);
    }
}

// The treaty is the one now in force between a and b, in no particular order. The switch just
// decides whether the goal is met, and completion happens in one place after it.
void Quest::onCovenantRelation(int32_t a, int32_t b, int32_t treaty)
{
    Game* g = game();
    if (!g || !outsideEventsIsOpenMaster(*this))
        return;
    bool done = false;
    switch (questType)
    {
    case QuestType::AllyCovenant:
    {
        // One side must be a player covenant and the other the quest's target. With
        // secondCovenantIndex 7, an alliance reported as (1, 7) or (7, 1) completes the quest if
        // covenant 1 is a player's. An index that yields no covenant leaves it open.
        const Covenant* first = g->getCovenant(a);
        const Covenant* second = g->getCovenant(b);
        done = treaty == CovenantTreaty::Alliance && first && second &&
               ((first->isPlayerCovenant() && b == secondCovenantIndex) ||
                (second->isPlayerCovenant() && a == secondCovenantIndex));
        break;
    }
    // Here both parties come from the quest itself, so no player covenant needs to be involved.
    case QuestType::StartWar:
        done = treaty == CovenantTreaty::War && isPair(a, b, covenantIndex, secondCovenantIndex);
        break;
    case QuestType::StartAlliance:
        done = treaty == CovenantTreaty::Alliance && isPair(a, b, covenantIndex, secondCovenantIndex);
        break;
    case QuestType::StopWar:
        // Any treaty outside the range from War to Ceasefire counts as the end of the war. Both
        // ends belong to the range, so a mere ceasefire leaves the quest open. Reordering the
        // treaty values would change this test.
        done = (treaty < CovenantTreaty::War || treaty > CovenantTreaty::Ceasefire) &&
               isPair(a, b, covenantIndex, secondCovenantIndex);
        break;
    default:
        break;
    }
    if (done)
        g->completeQuest(questId);
}

// The same loss can be a success or a failure: it completes quests directed against the covenant
// and voids those that needed it alive. Quest types not listed ignore it.
void Quest::onCovenantDestroyed(const Covenant* covenant)
{
    Game* g = game();
    if (!g || !covenant || !outsideEventsIsOpenMaster(*this))
        return;
    const int32_t index = covenant->covenantIndex;
    switch (questType)
    {
    case QuestType::DestroyCovenant:
    case QuestType::NotMostPowerfulCovenant:
        if (secondCovenantIndex == index)
            g->completeQuest(questId);
        return;
    // The player was to protect, ally with or raise this covenant, so its end makes the goal
    // unreachable.
    case QuestType::ProtectCovenant:
    case QuestType::AllyCovenant:
    case QuestType::MostPowerfulCovenant:
        if (secondCovenantIndex == index)
            voidQuest(false, NpcDied);
        return;
    // A treaty quest needs both parties, so losing either one voids it.
    case QuestType::StartWar:
    case QuestType::StartAlliance:
    case QuestType::StopWar:
        if (covenantIndex == index || secondCovenantIndex == index)
            voidQuest(false, NpcDied);
        return;
    default:
        return;
    }
}

void Quest::onPlanetColonized(const Entity* planet)
{
    // The last two terms amount to "completed or failed": a completed quest that has not failed
    // stops at the first, a failed one at the second. A definition that wants the latest data
    // stays useful after colonisation and is left alone.
    if (!planet || isLinkedCopy || !definition || definition->wantLatestData || (completed && !failed) || failed)
        return;
    // The planet is compared by identity with the secondary entity. The quest fails as obsolete,
    // with no reason of its own.
    if ((questType == QuestType::PlanetKnowledge || questType == QuestType::Colonize) &&
        secondaryEntity.getAs<Entity>() == planet)
        voidQuest(true, -1);
}

void Quest::onPlanetKnown(const Covenant* covenant, const Entity* planet)
{
    // Once wasSolved is set, the knowledge has done its work and later discoveries must not void
    // the quest.
    if (!covenant || !planet || !outsideEventsIsOpenMaster(*this) || questType != QuestType::PlanetKnowledge || wasSolved ||
        definition->wantLatestData || secondaryEntity.getAs<Entity>() != planet)
        return;
    // If the giver's own covenant learned of the planet, there is nothing left to tell it. If
    // another covenant did, the general rule decides whether the planet is still of interest to
    // the giver. Either branch may delete the quest, so nothing follows them.
    const Entity* primary = primaryEntity.getAs<Entity>();
    if (primary && primary->getCovenant() == covenant)
        voidQuest(true, -1);
    else
        checkPlanetKnowledgeObsolete(false);
}

void Quest::onTechnologyKnown(const Covenant* covenant, int32_t technology)
{
    if (!covenant || !outsideEventsIsOpenMaster(*this) || questType != QuestType::TechnologyKnowledge || wasSolved || !questItem ||
        questItem->id() != technology)
        return;
    // Another covenant learning the technology changes nothing, since the giver still lacks it.
    const Entity* primary = primaryEntity.getAs<Entity>();
    if (primary && primary->getCovenant() == covenant)
        voidQuest(true, -1);
}

void Quest::onTechnologyFound(const DatabaseEntry* technology)
{
    Game* g = game();
    if (!g || !technology || isLinkedCopy || failed || questType != QuestType::TechnologyKnowledge || !questItem)
        return;
    // The exact entry matches whatever its level. Otherwise the find must share the ancestor and
    // reach the level: for a quest item of level 20, a related find of level 25 matches and one of
    // level 15 does not.
    bool matches = technology == questItem;
    if (!matches && g_database)
    {
        // Built on the same child of "BaseComponent", at least at the quest item's level.
        const DatabaseEntry* base = g_database->findEntry("BaseComponent");
        matches = base && technology->sameTopAncestor(base, questItem) &&
                  technology->getInt("ItemLevel") >= questItem->getInt("ItemLevel");
    }
    if (matches)
        g->completeQuest(questId);
}

void Quest::onFoodGiven(ItemBase* item, Entity* npc, bool given)
{
    Game* g = game();
    if (!g || !item || !given || !outsideEventsIsOpenMaster(*this) || !definition->solveConditionFood)
        return;
    // The receiver must be the quest's primary entity, and any item of the food type will do.
    if (npc && npc == primaryEntity.getAs<Entity>() && item->itemType == ItemType::Food)
        g->completeQuest(questId);
}

void Quest::onInfestationHit(Entity* object, bool hit)
{
    // Hits outside zone 0 are ignored, as are calls where hit is false.
    Game* g = game();
    if (!g || !object || !hit || !outsideEventsIsOpenMaster(*this) || questType != QuestType::Infestation ||
        object->position.zone != 0)
        return;
    // Progress is added and sent to players before the completion test, so they see the last step
    // too. The quest ends if its flag is already set or if isComplete agrees.
    addProgress(1);
    g->syncPlayerQuestProgress(questId);
    if (completed || isComplete(true))
        g->completeQuest(questId);
}

void Quest::onMonsterRaised(Entity* raiser, Entity* raised)
{
    // The raiser must already be one of the quest's entities, so creatures raised by unrelated
    // monsters stay out of the attack.
    if (questType != QuestType::TownAttack || !raiser || !raised || isLinkedCopy || findQuestEntity(raiser) < 0)
        return;
    prepareQuestMonster(dynamic_cast<Actor*>(raised), true);
    // Once registered, the raised creature can pass the raiser test itself, so whatever it raises
    // joins the attack as well.
    addQuestEntity(raised);
}

void Quest::onMonsterKilledSomething(Entity* killer)
{
    if (!killer || !outsideEventsIsOpenMaster(*this))
        return;
    switch (questType)
    {
    case QuestType::Boss:
    case QuestType::UniqueMonsterSpotted:
        // Here success counts the kills made by the quest's own monster, which is the secondary
        // entity.
        if (killer == secondaryEntity.getAs<Entity>())
            ++success;
        return;
    case QuestType::KillMonsterGroup:
    {
        const auto* actor = dynamic_cast<const Actor*>(killer);
        for (const QuestTarget& target : targets)
            if (actor && actor->monsterType && actor->monsterType == target.monsterType)
            {
                // Returning at the first match keeps one kill to one point, even if two targets
                // name the same monster type.
                ++success;
                return;
            }
        return;
    }
    default:
        return;
    }
}

// Escalation works through the event timer alone: an amount of 5 shortens it by 5.0.
void Quest::escalate(int32_t amount)
{
    shortenEventTimer(static_cast<float>(amount));
}
