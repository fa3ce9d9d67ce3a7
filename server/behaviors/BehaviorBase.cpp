/*
 * Builds behaviours from their ids, fills in their settings and answers questions that several
 * kinds share. A new behaviour is made first and loaded second, because loading asks the object
 * for its type and derives the names of its data entries from it. The shared helpers keep no state
 * of their own; they read the actor, the game and the settings on each call and have a fallback
 * when one of these is missing.
 */
#include "server/behaviors/BehaviorBase.h"

#include "server/behaviors/BehaviorActivity.h"
#include "server/behaviors/BehaviorCombat.h"
#include "server/behaviors/BehaviorCorpse.h"
#include "server/behaviors/BehaviorTeleport.h"
#include "server/behaviors/BehaviorUseSkill.h"
#include "server/behaviors/BehaviorIdle.h"
#include "server/behaviors/BehaviorAdventure.h"
#include "server/behaviors/BehaviorMission.h"
#include "server/behaviors/BehaviorUseObject.h"

#include "core/Database.h"
#include "core/RandomTimer.h"
#include "server/creatures/Actor.h"
#include "core/Log.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"
#include "definitions/Enumerations.h"
#include "definitions/MonsterArchetype.h"

#include <string>

namespace
{
// The BehaviorData entry of that name; null when none (or another kind of entry has the name).
const DatabaseEntry* findBehaviorData(const std::string& name)
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry(name, "", DatabaseEntryType::BehaviorData) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::BehaviorData ? entry : nullptr;
}
}

// The result is not null for any id. A class that exists but has no case in the switch would come
// out as a NeutralBehavior and do nothing.
std::unique_ptr<BehaviorBase> createBehavior(int32_t id)
{
    if (id == ActorBehavior::Sleep)
        return std::make_unique<BehaviorSleep>();
    // The range is checked before the switch, so an unknown number cannot reach the default branch
    // and live on as a neutral behaviour with a meaningless id.
    if (id < 0 || id >= ActorBehavior::Count)
    {
        logPrint(LogError, "Could not create behavior %s\n", std::to_string(id).c_str());
        return std::make_unique<BehaviorSleep>();
    }
    switch (id)
    {
    case ActorBehavior::Idle:
        return std::make_unique<BehaviorIdle>();
    case ActorBehavior::Melee:
        return std::make_unique<BehaviorMelee>();
    case ActorBehavior::ReturnHome:
        return std::make_unique<BehaviorReturnHome>();
    case ActorBehavior::Ranged:
        return std::make_unique<BehaviorRanged>();
    case ActorBehavior::Approach:
        return std::make_unique<BehaviorApproach>();
    case ActorBehavior::Retreat:
        return std::make_unique<BehaviorRetreat>();
    case ActorBehavior::FollowLeader:
        return std::make_unique<BehaviorFollowLeader>();
    case ActorBehavior::AvoidLeader:
        return std::make_unique<BehaviorAvoidLeader>();
    case ActorBehavior::Jump:
        return std::make_unique<BehaviorJump>();
    case ActorBehavior::UseObject:
        return std::make_unique<BehaviorUseObject>();
    case ActorBehavior::EatCorpse:
        return std::make_unique<BehaviorEatCorpse>();
    case ActorBehavior::DestroyCorpse:
        return std::make_unique<BehaviorDestroyCorpse>();
    case ActorBehavior::RaiseDead:
        return std::make_unique<BehaviorRaiseDead>();
    case ActorBehavior::Spawner:
        return std::make_unique<BehaviorSpawner>();
    case ActorBehavior::Pray:
        return std::make_unique<BehaviorPray>();
    case ActorBehavior::Suicide:
        return std::make_unique<BehaviorSuicide>();
    case ActorBehavior::Teleport:
        return std::make_unique<BehaviorTeleport>();
    case ActorBehavior::TeleportToLeader:
        return std::make_unique<BehaviorTeleportToLeader>();
    case ActorBehavior::TeleportRaid:
        return std::make_unique<BehaviorTeleportRaid>();
    case ActorBehavior::Transfer:
        return std::make_unique<BehaviorTransfer>();
    case ActorBehavior::UseSkill:
        return std::make_unique<BehaviorUseSkill>();
    case ActorBehavior::LifestoneRegen:
        return std::make_unique<BehaviorLifestoneRegen>();
    case ActorBehavior::Adventure:
        return std::make_unique<BehaviorAdventure>();
    case ActorBehavior::Scout:
        return std::make_unique<BehaviorScout>();
    case ActorBehavior::Colonize:
        return std::make_unique<BehaviorColonize>();
    case ActorBehavior::AttackPlanet:
        return std::make_unique<BehaviorAttackPlanet>();
    case ActorBehavior::Deliver:
        return std::make_unique<BehaviorDeliver>();
    case ActorBehavior::Activity:
        return std::make_unique<BehaviorActivity>();
    default:
        // Keeps the id, so getType still names the right kind and loadParameters finds that kind's
        // data.
        return std::make_unique<NeutralBehavior>(id);
    }
}

void BehaviorBase::printDebug() const
{
    logPrint(LogNormal, "Current behavior: %s\n", enumValueText(getType(), actorBehaviorNames, false).c_str());
}

void BehaviorBase::loadParameters(const MonsterArchetype* archetype, BehaviorBase& behavior)
{
    const DatabaseEntry* entry = archetype ? archetype->getEntry() : nullptr;
    if (!entry)
        return;
    // The names are built from the kind's text. For "Jump" the archetype's field is "JumpData",
    // and the fallback entry is "BehaviorDataDefaultJump".
    const std::string kind = enumValueText(behavior.getType(), actorBehaviorNames, false);
    const std::string dataName = entry->getString(kind + "Data");
    const DatabaseEntry* data = nullptr;
    if (!dataName.empty())
    {
        data = findBehaviorData(dataName);
        // A wrong name is logged but not fatal: it falls back to the default entry, as an empty
        // name does without the log line.
        if (!data)
            logPrint(LogError, "Couldn't find behavior data %s\n", dataName.c_str());
    }
    if (!data)
        data = findBehaviorData("BehaviorDataDefault" + kind);
    if (data)
        behavior.loadData(*data);
    // Runs last and even when no data entry was found, so where both loaders set the same field
    // the archetype's own value stands.
    behavior.loadOwnerSettings(*entry);
}

bool BehaviorBase::enemyCloserThan(const Actor* owner, const RandomTimer& timer, float range)
{
    const Entity* enemy = owner ? owner->getTarget() : nullptr;
    // A timer that is inactive or has run out does not block. The distance must be below the
    // range: at exactly 100 with a range of 100 the answer is no.
    if (!enemy || (timer.active && timer.remaining > 0.0f))
        return false;
    return EntityBase::distanceTo(enemy, owner, false) < range;
}

bool BehaviorBase::isPartnerPlayerNear(const Actor* owner)
{
    // Only the nearest player is looked at. If someone else stands closer than the conversation
    // partner, the answer is no, even with the partner in range.
    const Player* player = owner && g_game ? g_game->findNearestPlayer(owner->position, false) : nullptr;
    return player && player->getNpcPartner() == owner && owner->canTurn() && owner->archetype &&
           EntityBase::distanceTo(player, owner, false) < owner->archetype->maxLookAtDistance;
}

WorldPosition BehaviorBase::legTowards(const Actor& actor, const WorldPosition& goal, float length)
{
    // Rings searched around a leg's end for a free spot.
    constexpr int32_t LegEndRings = 8;
    Vector2 d = WorldPosition::difference(actor.position, goal);
    d.normalize();
    // The leg has the full length whatever the distance to the goal: with a goal 30 away and a
    // length of 100 it ends 70 beyond it. Callers that must not overshoot have to pass a shorter
    // length.
    WorldPosition end = WorldPosition::offsetCopy(actor.position, d * length);
    // Free spots are searched on a loaded level only; elsewhere the raw point is returned,
    // unsnapped.
    if (!g_worldServices || !g_worldServices->isLevelLoaded(end.zone))
        return end;
    if (g_gameSettings && g_gameSettings->useCollision)
        end.snapAndWrap();
    // The search writes its result into end, so the centre of the rings is kept apart. It is also
    // the answer when all rings are full, whatever the search left in end.
    const WorldPosition snapped = end;
    for (int32_t ring = 0; ring <= LegEndRings && g_game; ++ring)
        if (g_game->findFreeSpotOnRing(snapped, ring, end, &actor, false, false, 0))
            return end;
    return snapped;
}

int32_t BehaviorSleep::getType() const
{
    return ActorBehavior::Sleep;
}

void NeutralBehavior::copySettings(const BehaviorBase& prototype)
{
    // One class serves many ids, so a matching class is not enough here: without the id test, one
    // kind could take over another kind's data.
    if (const auto* same = dynamic_cast<const NeutralBehavior*>(&prototype); same && same->id == id)
        data = same->data;
}
