// The events of an open master quest: on its event timer the quest rolls its definition's chances
// in a fixed order and the first event that takes effect may end or replace the quest. The order
// and the draws on stream 0 are part of the game's determinism.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/covenants/Recruit.h"
#include "server/behaviors/SpawnSystem.h"
#include "definitions/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"

#include <algorithm>
#include <string>

namespace
{
// Without a random system each roll fails. Where a caller writes the roll ahead of its other
// conditions, the call is made even if those conditions then fail, so swapping the operands would
// shift the draws that come later.
bool eventsRoll(float chance)
{
    return g_randomSystem && g_randomSystem->chance(chance);
}

// The display name of the monster type's faction; "" for none.
std::string eventsFactionNameOf(const MonsterType* type)
{
    if (!type || !g_factionSystem)
        return std::string();
    return g_factionSystem->getFactionName(g_factionSystem->findFactionIndex(type->getFactionName()));
}

bool eventsIsAlive(const Entity* entity)
{
    // Health counts only for an entity whose maximum is at least 1: 0 of 50 is dead, while 0 of 0
    // is alive. Null is not alive.
    return entity && !(entity->getMaxHealth() >= 1 && entity->getHealth() < 1);
}
}

std::string Quest::monsterText(int32_t count, bool plural, int32_t targetIndex) const
{
    std::string text;
    formatMonsterName(count, plural, text, false, false, targetIndex);
    return text;
}

std::string Quest::firstLevelText() const
{
    std::string text;
    formatLevelName(text, true, false, false);
    return text;
}

// Turns a signed per-player setting into a positive factor on the event times. With 0.5 per player
// and 3 players, p is 1.0 and the factor 2.0; with -0.5, p is -1.0 and the factor 1 / 2 = 0.5. One
// player gives 1.0 before the game's modifiers are applied.
float Quest::getEventTimeMult() const
{
    const int32_t players = g_game ? g_game->countPlayers() : 1;
    const float perPlayer = g_gameSettings ? g_gameSettings->eventTimeMultPerPlayer : 0.0f;
    const float p = perPlayer * static_cast<float>(players - 1);
    // The second form is used only for negative p, so its divisor is above 1 and the result stays
    // between 0 and 1 instead of reaching zero or going negative.
    const float m = p >= 0.0f ? 1.0f + p : 1.0f / (1.0f - p);
    return g_game ? g_game->getModifiedValue(-1, m, ModifiedChanceType::QuestEventTime) : m;
}

// Returns true so that an event can void the quest and report it in one return statement. The last
// two parameters are in the opposite order to those of voidQuest, so take care when moving a call
// from one to the other.
bool Quest::endByEvent(bool obsolete, int32_t noOnFailQuests, int32_t reason)
{
    voidQuest(obsolete, reason, noOnFailQuests);
    return true;
}

// Needs a definition. The factor is worked out anew at each start, so a change in the number of
// players shows in the next interval and not in the one already running.
void Quest::restartEventTimer()
{
    const float m = getEventTimeMult();
    eventTimer.minTime = definition->minEventTime * m;
    eventTimer.maxTime = definition->maxEventTime * m;
    eventTimer.start();
}

// Checks whether events may happen, advances the timer and, when it is due, hands over to
// runEvents. True means that an event claimed this step. The tests ahead of the timer return
// before it is updated, so while one of them holds the quest's timer stands still and later goes
// on from where it was.
bool Quest::runEventStep(float dt)
{
    Game* g = game();
    if (!definition || !g || !g_randomSystem)
        return false;
    const QuestDefinition& d = *definition;
    // 1-5.
    if (d.maxEventTime <= 0.0f)
        return false;
    if (questType != QuestType::Shell && !isHidden)
    {
        // Both ends of the window are allowed: at level 10 with differences of -3 and 5, reference
        // levels 7 to 15 pass. Shell quests and hidden quests skip this test.
        const int32_t reference = g->getQuestReferenceLevel();
        if (reference < level + d.minEventLevelDiff || reference > level + d.maxEventLevelDiff)
            return false;
    }
    if (failed || isLinkedCopy)
        return false;
    if (completed && !d.spawnEventsWhenCompleted)
        return false;
    // Only the first target is looked at; once its kills reach the required number, a group quest
    // has no more events.
    if (questType == QuestType::KillMonsterGroup && !targets.empty() && targets[0].killed >= targets[0].required)
        return false;
    // 6-7.
    if (!eventTimer.active)
    {
        // The first step that gets this far only starts the timer, so even forced events wait
        // until the next step.
        restartEventTimer();
        return false;
    }
    // A hidden quest is updated twice and so runs at double speed: a dt of 0.5 takes 1.0 off its
    // wait.
    eventTimer.update(dt);
    if (isHidden)
        eventTimer.update(dt);
    if (!eventTimer.isExpired() && !g->forceQuestEvents)
        return false;
    // A town attack between waves with nobody left to fight waits for its next wave.
    if (questType == QuestType::TownAttack && d.numWaves >= 1 && waveFlag)
        return false;
    // The place of this restart matters. A town attack held back by the wave test above keeps its
    // expired timer and is tried again on the next step, while a quest stopped by the player
    // distance or by noEventChance below has used up this interval and waits for a whole new one.
    restartEventTimer();
    // Being discovered does not use up the event: the quest is announced and then goes on to the
    // remaining tests and rolls in the same step.
    if (isHidden && !d.stayHidden)
    {
        isHidden = false;
        announce(makeLocKey("DiscoveredQuestLate"));
        announceStart(nullptr, false);
    }
    Entity* primary = primaryEntity.getAs<Entity>();
    if (d.noEventsNearPlayer && primary && g->distanceToNearestPlayer(primary->position) <= d.playerNearDistance)
        return false;
    if (eventsRoll(d.noEventChance))
        return false;
    return runEvents();
}

// Relies on runEventStep having checked the definition, the game and the random system. An event
// that returns true stops the chain; one that only changes something lets the later ones roll in
// the same call, so several can happen at once.
bool Quest::runEvents()
{
    Game* g = game();
    const QuestDefinition& d = *definition;
    Entity* primary = primaryEntity.getAs<Entity>();
    Entity* secondary = secondaryEntity.getAs<Entity>();
    // Copied before any event closes the quest, so that the closing calls work from a local value
    // and not from a member.
    const int32_t id = questId;

    // 1-5: the covenant events.
    if (eventsRoll(d.escalateOtherQuestTryChance))
        escalateOtherQuests();
    if (eventsRoll(d.covenantSplitChance))
    {
        if (Covenant* covenant = primary ? primary->getCovenant() : nullptr; covenant && g->splitRace(covenant))
            return true;
        // A chance of 1 or more means the quest exists for this split, so it ends even when the
        // split could not be made. With a chance of 0.5, a failed split just moves on to the next
        // event. The subrace split below follows the same rule.
        if (d.covenantSplitChance >= 1.0f)
            return endByEvent(false, 0, -1);
    }
    if (eventsRoll(d.subraceSplitChance))
    {
        if (primary && g->splitSubrace(primary, d.subraceName, this, d.subraceJoinChance, d.subracePlayerRelationBoost))
            return true;
        if (d.subraceSplitChance >= 1.0f)
            return endByEvent(false, 0, -1);
    }
    if (eventsRoll(d.covenantOverthrowChance))
    {
        // The roll alone settles the step: true is returned even when there is no primary entity
        // and nothing was overthrown. The planet event below does the same.
        if (primary)
            g->overthrowCovenant(primary->getCovenant());
        return true;
    }
    if (eventsRoll(d.planetLeavesCovenantChance))
    {
        if (primary)
            g->defectPlanet(primary);
        return true;
    }
    // 6-9.
    if (eventsRoll(d.uprisingChance))
    {
        // The uprising runs beside this quest, which stays open and goes on rolling. The message
        // is only for level-clearing quests, and only if the new quest has its secondary entity.
        const Quest* uprising = g->startQuestOfType(QuestType::Uprising, this, nullptr);
        if (uprising && uprising->secondaryEntity.getAs<Entity>() && questType == QuestType::ClearLevel)
        {
            std::string monsters;
            uprising->formatMonsterName(2, true, monsters, false, false, 0);
            announce(makeLocKey("QuestEventUprisingClearLevel", "%s %s %s", firstLevelText().c_str(),
                                monsters.c_str(), uprising->firstLevelText().c_str()));
        }
    }
    if (eventsRoll(d.winWarChance))
        winWar();
    if (eventsRoll(d.npcDeathChance) && secondary)
    {
        fail(false, 0);
        // Set after fail(), so that this reason replaces whatever fail() leaves there.
        failReason = SecondaryDied;
        if (const std::string& text = d.texts[QuestText::NpcDiedText]; !text.empty())
            announce(makeLocKey(text, "%s", getGeneratedName(1).c_str()));
        removeQuestNpcs(true);
        g->closeQuestForPlayers(id);
        // Kept as the last call on the quest, because it may be removed here; after it only the
        // return follows, and no member is read.
        g->removeQuestIfUnheld(id);
        return true;
    }
    if (eventsRoll(d.formGroupChance))
    {
        // The new quest has to start before this one is given up. If the formation is blocked or
        // the start fails, the step returns false at once, and none of the later events are
        // rolled.
        if (!isGroupFormationBlocked() && g->startQuestOfType(QuestType::KillMonsterGroup, this, primary))
        {
            fail(true, 0);
            // The new quest was given this entity, so the handle is cleared before this quest is
            // closed and no longer ties the two together.
            primaryEntity.assign(nullptr);
            g->closeQuestForPlayers(id);
            g->removeQuestIfUnheld(id);
            return true;
        }
        return false;
    }
    return runLaterEvents();
}

// Second half of the chain, with the same preconditions as runEvents. Most of its events fall
// through to the next, so pointers taken at the top are those from before the events ran.
bool Quest::runLaterEvents()
{
    Game* g = game();
    const QuestDefinition& d = *definition;
    Entity* primary = primaryEntity.getAs<Entity>();
    const int32_t id = questId;
    const float farAway = d.playerNearDistance;

    // The distance must be strictly greater than playerNearDistance, so the group does not change
    // while a player is near enough to watch. The same test guards the new follower below.
    if (eventsRoll(d.splitChance) && primary && g->distanceToNearestPlayer(primary->position) > farAway)
    {
        groupSplits();
        return true;
    }
    if (eventsRoll(d.addFollowerChance) && primary && g->distanceToNearestPlayer(primary->position) > farAway)
        groupAddsFollower();
    if (eventsRoll(d.spreadChance))
        spreadToNewVictim();
    if (eventsRoll(d.spawnChance) && primary && questEntityCount < d.maxMonsters && g_spawnSystem)
        if (Actor* monster = g_spawnSystem->spawnMonster(monsterType, townAttackPosition, level, 0, 7))
            adoptQuestEntity(monster);
    if (runThiefEvents())
        return true;
    startChainedQuests(d.onEventQuestName, d.onEventQuestChance, d.onEventQuestOnlyOne, d.onEventQuestAlwaysOne);

    const float townAttackChance =
        g->getModifiedValue(getFirstTargetLevel(), d.townAttackChance, ModifiedChanceType::TownAttack);
    // The quest level must be above the minimum, not equal to it: with a minimum of 5, level 6 is
    // the first to attack.
    if (eventsRoll(townAttackChance) && d.townAttackMinLevel < level)
    {
        if (questType == QuestType::Renegade)
        {
            // A renegade quest is replaced by its attack and ends, but only if the attack could be
            // started. Other quests stay open beside the town attack they start, and just those
            // that are town attacks themselves announce it.
            if (g->startQuestOfType(QuestType::RenegadeAttack, this, primary))
                return endByEvent(true, 0, -1);
        }
        else if (g->startQuestOfType(QuestType::TownAttack, this, nullptr) && questType == QuestType::TownAttack)
            announce(makeLocKey("QuestEventTownAttackTownAttack"));
    }
    if (eventsRoll(d.kidnapChance))
        g->startQuestOfType(QuestType::Kidnapping, this, nullptr);
    if (eventsRoll(d.siegeAttackChance) && g->startQuestOfType(QuestType::Siege, this, nullptr) &&
        questType == QuestType::Uprising)
    {
        std::string monsters;
        formatMonsterName(2, true, monsters, false, false, 0);
        announce(makeLocKey("QuestEventSiegeUprising", "%s %s", monsters.c_str(), firstLevelText().c_str()));
    }
    // A renegade quest takes this path only while some renegade attack is already active, and it
    // alone ends on success; other types start the attack and carry on.
    if (eventsRoll(d.groupAttackChance) &&
        (questType != QuestType::Renegade || g->isQuestTypeActive(QuestType::RenegadeAttack)) &&
        g->startQuestOfType(QuestType::RenegadeAttack, this, primary) && questType == QuestType::Renegade)
        return endByEvent(true, 0, -1);
    // The limit is tested before the change is added, so the value passed on can exceed it: with
    // 1.9, a change of 0.3 and a limit of 2.0, the call gets 2.2.
    if (eventsRoll(d.supplyChangeChance) && effectMult < d.maxMult)
    {
        setSupplyMult(effectMult, effectMult + d.multChange);
        // An index outside the text list gives an empty entry instead of reading past the list.
        const std::string entry = textIndex >= 0 && textIndex < static_cast<int32_t>(d.textList.size())
                                      ? d.textList[static_cast<size_t>(textIndex)]
                                      : std::string();
        announce(makeLocKey("QuestEventSupplyChange", "%s", entry.c_str()));
    }
    // Success raises the chance: with successMult 0.1, success 3 and bossChance 0.05 the roll is
    // at 0.35. An existing boss quest blocks a second one, and this quest fails only once the new
    // one has been created.
    if (eventsRoll(d.successMult * static_cast<float>(success) + d.bossChance) && !g->findQuestOfType(QuestType::Boss))
        if (g->createRandomQuest(findQuestEntry("QuestBoss"), nullptr, level, false, false, this))
        {
            fail(true, 0);
            removeQuestNpcs(false);
            g->closeQuestForPlayers(id);
            g->removeQuestIfUnheld(id);
            return true;
        }
    if (eventsRoll(d.overthrowAttemptChance))
        attemptOverthrow();
    if (eventsRoll(d.rescueChance) && runRescueEvent())
        return true;
    // Only the health is set here; the quest is not ended in this step, and the later events still
    // roll.
    if (eventsRoll(d.deathChance) && questType == QuestType::Escort)
        if (Entity* npc = secondaryEntity.getAs<Entity>(); npc && isEscortAwayFromPlayers(*npc))
            npc->health = 0;
    if (eventsRoll(d.npcGatherSuccessChance) && isReturnNpcAlive())
        if (gatherSuccess(g->pickRandomTownNpcOfType(NpcType::Normal)))
            return true;
    if (eventsRoll(d.npcGatherFailureChance))
        gatherFailure(g->pickRandomTownNpcOfType(NpcType::Normal));
    // Open only at exactly zero success. A rescue that starts lowers success to -1, which keeps
    // this event from happening again until the count is back at zero.
    if (eventsRoll(d.npcGatherRescueChance) && success == 0)
        runGatherRescueEvent();
    if (eventsRoll(d.npcEscapeRescueChance))
    {
        if (questType == QuestType::RescueNpc)
            if (auto* npc = secondaryEntity.getAs<Actor>())
            {
                announce(makeLocKey("QuestEventEscapeRescue", "%s", getGeneratedName(1).c_str()));
                if (d.addNpcToTown)
                    addNewTownNpc(npc);
                // The NPC fades out on its own, so the handle is cleared next and the quest no
                // longer refers to it when it is voided below.
                npc->fadeRemove(5.0f);
                secondaryEntity.assign(nullptr);
            }
        // Outside the RescueNpc test, so any quest type that passes the roll is ended with this
        // reason.
        return endByEvent(false, 0, NpcSolved);
    }
    if (eventsRoll(d.recruitChance))
        recruitRenegade();
    if (eventsRoll(d.projectileChance))
        launchSiegeVolley();
    if (eventsRoll(d.stealChance))
        robNearby();
    if (eventsRoll(d.destroyShipChance))
        destroyPlanetShip(primary);
    if (eventsRoll(d.zombieChance) && primary)
    {
        NewUndeadMark::layOn(*primary, primary);
        // Fetched before the index is set to -1, since afterwards the entity no longer leads to
        // its old covenant, which still has to be checked for remaining planets.
        Covenant* covenant = primary->getCovenant();
        primary->setCovenantIndex(-1);
        if (covenant)
            covenant->destroyIfNoPlanets(0);
    }
    if (eventsRoll(d.technologyDestructionChance))
        destroyTechnology();
    return runEndEvent();
}

// The secondary entity's covenant loses its technologies if it has one; otherwise the primary's
// does. With neither, nothing happens and no message is sent.
void Quest::destroyTechnology()
{
    Game* g = game();
    const Entity* holder = secondaryEntity.getAs<Entity>();
    if (!holder || !holder->getCovenant())
        holder = primaryEntity.getAs<Entity>();
    Covenant* covenant = holder ? holder->getCovenant() : nullptr;
    if (!g || !covenant)
        return;
    const int32_t lost = covenant->clearResearchedTechs();
    std::string name;
    g->getCovenantName(name, covenant->covenantIndex);
    g->sendCovenantMessage(covenant, 8,
                           makeLocKey("QuestEventLostTechnology", "%s %d %s", name.c_str(), lost,
                                      pluralEnding(lost).c_str()),
                           0);
}

// Moves the thief between hidden and present through thiefHidden. The checks run in sequence on
// the live flag, so a thief that gates in can gate out again in the same call, and one that has
// just gone can be shown again further down. True stops the event chain.
bool Quest::runThiefEvents()
{
    const QuestDefinition& d = *definition;
    Entity* primary = primaryEntity.getAs<Entity>();
    if (thiefHidden)
    {
        if (eventsRoll(d.gateInChance))
        {
            startTownAttack(nullptr, true);
            if (primary)
                primary->warpNear(townAttackPosition);
            for (const SafePointer& place : questEntities)
                if (Entity* entity = place.getAs<Entity>())
                    entity->warpNear(townAttackPosition);
            thiefHidden = false;
        }
    }
    // The flag is tested before the roll, so a hidden thief makes no draw here.
    if (!thiefHidden && eventsRoll(d.gateOutChance) && primary)
    {
        // The effect is placed at the town attack position; the primary and the other quest
        // entities are then moved to a default position, not deleted, so that gating in can warp
        // the same entities back.
        if (Game* g = game())
            g->spawnTemporaryModel(d.effectModelName, townAttackPosition, 5.0f, nullptr);
        primary->setPosition(WorldPosition());
        for (const SafePointer& place : questEntities)
            if (Entity* entity = place.getAs<Entity>())
                entity->setPosition(WorldPosition());
        announce(makeLocKey("QuestEventGateOut"));
        thiefHidden = true;
    }
    if (eventsRoll(d.stealItemChance) && !thiefHidden && primary &&
        (primary->entityStates & (1u << EntityState::Stealthed)) != 0)
    {
        thiefSteals();
        thiefDisappears();
    }
    if (thiefHidden && eventsRoll(d.showThiefChance) && placeThief(true))
        return true;
    // Resolved again, so that the leaving check works with whatever the steps above left in the
    // handle.
    primary = primaryEntity.getAs<Entity>();
    // The thief wins only while present, stealthed and with at least minSuccess successes.
    if (eventsRoll(d.thiefLeaveChance) && primary && (primary->entityStates & (1u << EntityState::Stealthed)) != 0 &&
        success >= d.minSuccess)
    {
        thiefWins();
        return true;
    }
    return false;
}

// An empty record from pickVictim means that nobody is left to infect. The victim is recorded
// first, which keeps later picks from choosing it again.
void Quest::spreadToNewVictim()
{
    const VictimRecord victim = pickVictim(nullptr);
    auto* sentient = victim.sentient.getAs<Entity>();
    if (!sentient)
        return;
    addVictim(victim);
    if (const std::string& text = definition->texts[QuestText::EventText]; !text.empty() && g_game)
        announce(makeLocKey(text, "%s", g_game->getDisplayName(sentient, false, true).c_str()));
    if (definition->statusEffect)
        sentient->addStatusEffect(definition->statusEffect, sentient, 1, 0);
}

void Quest::attemptOverthrow()
{
    Game* g = game();
    Quest* rival = findStrongestBossSighting();
    if (!rival || !g_randomSystem)
        return;
    // The two draws stand in separate statements so that their order is fixed: the rival's first,
    // then the quest's own. With rival success 10, own success 4 and successMult 1, the ranges are
    // 10 and 4.
    const float a = g_randomSystem->randomFloat(static_cast<float>(rival->success));
    const float b = g_randomSystem->randomFloat(definition->successMult * static_cast<float>(success));
    // Both names are built now, because the branch below changes this quest's monster type and may
    // remove the rival.
    const std::string rivalName = rival->monsterText(1, false);
    const std::string ownName = monsterText(1, false);
    if (b < a)
    {
        announce(makeLocKey("QuestEventOverthrowAttemptSucess", "%s %s", rivalName.c_str(), ownName.c_str()));
        success = rival->success;
        // Type and id are copied out before the rival is failed and perhaps removed; after that
        // the rival pointer must not be used.
        const MonsterType* type = rival->monsterType;
        const int32_t rivalId = rival->questId;
        rival->fail(true, 0);
        rival->removeQuestNpcs(false);
        g->removeQuestIfUnheld(rivalId);
        removeQuestNpcs(false);
        // Set after the old quest NPCs are removed and before the spawn, which is to use the new
        // type.
        monsterType = type;
        spawnQuestMonster();
        return;
    }
    announce(makeLocKey("QuestEventOverthrowAttemptFailed", "%s %s", rivalName.c_str(), ownName.c_str()));
    if (eventsRoll(definition->overthrowFailureWarChance))
        g->startQuestOfType(QuestType::War, this, nullptr);
}

// False when no player is found, so an escort is not touched in an empty game.
bool Quest::isEscortAwayFromPlayers(const Entity& npc) const
{
    const Player* nearest = g_game ? g_game->findNearestPlayer(npc.position, false) : nullptr;
    return nearest && EntityBase::distanceTo(nearest, &npc, false) > definition->playerNearDistance && (npc.flags & 0x100u) == 0;
}

// True only for an escort quest that was replaced by a rescue. Any other type merely announces the
// rescue and remains open, so the caller goes on with its events.
bool Quest::runRescueEvent()
{
    Game* g = game();
    if (questType == QuestType::Escort)
    {
        const Entity* npc = secondaryEntity.getAs<Entity>();
        if (npc && isEscortAwayFromPlayers(*npc) && g->startQuestOfType(QuestType::RescueNpc, this, nullptr))
            return endByEvent(true, 0, -1);
        return false;
    }
    if (g->startQuestOfType(QuestType::RescueNpc, this, nullptr))
        announce(makeLocKey("QuestEventRescue", "%s", firstLevelText().c_str()));
    return false;
}

void Quest::runGatherRescueEvent()
{
    Game* g = game();
    const Quest* rescue = g->startQuestOfType(QuestType::RescueNpc, this, nullptr);
    if (!rescue)
        return;
    const Entity* primary = getPrimaryEntity();
    const Covenant* covenant = primary ? primary->getCovenant() : nullptr;
    if (questType == QuestType::LevelQuestItem)
        g->sendCovenantMessage(covenant, MessageType::CovenantNews,
                               makeLocKey("QuestEventGatherRescueLevelItem", "%s %s",
                                          rescue->getGeneratedName(0).c_str(), questItemCountName(2).c_str()),
                               0);
    else if (questType == QuestType::MonsterQuestItem)
    {
        const MonsterType* type = monsterType;
        const std::string itemName =
            type && type->getArchetype() ? type->getArchetype()->questItemName : std::string();
        g->sendCovenantMessage(covenant, MessageType::CovenantNews,
                               makeLocKey("QuestEventGatherRescueMonsterItem", "%s %s %s",
                                          rescue->getGeneratedName(0).c_str(), monsterText(1, false).c_str(),
                                          itemName.c_str()),
                               0);
    }
    // Reached only if the rescue quest started; the caller let us in at success 0, so this leaves
    // -1.
    --success;
}

bool Quest::runEndEvent()
{
    Game* g = game();
    const QuestDefinition& d = *definition;
    Entity* primary = primaryEntity.getAs<Entity>();
    // The chance is rolled first, and the search for nearby players is made only if it succeeds.
    if (eventsRoll(d.endChance) && !(d.dontEndNearPlayer && isPlayerNearQuestActors()))
    {
        switch (questType)
        {
        case QuestType::War:
        {
            const Actor* a = findActorOfType(getMonsterType(0), -1);
            const Actor* b = findActorOfType(getMonsterType(1), -1);
            // The message needs both sides' actors and a war that really ended, but the quest
            // itself is voided below in any case.
            if (a && b && g->endFactionWar(a, b) && !(g_gameSettings && g_gameSettings->sendOnlyChatMessages))
                g->sendToAllPlayers(Game::buildMessageLine(
                    MessageType::Announcement,
                    makeLocKey("QuestEventEndWar", "%s %s", eventsFactionNameOf(getMonsterType(0)).c_str(),
                               eventsFactionNameOf(getMonsterType(1)).c_str()),
                    1, 0, -1, -1));
            break;
        }
        case QuestType::TownAttack:
            if (Entity* secondary = secondaryEntity.getAs<Entity>())
                g->deleteEntity(secondary, false);
            // The handle is cleared straight after the deletion, before the remaining entities are
            // removed.
            secondaryEntity.assign(nullptr);
            removeQuestEntities();
            break;
        case QuestType::WanderingVendor:
            if (d.inTown)
            {
                auto* vendor = dynamic_cast<Actor*>(primary);
                const std::string name = vendor ? g->getDisplayName(vendor, false, true) : std::string();
                const int32_t minimum = g_gameSettings ? g_gameSettings->localHeroMinHappiness : 0;
                // A content vendor may stay: with a minimum of 50 and a happiness of 60, a draw of
                // 30 keeps the vendor in town and a draw of 70 lets them leave. The draw is made
                // only if happiness reaches the minimum. Staying returns false, so the quest
                // remains open.
                if (vendor && vendor->getStat(CharacterStat::Happiness) >= minimum && g_gameSettings &&
                    g_randomSystem->randomIntRange(g_gameSettings->happinessStartMin, g_gameSettings->happinessStartMax) <
                        minimum)
                {
                    announce(makeLocKey("QuestAnnounceWanderingVendorStayedInTown", "%s", name.c_str()));
                    return false;
                }
                announce(makeLocKey("QuestAnnounceWanderingVendorInTownLeft", "%s", name.c_str()));
            }
            break;
        default:
            if (const std::string& text = d.texts[QuestText::EndText]; !text.empty())
                announce(makeLocKey(text, "%s", primary ? g->getDisplayName(primary, false, true).c_str() : ""));
            // Ending a plague also cures its recorded victims, which would otherwise keep the
            // effect after the quest has gone.
            if (questType == QuestType::Plague)
                for (const VictimRecord& victim : victims)
                    if (auto* sentient = victim.sentient.getAs<Sentient>(); sentient && d.statusEffect)
                        sentient->endStatusEffect(d.statusEffect, true);
            break;
        }
        return endByEvent(false, 0, -1);
    }
    // Reached only when the quest did not end by chance above; a single success is enough.
    if (d.endOnSuccess && success >= 1)
    {
        if (questType == QuestType::MonsterScout)
        {
            const MonsterType* type = monsterType;
            announce(makeLocKey("QuestEndOnSuccessScout", "%s %s", type ? type->displayName.c_str() : "",
                                firstLevelText().c_str()));
        }
        return endByEvent(false, 0, EnemyObjective);
    }
    return false;
}

// Here the limit itself counts as near, matching the strict comparisons used elsewhere for being
// away. Quest entities that are not actors are ignored.
bool Quest::isPlayerNearQuestActors() const
{
    const Game* g = game();
    const float near = definition->playerNearDistance;
    if (const Entity* primary = primaryEntity.getAs<Entity>(); primary && g->distanceToNearestPlayer(primary->position) <= near)
        return true;
    for (const SafePointer& place : questEntities)
        if (const auto* actor = place.getAs<Actor>(); actor && g->distanceToNearestPlayer(actor->position) <= near)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Victims

VictimRecord Quest::pickVictim(Entity* only)
{
    Game* g = game();
    std::vector<VictimRecord> candidates;
    // Drops null, dead and already recorded entities and, if a particular one is asked for, all
    // others.
    auto consider = [&](Entity* entity, int32_t covenantIndex, int32_t key) {
        if (!entity || (only && entity != only) || !eventsIsAlive(entity) || isVictim(entity))
            return;
        VictimRecord record;
        record.sentient.assign(entity);
        record.covenantIndex = covenantIndex;
        record.key = key;
        candidates.push_back(record);
    };
    Entity* primary = primaryEntity.getAs<Entity>();
    // With useNpcAsVictim and a primary entity, that entity is the sole candidate; if it is dead
    // or already a victim, the result is empty and the town is not searched.
    if (definition && definition->useNpcAsVictim && primary)
        consider(primary, -1, primary->entityNumber);
    else if (g)
    {
        // Candidates are gathered as town NPCs, then recruits, then players. The random index
        // points into this list, so a different order would pick a different victim from the same
        // draw.
        for (int32_t slot = 0; slot < g->getTownNpcCount(); ++slot)
            if (Actor* npc = g->getTownNpc(slot); npc && (npc->flags & 0x2u) == 0)
                consider(npc, -1, npc->entityNumber);
        // Without settings the limit is 0 and no recruits are considered. A recruit's key is its
        // member slot, while NPCs use their entity number and players -1.
        const int32_t maxRecruits = g_gameSettings ? g_gameSettings->maxRecruits : 0;
        for (int32_t index = 0; index < g->getCovenantCount(); ++index)
            if (const Covenant* covenant = g->getCovenant(index))
                for (int32_t member = 0; member < maxRecruits && member < static_cast<int32_t>(covenant->members.size());
                     ++member)
                    if (const auto& recruit = covenant->members[static_cast<size_t>(member)])
                        consider(recruit->actor.getAs<Entity>(), index, member);
        for (int32_t slot = 0; slot < g->getPlayerSlotCount(); ++slot)
            if (Player* player = g->getPlayer(slot))
            {
                const bool hasCovenant = player->getCovenant() != nullptr;
                consider(player, hasCovenant ? player->getCovenantIndex() : -1, -1);
            }
    }
    // Returns before drawing, so an empty search leaves the random stream as it was. Callers
    // recognise the empty record by its unset sentient.
    if (candidates.empty() || !g_randomSystem)
        return VictimRecord();
    return candidates[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(candidates.size())))];
}

void Quest::addVictim(const VictimRecord& victim)
{
    victims.push_back(victim);
    // Only plague quests change the victim's happiness, and only for victims that are actors.
    if (questType == QuestType::Plague && definition)
        if (auto* actor = victim.sentient.getAs<Actor>())
            actor->changeHappiness(definition->specificHappinessChange);
}

bool Quest::isVictim(const Entity* entity) const
{
    // Null is rejected first, because a victim whose entity is gone could otherwise match it.
    return entity && std::any_of(victims.begin(), victims.end(),
                                 [entity](const VictimRecord& v) { return v.sentient.getAs<Entity>() == entity; });
}
