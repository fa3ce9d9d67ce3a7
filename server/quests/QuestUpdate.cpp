// One game step of a quest record: completion, hidden quests, the victims of a loaded quest, the
// standing conditions, the late consequences, the step of its QuestType and, for masters, the
// deadline and the war conditions. The Game runs it for every master; a Player for each open
// quest of its slots, as the holder.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A planet's knowledge is found within this distance of it.
constexpr float KnowledgeDistance = 200.0f;
// A hunting monster takes a level link that lies nearer than this.
constexpr float HunterLinkReach = 100.0f;

bool isLiving(const Entity* entity)
{
    // A maximum health below 1 marks something without health to lose, which counts as living. A
    // null entity does not.
    return entity && (entity->getMaxHealth() < 1 || entity->getHealth() > 0);
}

// The ceiling of a wave timer in whole minutes.
int32_t minutesLeft(float seconds)
{
    // 61 seconds give 2 minutes, 60 seconds give 1, and a timer at 0 gives 0.
    return static_cast<int32_t>(std::ceil(seconds / 60.0f));
}

float distance(const WorldPosition& a, const WorldPosition& b)
{
    return WorldPosition::difference(a, b).length();
}

// A living follower of the planet on a guard or patrol mission (3, 4), or a starbase of its own
// near it.
bool hasActiveDefender(const Sentient& planet)
{
    std::vector<Sentient*> followers;
    planet.getFollowers(followers);
    // A starbase counts within one and a half times its usual distance: a setting of 20 gives a
    // reach of 30. The mission test below has no such limit, so a guard ship counts wherever it
    // is.
    const float reach = 1.5f * (g_gameSettings ? g_gameSettings->starbaseDistanceFromPlanet : 0.0f);
    for (const Sentient* follower : followers)
    {
        const auto* ship = dynamic_cast<const Actor*>(follower);
        if (!ship || !isLiving(ship))
            continue;
        if (ship->shipMission == 3 || ship->shipMission == 4)
            return true;
        if (ship->isStarbase() && distance(ship->position, planet.position) <= reach)
            return true;
    }
    return false;
}
}

// A maxTime of zero or less means the quest has no deadline. A quest that has failed or is
// completed can no longer run late.
bool Quest::isDeadlinePassed() const
{
    const Game* g = game();
    if (!g || !definition || failed || completed || !(definition->maxTime > 0.0f) ||
        !TimeSpan::isLess(deadline, g->clock))
        return false;
    // A Recruit quest does not run out once some player has completed it, even if its time is
    // over.
    return questType != QuestType::Recruit || !g->isQuestCompletedByAnyPlayer(questId);
}

// The steps run in a fixed order, and those that complete, fail or finish the quest return at
// once, since the quest may not outlast such a call.
void Quest::update(float dt, Player* holder)
{
    Game* g = game();
    // 1-3.
    if (!g || level == -1 || !definition)
        return;
    const QuestDefinition& d = *definition;
    // A hidden quest still runs the steps below, so it can be completed unseen and is then
    // revealed here.
    if (isHidden)
    {
        if (failed)
            return;
        if (completed)
            isHidden = false;
    }
    if (failed)
        return;

    // Fails the master and every copy; the master may be gone afterwards.
    const int32_t id = questId;
    // The flag tells a quest that has lost its point, such as a debt that is paid, from one that
    // has failed. Nothing in this method touches the quest after a call to this.
    auto propagate = [g, this](bool obsolete) { g->failQuestForPlayers(*this, obsolete); };

    // 4-5.
    if (!completed && isComplete(true))
        completed = true;
    // A completed quest without autoSolveQuest stays open and goes on as far as the event step.
    if (completed && d.autoSolveQuest)
    {
        g->finishSolvedQuest(holder, id);
        return;
    }
    // 6.
    if (victimsNeedResolving)
    {
        // A key of -1 stands for the local player. Without a covenant the key names an entity;
        // with one it names a member of that covenant. A victim that is not found gets a null
        // reference.
        for (VictimRecord& victim : victims)
        {
            Entity* found = nullptr;
            if (victim.key == -1)
                found = g->getLocalPlayer();
            else if (victim.covenantIndex == -1)
                found = g->getEntity(victim.key);
            else if (const Covenant* covenant = g->getCovenant(victim.covenantIndex))
                found = covenant->memberActorAt(victim.key);
            victim.sentient.assign(found);
        }
        victimsNeedResolving = false;
        // The step ends here, so the rules that judge the victims first see them in the next step.
        return;
    }
    // 7.
    Entity* primary = getPrimaryEntity();
    Entity* secondary = getSecondaryEntity();
    // The rule concerns planets only: a primary entity that is missing or is no planet passes. A
    // planet whose type has changed since fails the quest, even a completed one.
    if (d.requiredPlanetType && primary && primary->isPlanet())
        if (const auto* planet = dynamic_cast<const Actor*>(primary); planet && planet->planetType != d.requiredPlanetType)
        {
            failReason = PlanetTypeInvalid;
            propagate(false);
            return;
        }
    // 8-9.
    if (runEventStep(dt) || completed)
        return;

    // 10. The step of the quest's type.
    switch (questType)
    {
    case QuestType::IncomingObject:
    {
        // A start and deadline that lie together or in the wrong order give no usable duration;
        // the test below then leaves the object where it is and avoids a division by zero.
        const float duration = deadline.difference(startTime).totalSeconds();
        if (!primary || !secondary || !(duration > 0.0f))
            break;
        // The share of the way comes from the clock, not from adding up steps, so the step length
        // does not matter. After 25 of 100 seconds the object stands a quarter of the way from its
        // home to the primary entity.
        const float progressed = g->clock.difference(startTime).totalSeconds() / duration;
        WorldPosition home;
        secondary->getHomePosition(home);
        const Vector2 path = WorldPosition::difference(primary->position, home);
        const float length = path.length();
        Vector2 unit = path;
        unit.normalize();
        secondary->setPosition(WorldPosition::offsetCopy(home, unit * (progressed * length)));
        secondary->facing = path.angleDegrees();
        break;
    }
    case QuestType::MonsterHunter:
        // Only the master moves the hunter. If the copies did so too, one game step could carry it
        // through several links.
        if (!isLinkedCopy && d.followPlayer && secondary)
            huntTowardPlayers(*secondary);
        break;
    case QuestType::Assassin:
    case QuestType::RenegadeAttack:
    case QuestType::MonsterScout:
        if (secondary)
            g->considerTownPosition(secondary->position);
        break;
    case QuestType::ScoutLocation:
        // The visit has to be made by a holder, so a run without one leaves the quest open.
        if (holder && holder->position.zone == getFirstTargetLevel())
        {
            g->completeQuest(id);
            return;
        }
        break;
    case QuestType::War:
    {
        const MonsterType* first = getMonsterType(0);
        const MonsterType* second = getMonsterType(1);
        if (!g_factionSystem || !first || !second)
            break;
        const int32_t a = g_factionSystem->findFactionIndex(first->getFactionName());
        const int32_t b = g_factionSystem->findFactionIndex(second->getFactionName());
        // The quest fails once both factions are known and no longer at war. An unknown faction,
        // with a negative index, leaves it running.
        if (a >= 0 && b >= 0 && !g_factionSystem->isAtWar(a, b))
        {
            propagate(false);
            return;
        }
        break;
    }
    case QuestType::Escort:
        // What counts is the level of the escorted NPC, not that of the player.
        if (primary && primary->position.zone == getSecondTargetLevel())
        {
            g->completeQuest(id);
            removeQuestNpcs(false);
            return;
        }
        break;
    case QuestType::TownAttack:
    {
        // The copies stay out of this, otherwise the wave timer would lose the step's time once
        // more for each holder.
        if (isLinkedCopy)
            break;
        const bool anyAlive = std::any_of(questEntities.begin(), questEntities.end(),
                                          [](const SafePointer& p) { return isLiving(p.getAs<Entity>()); });
        // The town is held when no wave is left, no attacker lives and the secondary entity is
        // gone. A pause between two waves is not enough.
        if (!secondary && !anyAlive && wavesLeft == 0)
        {
            g->completeQuest(id);
            return;
        }
        if (secondary)
            g->considerTownPosition(secondary->position);
        for (const SafePointer& entity : questEntities)
            if (const Entity* live = entity.getAs<Entity>(); isLiving(live))
                g->considerTownPosition(live->position);
        if (wavesLeft >= 1)
        {
            // The message comes only when the whole minute changes: from 120.5 to 119.9 seconds
            // the count drops from 3 to 2 and is announced, from 119.9 to 119.8 it is not.
            const int32_t before = minutesLeft(waveTimer);
            waveTimer -= dt;
            if (waveTimer <= 0.0f)
                startNextWave(false);
            else if (const int32_t now = minutesLeft(waveTimer); now != before)
                announce(makeLocKey("QuestInvasionWaveTime", "%d %s", now, pluralEnding(now).c_str()));
        }
        // anyAlive was taken before a new wave could start above, so in the step that brings a
        // wave the flag still describes the field before it.
        if (d.numWaves >= 1)
            waveFlag = !secondary && !anyAlive;
        break;
    }
    case QuestType::Meeting:
    {
        // Until the meeting has started, the absence of players does not break it off.
        if (!meetingStarted)
            break;
        const float near = d.playerNearDistance;
        auto playerNear = [g, near](const Entity* npc) {
            const Player* player = npc ? g->findNearestPlayer(npc->position, true) : nullptr;
            return player && distance(player->position, npc->position) <= near;
        };
        // One player near either of the two NPCs is enough. An NPC that no longer exists counts as
        // having nobody near.
        if (!playerNear(secondary) && !playerNear(thirdEntity.getAs<Entity>()))
        {
            breakOffMeeting();
            return;
        }
        break;
    }
    case QuestType::Trigger:
        // This finishes the count when the last triggers set themselves off. With 5 required and 4
        // done, the quest completes as soon as none of its objects exists any more.
        if (!isLinkedCopy && d.triggerSpawnedStartTime > 0.0f && requiredCount == progress + 1 &&
            std::none_of(questEntities.begin(), questEntities.end(),
                         [](const SafePointer& p) { return p.getAs<Entity>() != nullptr; }))
        {
            if (Entity* focus = focusObject.getAs<Entity>())
                focus->fadeRemove(0.0f);
            focusObject.assign(nullptr);
            // The count is raised and passed to the players' copies before the quest completes, so
            // that they reach the full number too.
            addProgress(1);
            g->syncPlayerQuestProgress(id);
            g->completeQuest(id);
            return;
        }
        break;
    case QuestType::Debt:
        // The debt is a negative balance. At zero or above nothing is owed, and the quest lapses
        // as obsolete.
        if (primary && primary->getStat(CharacterStat::Money) >= 0)
        {
            propagate(true);
            return;
        }
        break;
    case QuestType::LocateAnySystem:
        if (holder && holder->position.zone != g->getStartPosition().zone)
        {
            g->completeQuest(id);
            return;
        }
        break;
    case QuestType::PlanetKnowledge:
    {
        if (isLinkedCopy)
            break;
        // The quest needs both entities, and the planet must still belong to a covenant.
        if (!primary || !secondary || !primary->getCovenant())
        {
            propagate(false);
            return;
        }
        // While the quest is hidden nobody is looked up, so a player who happens to pass by does
        // not complete it.
        const Player* nearest = isHidden ? nullptr : g->findNearestPlayer(secondary->position, false);
        if (nearest && distance(nearest->position, secondary->position) <= KnowledgeDistance)
        {
            g->completeQuest(id);
            return;
        }
        break;
    }
    case QuestType::KillCovenantMember:
        if (!isLinkedCopy && !areCovenantsAtWar())
        {
            propagate(true);
            return;
        }
        break;
    case QuestType::GuardPlanet:
    {
        auto* planet = dynamic_cast<Sentient*>(primary);
        // Nothing is decided until the planet has a defender. In that step a player near enough
        // gets the quest completed; otherwise the planet is guarded without help and the quest
        // becomes obsolete.
        if (isLinkedCopy || !planet || !hasActiveDefender(*planet))
            break;
        const Player* nearest = g->findNearestPlayer(planet->position, false);
        if (nearest && distance(nearest->position, planet->position) <= d.playerNearDistance)
        {
            g->completeQuest(id);
            return;
        }
        propagate(true);
        return;
    }
    case QuestType::MostPowerfulCovenant:
    case QuestType::NotMostPowerfulCovenant:
    {
        if (isLinkedCopy)
            break;
        const Covenant* leading = g->getLeadingCovenant(false);
        const Covenant* target = g->getCovenant(secondCovenantIndex);
        const bool leads = leading && leading == target;
        // If no covenant leads, neither quest type completes: the first needs the target to lead,
        // the second needs some other covenant in the lead.
        if (questType == QuestType::MostPowerfulCovenant ? leads : leading && !leads)
        {
            g->completeQuest(id);
            return;
        }
        break;
    }
    default:
        break;
    }

    // 11.
    if (isLinkedCopy)
        return;
    // 12.
    if (d.failIfNoVictims && !victimsNeedResolving &&
        std::none_of(victims.begin(), victims.end(),
                     [](const VictimRecord& victim) { return isLiving(victim.sentient.getAs<Entity>()); }))
    {
        // An empty list of victims also ends up here, since it holds no living one.
        propagate(false);
        return;
    }
    // 13. The deadline.
    if (isDeadlinePassed())
    {
        // For these quests, lasting until the deadline is the goal itself.
        if (d.completeOnTimeOut)
        {
            g->completeQuest(id);
            return;
        }
        // The reason has to be set before the failure is passed on, because that call receives
        // this quest. For DeadlyPoison it is replaced below.
        failReason = questType == QuestType::IncomingObject ? TimeRanOut : NpcGaveUp;
        const std::string& late = d.texts[QuestText::LateText];
        if (!late.empty())
            announce(makeLocKey(late, "%s %s", getGeneratedName(0).c_str(), getGeneratedName(1).c_str()));
        if (primary)
        {
            if (questType == QuestType::Recruit)
                announce(makeLocKey("QuestRecruitLate", "%s", dynamic_cast<Actor*>(primary)
                                                                   ? dynamic_cast<Actor*>(primary)->getDisplayName(false).c_str()
                                                                   : ""));
            else if (questType == QuestType::DeadlyPoison)
            {
                failReason = NpcDied;
                announce(makeLocKey("QuestDeadlyPoisonLate", "%s", getGeneratedName(0).c_str()));
            }
            // The NPCs go after the messages, since the Recruit message still reads its name from
            // the actor.
            removeQuestNpcs(false);
        }
        // A Delivery quest clears its NPCs even when the primary entity no longer exists.
        if (questType == QuestType::Delivery)
            removeQuestNpcs(false);
        propagate(false);
        return;
    }
    // 14-15.
    if (d.onlyDuringWar && !areCovenantsAtWar())
    {
        propagate(true);
        return;
    }
    if (d.notDuringWarWithPlayer && isAtWarWithPlayer())
        propagate(true);
}

// Takes the hunter through at most one link per call, and only if that brings it nearer to a
// player. With a player on its own level it stays there.
void Quest::huntTowardPlayers(Entity& hunter)
{
    Game* g = game();
    const int32_t level = hunter.position.zone;
    if (!g || !g_worldServices || level < 0 || g->isPlayerOnLevel(level))
        return;
    LevelLinkView nearest;
    // Starting at the reach makes the limit part of the comparison: a link at exactly 100 is too
    // far, and of two equally near links the first is kept.
    float nearestDistance = HunterLinkReach;
    bool found = false;
    for (int32_t i = 0; i < g_worldServices->getLevelLinkCount(level); ++i)
    {
        LevelLinkView link;
        if (!g_worldServices->getLevelLink(level, i, link))
            continue;
        const float d = distance(hunter.position, link.position);
        if (d < nearestDistance)
        {
            nearest = link;
            nearestDistance = d;
            found = true;
        }
    }
    if (!found || nearest.target < 0)
        return;
    // The nearest living player counted in jumps from the hunter's level.
    int32_t playerLevel = -1;
    int32_t fewest = 0;
    for (int32_t slot = 0; slot < g->getPlayerSlotCount(); ++slot)
    {
        const Player* player = g->getPlayer(slot);
        if (!player || !isLiving(player) || player->position.zone < 0)
            continue;
        const int32_t jumps = g_worldServices->jumpDistance(level, player->position.zone);
        // The first living player is taken as found, later ones only if they are fewer jumps away.
        if (playerLevel < 0 || jumps < fewest)
        {
            playerLevel = player->position.zone;
            fewest = jumps;
        }
    }
    // The link must shorten the way. A hunter 3 jumps from the player takes a link to a level 2
    // jumps away, but not one to a level at 3 or 4, so it does not wander back and forth.
    if (playerLevel < 0 || g_worldServices->jumpDistance(nearest.target, playerLevel) >= fewest)
        return;
    WorldPosition arrival = nearest.farEnd;
    arrival.zone = nearest.target;
    hunter.setPosition(arrival);
}
