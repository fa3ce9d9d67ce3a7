/*
 * Runs an NPC's pastime from the decision to begin until its end. wantsToStart paces the attempts
 * with activityTimer and a chance that depends on happiness; start then draws an activity and its
 * partners, and update walks to the partner if needed and performs until the chance to continue
 * fails. Path events reach onEvent, which tells update through checkArrival when to look at the
 * distance again. The shared finished flag is how start, update and onEvent end the pastime:
 * wantsToContinue reads it. The needs flags record which partners the activity asked for, so that
 * a missing one can be told from one never wanted.
 */
#include "server/behaviors/BehaviorActivity.h"

#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"
#include "definitions/Activity.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/SettingsEnumerations.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// 1 + h for a non-negative h, else 1 / (1 - h).
float signedFactor(float h)
{
    // Opposite inputs give reciprocal factors: 1 gives 2 and -1 gives 0.5. The result stays above
    // 0, so a negative setting makes a choice less likely without ruling it out.
    return h >= 0.0f ? 1.0f + h : 1.0f / (1.0f - h);
}

// Without a random system the draw is 0, which makes the weighted choices take their first
// eligible entry.
float draw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// An entity whose maximum health is below 1 counts neither as living here nor as dead in
// isDeadEntity, so the two are not opposites.
bool isLiving(const Entity& entity)
{
    return entity.getMaxHealth() >= 1 && entity.getHealth() >= 1;
}

bool isDeadEntity(const Entity& entity)
{
    return entity.getMaxHealth() >= 1 && entity.getHealth() <= 0;
}

// True while a kidnapping or petrify quest exists for the entity, which keeps it from being picked
// as a weighted partner or a spouse.
bool isConcernedByCaptivity(const Entity& entity)
{
    return g_game && (g_game->findQuestForNpc(&entity, QuestType::Kidnapping, 0) ||
                      g_game->findQuestForNpc(&entity, QuestType::Petrify, 0));
}

float averageMoney(int32_t level)
{
    return g_gameSettings ? g_gameSettings->averageMoneyForLevel(level) : 0.0f;
}

// The activity suits the NPC's happiness, money and kind.
bool suits(const Activity& candidate, const Actor& npc)
{
    const int32_t happiness = npc.getHappiness();
    if (happiness < candidate.MinHappiness || happiness > candidate.MaxHappiness)
        return false;
    if (!candidate.acceptsMoney(npc.getStat(CharacterStat::Level), npc.getStat(CharacterStat::Money)))
        return false;
    // Activities that involve walking are left to NPCs of the Normal type; the others are open to
    // every type.
    return !candidate.WalkToTarget || npc.getNpcType() == NpcType::Normal;
}

float weightOf(const Activity& candidate, const Actor& npc)
{
    return g_game ? g_game->getActivityChance(candidate.getEntry(), &npc, candidate.UseWeight) : candidate.UseWeight;
}
}

// ---------------------------------------------------------------------------------------------
// Settings

BehaviorActivity::BehaviorActivity()
{
    // The inherited list holds the addresses of this object's own timers, so they must live as
    // long as the list is used. copySettings therefore copies the settings alone and leaves timers
    // and state untouched.
    timers.push_back(&activityTimer);
    timers.push_back(&continueTimer);
}

int32_t BehaviorActivity::getType() const
{
    return ActorBehavior::Activity;
}

void BehaviorActivity::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorActivity*>(&prototype))
    {
        activityTime = same->activityTime;
        minHappyLevel = same->minHappyLevel;
        happyActivityChance = same->happyActivityChance;
    }
}

void BehaviorActivity::loadData(const DatabaseEntry& entry)
{
    activityTime = entry.getFloat("ActivityTime", 0.0f);
    minHappyLevel.clear();
    happyActivityChance.clear();
    entry.getIntList("MinHappyLevel", minHappyLevel, true, true);
    entry.getFloatList("HappyActivityChance", happyActivityChance, true, true);
    // The lists are read in pairs by index in wantsToStart, so unequal lengths would run past the
    // end of the shorter one.
    if (minHappyLevel.size() != happyActivityChance.size())
    {
        minHappyLevel.clear();
        happyActivityChance.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Whether it starts

void BehaviorActivity::restartActivityTimer()
{
    const float time =
        g_game ? g_game->getModifiedValue(-1, activityTime, ModifiedChanceType::ActivityTime) : activityTime;
    // A modified time of 60 gives a pause between 60 and 66.
    activityTimer.minTime = time;
    activityTimer.maxTime = time * 1.1f;
    activityTimer.start();
}

bool BehaviorActivity::wantsToStart()
{
    if (!owner || owner->position.zone != 0 || owner->isBeingRemoved() || isPartnerPlayerNear(owner))
        return false;
    // The first call merely begins the pause, so an NPC does not start a pastime the moment it
    // appears, unless the time is 0.
    if (!activityTimer.active)
        restartActivityTimer();
    if (activityTimer.remaining > 0.0f)
        return false;
    // Restarted before the chance is drawn, so a failed draw costs a whole pause instead of being
    // repeated at the next call.
    restartActivityTimer();
    const int32_t happiness = owner->getHappiness();
    // The first level reached decides and later ones are not tried, so the list has to run from
    // high to low. With levels 80, 50 and chances 0.6, 0.2, a happiness of 65 draws with 0.2.
    for (size_t i = 0; i < minHappyLevel.size(); ++i)
        if (happiness >= minHappyLevel[i])
            return g_randomSystem && g_randomSystem->chance(happyActivityChance[i], 0);
    return false;
}

bool BehaviorActivity::wantsToContinue()
{
    return !isPartnerPlayerNear(owner) && !finished;
}

// ---------------------------------------------------------------------------------------------
// The choice

const Activity* BehaviorActivity::chooseActivity() const
{
    if (!owner || !g_gameSettings)
        return nullptr;
    const auto& activities = g_gameSettings->activities().records();
    float total = 0.0f;
    for (const auto& candidate : activities)
        if (candidate && suits(*candidate, *owner))
            total += weightOf(*candidate, *owner);
    const float goal = draw() * total;
    float running = 0.0f;
    for (const auto& candidate : activities)
    {
        if (!candidate || !suits(*candidate, *owner))
            continue;
        running += weightOf(*candidate, *owner);
        // With weights 2, 3, 5 and a draw of 0.4 the goal is 4, which the second activity reaches
        // with a running sum of 5. The >= lets a total of 0 still pick the first one.
        if (running >= goal)
            return candidate.get();
    }
    return nullptr;
}

bool BehaviorActivity::isPossible(const Activity* candidate, bool strict) const
{
    if (!candidate || !owner || !suits(*candidate, *owner))
        return false;
    if (!strict)
        return true;
    // A marriage counts as happy when the NPC's regard for its spouse reaches the settings'
    // minimum; without a record of the spouse the activity stays allowed.
    if (candidate->RequiresNoHappyMarriage)
        if (Entity* spouse = owner->getSpouse())
            if (const ReputationRecord* record = owner->findReputationRecord(spouse, false);
                record && g_gameSettings && record->value >= g_gameSettings->minReputationForHappyMarriage)
                return false;
    if (activity && activity->Steal)
    {
        const Entity* victim = target.getAs<Entity>();
        if (!victim || victim->getStat(CharacterStat::Money) < 1)
            return false;
    }
    return true;
}

// The order matters: the partners are picked from the chosen activity, and the strict check comes
// last because its theft test reads the target. A start that fails sets finished, so update
// performs nothing.
void BehaviorActivity::start()
{
    // 1. The activity.
    activity = chooseActivity();
    if (!activity)
    {
        finished = true;
        return;
    }
    // 2-3. A fresh start, walking first when it asks for it.
    continueTimer.active = false;
    target = nullptr;
    playerTarget = nullptr;
    if (activity->WalkToTarget)
    {
        mode = Walking;
        pathFailures = 0;
        // Lets the first update measure the distance and order the first leg; no path event has
        // arrived yet to ask for it.
        checkArrival = true;
    }
    else
        mode = Performing;
    // 4-5. The partners.
    target = pickTarget();
    thirdParty = pickThirdParty();
    needsPlayerTarget = activity->RandomTargetPlayer;
    playerTarget = needsPlayerTarget && g_game ? g_game->findNearestPlayer(owner->position, false) : nullptr;
    // 6. It stands only when it can be done.
    const Entity* third = thirdParty.getAs<Entity>();
    // Target and third party are drawn independently, so both draws can hit the same NPC, or the
    // third party can be the owner itself.
    const bool thirdFits = !third || (third != target.get() && third != owner);
    if (!thirdFits || !isPossible(activity, true))
        finished = true;
}

// The first matching request wins, in the order below. needsTarget is set before the search, so a
// search without result leaves a required but empty target, which lostPartner turns into the end
// of the activity. The flag is cleared only when no kind of target is asked for.
Entity* BehaviorActivity::pickTarget()
{
    needsTarget = true;
    if (!g_game)
        return nullptr;
    if (activity->Gamble)
        return g_game->pickRandomTownNpcOfType(NpcType::Gambler);
    if (activity->Marriage)
        return findMarriageCandidate();
    if (activity->NeedNpcType != NpcType::None)
        return g_game->pickRandomTownNpcOfType(activity->NeedNpcType);
    if (activity->picksTargetByWeights())
        return pickWeightedTownNpc();
    if (activity->RandomTargetNpc)
        return g_game->pickRandomTownNpc();
    needsTarget = false;
    return nullptr;
}

// Uses the same flag scheme as pickTarget: needsThirdParty stays true when a requested NPC was not
// found.
Entity* BehaviorActivity::pickThirdParty()
{
    needsThirdParty = true;
    const bool weighted = activity->PickThirdPartyMultMoreMoney > 0.0f ||
                          activity->PickThirdPartyMultGoodReputation > 0.0f ||
                          activity->PickThirdPartyMultBadReputation > 0.0f;
    if (weighted)
        return pickWeightedTownNpc();
    if (activity->RandomThirdPartyNpc)
        return g_game ? g_game->pickRandomTownNpc() : nullptr;
    needsThirdParty = false;
    return nullptr;
}

Actor* BehaviorActivity::pickWeightedTownNpc() const
{
    if (!g_game)
        return nullptr;
    // What the NPC thinks of each one it knows, read once (its first record of each counts):
    // asking its records anew for every candidate would cost the square of the town.
    std::unordered_map<const SafeClass*, float> regard;
    // The records are read only when a reputation factor is in use, since weighPartner ignores the
    // regard otherwise.
    if (activity && (activity->PickTargetMultGoodReputation != 0.0f || activity->PickTargetMultBadReputation != 0.0f))
        for (const ReputationRecord& record : owner->reputations)
            regard.emplace(record.entity.get(), record.value);
    // NPCs the owner has no record of are weighed with the default reputation.
    const float neutral = g_gameSettings ? g_gameSettings->defaultNpcReputation : 0.0f;
    // Weighed once: the candidates with their running sums, in slot order.
    std::vector<std::pair<Actor*, float>> candidates;
    float total = 0.0f;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
    {
        Actor* npc = g_game->getTownNpc(slot);
        if (!npc || !isLiving(*npc) || isConcernedByCaptivity(*npc))
            continue;
        const auto known = regard.find(npc);
        const float weight = weighPartner(*npc, known == regard.end() ? neutral : known->second);
        // Written as a negation so that a weight that is not a number is dropped too, before it
        // can spoil the running sums.
        if (!(weight > 0.0f))
            continue;
        total += weight;
        candidates.emplace_back(npc, total);
    }
    if (candidates.empty())
        return nullptr;
    const float goal = draw() * total;
    // Weights 1, 2, 1 are stored as sums 1, 3, 4. A draw of 0.5 gives the goal 2, and the first
    // sum above it belongs to the second NPC.
    for (const auto& [npc, running] : candidates)
        if (running > goal)
            return npc;
    return nullptr;
}

float BehaviorActivity::partnerWeight(const Actor& npc) const
{
    return owner ? weighPartner(npc, owner->getReputationWith(&npc)) : 0.0f;
}

// Starts at 1 and multiplies in one factor per setting that is not 0. The wrong sex is the one
// case that excludes an NPC through a weight of 0; the other settings merely shift the odds.
float BehaviorActivity::weighPartner(const Actor& npc, float reputation) const
{
    if (!activity || !owner)
        return 0.0f;
    if (activity->PickTargetOppositeGender && npc.isMale() == owner->isMale())
        return 0.0f;
    float weight = 1.0f;
    if (const float m = activity->PickTargetMultMoreMoney; m != 0.0f)
    {
        const int32_t difference = npc.getStat(CharacterStat::Money) - owner->getStat(CharacterStat::Money);
        const float average = averageMoney(owner->getStat(CharacterStat::Level));
        // Only a richer NPC is affected, in proportion to the average money at the owner's level.
        // Being 200 richer at an average of 100 with a setting of 1 triples the weight.
        if (difference >= 1 && average > 0.0f)
            weight *= signedFactor(m * static_cast<float>(difference) / average);
    }
    // 50 is the neutral point, and each reputation factor acts on its own side of it. With a
    // setting of 1, a reputation of 75 gives 1 + 25 / 50 = 1.5; with -1 it gives 1 / 1.5.
    if (const float g = activity->PickTargetMultGoodReputation; g != 0.0f && reputation - 50.0f > 0.0f)
        weight *= signedFactor(g * (reputation - 50.0f) / 50.0f);
    if (const float b = activity->PickTargetMultBadReputation; b != 0.0f && 50.0f - reputation > 0.0f)
        weight *= signedFactor(b * (50.0f - reputation) / 50.0f);
    if (const float c = activity->PickTargetMultCloseDistance; c != 0.0f && g_gameSettings)
    {
        const float width = static_cast<float>(g_gameSettings->levelTileWidth) * g_gameSettings->tileSize;
        if (width > 0.0f)
        {
            // Capping the distance at the level's width keeps the bracket below between 0.05 and
            // 1.05, so the sign of the setting alone decides whether closeness helps. With a
            // setting of 1 the factor runs from 2.05 beside the owner to 1.05 at full width.
            const float distance = std::min(positionDistance(owner->position, npc.position), width);
            weight *= signedFactor(c * (1.05f - distance / width));
        }
    }
    return weight;
}

Entity* BehaviorActivity::findMarriageCandidate() const
{
    if (!owner || (owner->archetype && owner->archetype->noRelationships) || owner->getSpouse())
        return nullptr;
    const ReputationRecord* best = nullptr;
    for (const ReputationRecord& record : owner->reputations)
    {
        const auto* other = record.entity.getAs<Sentient>();
        if (!other || other->isMale() == owner->isMale() || isDeadEntity(*other) ||
            other->getNpcType() != NpcType::Normal)
            continue;
        // The strict comparison keeps the earlier record when two are liked equally.
        if (!best || record.value > best->value)
            best = &record;
    }
    Sentient* candidate = best ? best->entity.getAs<Sentient>() : nullptr;
    // Captivity and the minimum regard are tested on the favourite alone. If it fails, nobody is
    // proposed; the second most liked is not tried.
    if (!candidate || isDeadEntity(*candidate) || isConcernedByCaptivity(*candidate) ||
        (g_gameSettings && best->value < g_gameSettings->minReputationForMarriage))
        return nullptr;
    return candidate;
}

// ---------------------------------------------------------------------------------------------
// Running

bool BehaviorActivity::lostPartner() const
{
    return (needsTarget && !target.get()) || (needsThirdParty && !thirdParty.get()) ||
           (needsPlayerTarget && !playerTarget.get());
}

// When the activity involves a player, the walk goes to the player even if an NPC target was
// picked as well.
Entity* BehaviorActivity::walkGoal() const
{
    return needsPlayerTarget ? playerTarget.getAs<Entity>() : target.getAs<Entity>();
}

void BehaviorActivity::restartContinueTimer()
{
    continueTimer.active = true;
    continueTimer.duration = activity ? activity->drawContinueTime() : 0.0f;
    continueTimer.remaining = continueTimer.duration;
}

// Works as a small state machine: wait out continueTimer, walk until near, then perform. Without a
// walk the first performance comes at the first update; after a walk it waits for one drawn
// continue time.
void BehaviorActivity::update(float /*dt*/)
{
    // 1. Nothing to do, or a partner gone. A pastime that ended at its start (it cannot be done)
    // is not performed in the tick it started in.
    if (finished)
        return;
    if (!owner || !activity || lostPartner())
    {
        finished = true;
        return;
    }
    // 2. Waiting for the next performance.
    if (continueTimer.active && continueTimer.remaining > 0.0f)
        return;
    // 3. Walking to the partner.
    if (mode == Walking)
    {
        Entity* partner = walkGoal();
        // An activity that walks but has no partner ends here, as does a walk whose partner died
        // or changed zone.
        if (!partner || partner->isDead() || partner->position.zone != owner->position.zone)
        {
            finished = true;
            return;
        }
        // While a leg is under way there is nothing to measure; onEvent sets the flag again.
        if (!checkArrival)
            return;
        if (positionDistance(owner->position, partner->position) < ArrivalDistance)
        {
            mode = Performing;
            restartContinueTimer();
        }
        else
            walkTowards(partner);
        return;
    }
    // 4. Performing, then once more or the end.
    perform();
    if (g_randomSystem && g_randomSystem->chance(activity->ChanceToContinue, 0))
        restartContinueTimer();
    else
        finished = true;
}

void BehaviorActivity::walkTowards(Entity* partner)
{
    if (!partner || !owner)
        return;
    // With 600 to go the NPC heads for a point one leg ahead; once less than 250 remains it goes
    // to the partner itself.
    if (positionDistance(owner->position, partner->position) < LegLength)
        owner->moveToEntity(partner);
    else
        owner->moveTo(legTowards(*owner, partner->position, LegLength));
    // Keeps update from ordering a new walk in every tick before the path search has answered.
    checkArrival = false;
    pathFailures = 0;
}

void BehaviorActivity::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (simpleEvent == SimpleEvent::PathFindingFailed)
    {
        ++pathFailures;
        if (pathFailures > MaxPathFailures)
            finished = true;
        else
        {
            // Tried again from where it stands, counting on: ten failures end the walk.
            const int32_t failures = pathFailures;
            walkTowards(walkGoal());
            pathFailures = failures;
        }
    }
    else if (simpleEvent == SimpleEvent::PathFindingSuccess)
        checkArrival = true;
}

void BehaviorActivity::stop()
{
    // The pause is counted anew from the end of the activity, so a long one is not followed at
    // once by the next.
    restartActivityTimer();
    if (owner)
        owner->stopMoving(false);
}
