// What players do to a quest's NPCs, and what the world does around a quest: freeing a captive,
// handing over a package, bringing colonists, taking an NPC along, attacking a meeting's monster
// and a trap of a trap quest disappearing. Also the leave-taking of a quest's NPCs once the quest
// is over. Each operation tests its arguments and the quest's state first and changes nothing
// when they do not fit.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "model/InventoryBase.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Seconds over which a quest NPC that leaves the world fades out.
constexpr float LeaveFadeSeconds = 5.0f;
// The treaty a new race and its parent covenant hold.
constexpr int32_t AllianceTreaty = CovenantTreaty::Alliance;

bool isOpenQuest(const Quest& quest)
{
    return !quest.failed && !quest.completed;
}

bool holds(const Player* player, const Quest& quest)
{
    return player && player->findQuestSlot(quest.questId) != -1;
}

void tellPlayer(Player* player, const std::string& token)
{
    if (g_game && player)
        g_game->sendMessageTo(makeLocKey(token), MessageType::Refusal, player, 1);
}
}

// ---------------------------------------------------------------------------------------------
// Rescue

void Quest::rescue(Actor* npc, Player* player, bool forced)
{
    Game* g = game();
    if (!g || !definition || !isRescueTarget(npc))
        return;
    const QuestDefinition& d = *definition;
    if (!forced)
    {
        if (g->countVisibleEnemies(npc, d.safeRange))
        {
            tellPlayer(player, "QuestRescueNotSafe");
            return;
        }
        // The kidnapper keeps its captive while it stands close, seen or not.
        if (questType == QuestType::Kidnapping && monsterType)
        {
            const auto* kidnapper = dynamic_cast<const Actor*>(g->findEntityByDefinition(monsterType->getEntry(), -1));
            if (kidnapper && EntityBase::distanceTo(kidnapper, npc, false) < d.safeRange)
            {
                tellPlayer(player, "QuestRescueNotSafe");
                return;
            }
        }
    }
    // The quest may be gone once it is completed: take what is needed first.
    const int32_t type = questType;
    const int32_t id = questId;
    const int32_t slot = townNpcIndex;
    const std::string name0 = getGeneratedName(0);
    const Entity* primary = getPrimaryEntity();
    const Covenant* primaryCovenant = primary ? primary->getCovenant() : nullptr;
    const bool addToTown = d.addNpcToTown;
    if (d.unlockClass && player)
        if (const CharacterClass* characterClass = npc->getCharacterClass())
            g->unlocks.push_back(characterClass->getEntry() ? characterClass->getEntry()->name() : std::string());
    g->completeQuest(questId);

    if (type == QuestType::Kidnapping)
    {
        if (g_worldServices)
            npc->warp(g_worldServices->getNpcPosition(slot), 0);
        npc->setHome(npc->position);
        npc->flags &= ~static_cast<uint32_t>(EntityFlags::QuestFlag2);
        npc->setSpecialMonster(false);
        npc->blind = false;
        npc->ignoresAggression = false;
        g->queueNpcReactions("RescuedMe", makeLocParams("%s", name0.c_str()), npc->getNpcType(), nullptr, nullptr);
        return;
    }
    g->queueNpcReactions("RescuedNpc", makeLocParams("%s", name0.c_str()), 0, nullptr, primaryCovenant);
    // A quest solved at once on completion is gone by now; the town then gets no new NPC.
    if (addToTown && g->getQuest(id) == this)
        addNewTownNpc(npc);
    npc->fadeRemove(LeaveFadeSeconds);
}

// ---------------------------------------------------------------------------------------------
// Deliveries and colonists

bool Quest::deliverPackage(Player* player, Entity* recipient)
{
    Game* g = game();
    if (!g || !player || !recipient || !isOpenQuest(*this) || questType != QuestType::Delivery ||
        getSecondaryEntity() != recipient || !holds(player, *this))
        return false;
    removeQuestNpcs(false);
    g->completeQuest(questId);
    return true;
}

bool Quest::deliverColonists(Player* player, Entity* planet)
{
    Game* g = game();
    if (!g || !definition || !player || !planet || !isOpenQuest(*this) || questType != QuestType::Colonize ||
        getSecondaryEntity() != planet || !holds(player, *this))
        return false;
    const Entity* primary = getPrimaryEntity();
    auto* covenant = dynamic_cast<ActorCovenant*>(primary ? primary->getCovenant() : nullptr);
    if (!covenant)
        return false;
    const QuestDefinition& d = *definition;
    g->completeQuest(questId);

    bool colonized = false;
    if (g_randomSystem && g_randomSystem->chance(d.crossRaceChance))
    {
        const CovenantDefinition* race = g->pickMissingCovenantDefinition();
        Covenant* created = race && race->getEntry()
                                ? g->spawnNewRace(planet, race->getEntry()->name(), d.subracePlayerRelationBoost, covenant)
                                : nullptr;
        if (created)
        {
            created->setRelation(covenant->covenantIndex, 100.0f);
            covenant->setRelation(created->covenantIndex, 100.0f);
            g->setCovenantRelation(created->covenantIndex, covenant->covenantIndex, AllianceTreaty, false, nullptr);
            colonized = true;
        }
        else
        {
            std::string covenantName;
            g->getCovenantName(covenantName, covenant->covenantIndex);
            const std::string text = makeLocKey("NewRaceTrick", "%s %s", g->getDisplayName(planet, false, false).c_str(),
                                                covenantName.c_str());
            // sendMessage drops the announcement itself while only chat goes out.
            g->sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);
        }
    }
    if (!colonized)
        g->colonizePlanet(planet, covenant, false);

    // The colonists are the first Equipment item of the quest's kind: its price pays for them.
    int32_t price = 0;
    Inventory& items = player->getItems();
    for (int32_t place = 0; place < items.getGroupSize(InventoryGroupIndex::Equipment); ++place)
    {
        const ItemBase* item = items.getItem(InventoryGroupIndex::Equipment, place);
        const DatabaseEntry* entry = item ? item->getEntry() : nullptr;
        if (!entry || !d.defaultItem || !(entry == d.defaultItem || entry->inheritsFrom(d.defaultItem)))
            continue;
        price = item->getPrice(true);
        items.deleteItemAt(InventoryGroupIndex::Equipment, place);
        break;
    }
    auto* target = dynamic_cast<Actor*>(planet);
    if (d.mineralsForShip && target)
    {
        // The price of its last ordinary ship.
        const int32_t shipCost = covenant->getLastShipCost(ShipMission::Guard);
        const float mult = g_gameSettings ? g_gameSettings->raceShipMineralCostMult : 1.0f;
        const double minerals = std::ceil(double(std::max(2 * price, shipCost)) * double(mult));
        const double total = double(target->getStat(CharacterStat::Minerals)) + minerals;
        target->setStat(CharacterStat::Minerals, static_cast<int32_t>(std::min(total, 2147483647.0)));
    }
    if (target)
        target->requestProtection();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Escorts, meetings and traps

void Quest::startEscort(Actor* npc, Player* player)
{
    if (!npc || !player || !isOpenQuest(*this) || questType != QuestType::Escort || getPrimaryEntity() != npc ||
        !holds(player, *this))
        return;
    npc->setLeader(player);
    Sentient::addFollower(-1, npc, player);
    npc->flags |= EntityFlags::QuestFlag;
}

void Quest::onSpecialMonsterAttacked(Entity* victim, Entity* attacker)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    if (!actor || !actor->monsterType || !dynamic_cast<Player*>(attacker) || !isOpenQuest(*this) ||
        questType != QuestType::Meeting)
        return;
    for (const QuestTarget& target : targets)
        if (target.monsterType == actor->monsterType)
        {
            meetingStarted = true;
            return;
        }
}

void Quest::onTrapRemoved(Entity* trap)
{
    Game* g = game();
    if (!g || questType != QuestType::Traps)
        return;
    if (removeQuestEntity(trap))
    {
        if (progress < requiredCount)
            ++progress;
        recheckComplete();
        g->syncPlayerQuestProgress(questId);
    }
    // Also when the trap was another's: a finished trap quest nobody holds goes at the next chance.
    if (completed && !failed)
        g->removeQuestIfUnheld(questId);
}

// ---------------------------------------------------------------------------------------------
// The quest's NPCs leave

void Quest::removeQuestNpcs(bool force)
{
    const bool leaves[3] = {definition && definition->removeNpc1, definition && definition->removeNpc2,
                            definition && definition->removeNpc3};
    SafePointer* references[3] = {&primaryEntity, &secondaryEntity, &thirdEntity};
    for (int32_t i = 0; i < 3; ++i)
    {
        Entity* entity = references[i]->getAs<Entity>();
        if (!entity || entity->isPlanet() || !(leaves[i] || (force && i == 0)))
            continue;
        // The reference goes first: nothing that hears of the leaving finds it still here.
        references[i]->assign(nullptr);
        if (Game* g = game())
            g->onQuestNpcLeaving(entity, this);
        entity->fadeRemove(LeaveFadeSeconds);
    }
}
