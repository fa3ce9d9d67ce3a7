// Outside events that end or advance a quest from afar: its NPC dies or leaves, a player holding
// it dies, its item breaks or leaves the player, a station it should have stopped is finished, a
// member of the covenant it is aimed at is killed; and what the Game's searches and the planet
// knowledge rules ask of it. Each hook may delete the quest.
#include "server/quests/Quest.h"

#include "core/DatabaseEntry.h"
#include "definitions/QuestDefinition.h"
#include "model/ItemBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"

namespace
{
bool outsideHooksIsOpenQuest(const Quest& quest)
{
    // Callers test this first in their conditions, since it is what makes the later reads of
    // definition valid.
    return !quest.isLinkedCopy && quest.definition && !quest.failed && !quest.completed;
}

// The item is of the quest's DefaultItem (or derives from it) and the holder holds the quest.
bool isHeldQuestItem(const Quest& quest, const ItemBase* item, const Entity* holder)
{
    // The cast also rejects a null holder. A missing item, entry or default item likewise gives
    // false, so callers may pass null for either argument.
    const auto* player = dynamic_cast<const Player*>(holder);
    const DatabaseEntry* entry = item ? item->getEntry() : nullptr;
    const DatabaseEntry* wanted = quest.definition ? quest.definition->defaultItem : nullptr;
    return player && entry && wanted && (entry == wanted || entry->inheritsFrom(wanted)) &&
           player->findQuestSlot(quest.questId) >= 0;
}
}

// Concerns quests that took their NPC or planet at random and can therefore take another, and
// evidence quests that involve the NPC on either side. Other quests ignore the loss.
void Quest::onNpcGone(Entity* npc, int32_t reason)
{
    if (!npc || !definition || wasSolved)
        return;
    const bool picked = (definition->pickRandomNpc || definition->pickRandomCovenantPlanet) && getPrimaryEntity() == npc;
    const bool evidence =
        questType == QuestType::Evidence && (getPrimaryEntity() == npc || getSecondaryEntity() == npc);
    if (!picked && !evidence)
        return;
    // A transfer is tried first, and if it succeeds the quest goes on with its new planet. Voiding
    // before this call could delete the quest that was to be moved.
    if (transferToAnotherPlanet(npc))
        return;
    voidQuest(false, reason);
}

// Unlike onNpcGone, this makes no attempt at a transfer and covers any open quest with the NPC as
// its primary or secondary entity.
void Quest::onNpcLeaving(Entity* npc, int32_t reason)
{
    if (!npc || !outsideHooksIsOpenQuest(*this) || (getPrimaryEntity() != npc && getSecondaryEntity() != npc))
        return;
    voidQuest(false, reason);
}

void Quest::failIfHeldOnPlayerDeath()
{
    Game* g = game();
    // A completed quest that has not failed survives the death, and so does one that the game
    // reports as not held.
    if (!g || (completed && !failed) || !g->isQuestHeld(questId))
        return;
    voidQuest(false, PlayerKilled);
}

void Quest::failIfItemBreaks(const ItemBase* item, const Entity* owner)
{
    // The open test stands first because the next term reads definition. The reason -1 keeps the
    // one that fail leaves.
    if (outsideHooksIsOpenQuest(*this) && definition->failIfItemBreaks && isHeldQuestItem(*this, item, owner))
        voidQuest(false, -1);
}

void Quest::failIfItemMoves(const ItemBase* item, const Player* player)
{
    if (outsideHooksIsOpenQuest(*this) && definition->failIfItemMoves && isHeldQuestItem(*this, item, player))
        voidQuest(false, -1);
}

void Quest::onStationCompleted(const Entity* station)
{
    const auto* starbase = dynamic_cast<const Actor*>(station);
    if (!starbase || !outsideHooksIsOpenQuest(*this) || questType != QuestType::DestroyPlanet || !definition->starbase ||
        !definition->starbaseBuilding || !starbase->isStarbase())
        return;
    // The station's leader is the planet it belongs to. It must be the very planet the quest
    // names, so stations finished elsewhere have no effect.
    const Entity* planet = starbase->getLeader();
    // The player was to stop the station before it was finished, hence a failure for lack of time.
    if (planet && planet == getSecondaryEntity())
        voidQuest(false, TimeRanOut);
}

void Quest::onCovenantMemberKilled(const Entity* victim)
{
    Game* g = game();
    if (!g || !victim || !outsideHooksIsOpenQuest(*this) || questType != QuestType::KillCovenantMember)
        return;
    const Covenant* covenant = victim->getCovenant();
    const auto* actor = dynamic_cast<const Actor*>(victim);
    // The kind of victim must equal the kind the definition asks for, in both directions. With
    // starbase set, an ordinary member does not count; with it clear, a starbase does not. A
    // victim that is not an Actor counts as ordinary.
    const bool starbase = actor && actor->isStarbase();
    if (!covenant || victim->isPlanet() || starbase != definition->starbase)
        return;
    // The target covenant is read from the secondary entity at the time of the kill, so without
    // that entity no kill counts.
    const Entity* secondary = getSecondaryEntity();
    if (!secondary || secondary->getCovenant() != covenant)
        return;
    // This hook records progress and sends it, but does not complete the quest itself.
    addProgress(1);
    g->syncPlayerQuestProgress(questId);
}

// The level is zeroed first, so a null result comes with level 0. Otherwise the caller gets the
// wanted item together with the quest's level.
const DatabaseEntry* Quest::getNeededItemSearch(int32_t& levelOut) const
{
    levelOut = 0;
    if (!outsideHooksIsOpenQuest(*this) || questType != QuestType::NeededItem || !definition->defaultItem)
        return nullptr;
    levelOut = level;
    return definition->defaultItem;
}

// Returns true when the giver has no more use for the knowledge. With settingUp false, a true
// result means that the quest may already be deleted.
bool Quest::checkPlanetKnowledgeObsolete(bool settingUp)
{
    const Entity* primary = getPrimaryEntity();
    Covenant* covenant = primary ? primary->getCovenant() : nullptr;
    const Entity* planet = getSecondaryEntity();
    // The quest stays worthwhile if the planet is unpopulated and the giver's covenant rates it
    // above zero. A missing covenant or planet, or a secondary entity that is no planet, falls
    // through to the obsolete case.
    if (covenant && planet && planet->isPlanet())
    {
        const auto* actor = dynamic_cast<const Actor*>(planet);
        const float population = actor ? actor->getPopulationThousands() : 0.0f;
        if (population <= 0.0f && covenant->ratePlanet(planet, true, covenant->getFirstPlanet(), false) > 0.0f)
            return false;
    }
    if (!definition || definition->wantLatestData)
        return false;
    // During set-up the quest is just marked, because its creator still holds it and discards it.
    if (settingUp)
    {
        aborted = true;
        return true;
    }
    Game* g = game();
    // The id is copied while the quest is certain to exist, for use in the release.
    const int32_t id = questId;
    fail(false, 0);
    if (g)
        g->removeQuestIfUnheld(id);
    return true;
}
