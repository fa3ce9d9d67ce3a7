// The actor's tick: the Sentient's share, then either the dead branch with the life states
// (death work, loot, corpse, revival, rising undead, fading, removal) or the living steps (the
// covenant's member checks, the activity test, senses, targeting, behaviours, movement, facing,
// visibility, morale). An inactive actor stops after the activity test, so actors far from every
// player cost little. Also the behaviour choice and the routing of events to the behaviours.
#include "server/creatures/Actor.h"

#include "core/Database.h"
#include "core/EventSystem.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The animations of a death: "dying" plays once and holds, "dead" holds its last frame.
constexpr int32_t DyingPriority = 13;
constexpr int32_t DeadPriority = 12;
// The revival's search for a free spot, and the range of the risen undead's sound.
constexpr int32_t ReviveRings = 5;
constexpr float UndeadSoundRange = 300.0f;

// The plane distance to the nearest player, living or not; NoPlayerDistance without one.
float nearestPlayerDistance(const Actor& actor)
{
    const Player* nearest = g_game ? g_game->findNearestPlayer(actor.position, false) : nullptr;
    return nearest ? positionDistance(actor.position, nearest->position) : Actor::NoPlayerDistance;
}

void restartTimer(RandomTimer& timer, float seconds)
{
    timer.active = true;
    timer.duration = seconds;
    timer.remaining = seconds;
}
}

// ---------------------------------------------------------------------------------------------
// The tick

void Actor::update(float seconds)
{
    // 1-2. The Sentient's share; a dead actor runs the dead branch only.
    Sentient::update(seconds);
    if (isDeadActor())
    {
        // A planet leaves the tick here, so it never enters the life states below and gets no
        // corpse time or fade from them.
        if (isPlanet())
        {
            onPlanetDestroyed();
            return;
        }
        // Set again on each dead tick; resurrect clears it.
        if (archetype && archetype->hiddenWhenDead)
            flags |= EntityFlags::Hidden;
        switch (lifeState)
        {
        // Dead while the life state still says Alive means the death is new. onDeath moves the
        // state to Dying, so it runs once per death, and resurrect sets Alive again for the next
        // one.
        case ActorLifeState::Alive:
        {
            onDeath();
            ModelAnimationFacts dying;
            const bool hasDying = getAnimation("dying", dying) && dying.frameCount >= 1 &&
                                  playAnimation("dying", DyingPriority, Hold, false);
            // Without a playable dying animation nothing would end the Dying state at the right
            // moment, so the corpse state is entered in the same tick.
            if (!hasDying)
                enterDeadState();
            break;
        }
        case ActorLifeState::Dying:
            // The dying animation is played with Hold, so a held last frame counts as its end too.
            if (animationFinished || animationHeld)
            {
                enterDeadState();
                playAnimation("dead", DeadPriority, Hold, true);
            }
            break;
        case ActorLifeState::Dead:
            if (deathTimer.isExpired())
            {
                // The question about rising is asked again here, after enterDeadState asked it
                // first. A corpse that no longer qualifies, for instance because its killer is
                // gone, fades like the others.
                if (getRespawnTime() > 0.0f || shouldRiseUndead())
                    resurrect();
                else
                {
                    const float fadeTime = archetype ? archetype->removeFadeTime : 0.0f;
                    lifeState = ActorLifeState::Fading;
                    // The timer outlasts the fade by half a second: a fade of 2 seconds gives 2.5,
                    // so the actor is fully transparent before it becomes Removed.
                    restartTimer(deathTimer, fadeTime + 0.5f);
                    fadeTo(0.0f, fadeTime);
                }
            }
            break;
        case ActorLifeState::Fading:
            playAnimation("dead", DeadPriority, Hold, false);
            if (deathTimer.isExpired())
                lifeState = ActorLifeState::Removed;
            break;
        default:
            break;
        }
        // Posted again every tick until the Game deletes the actor: each event reaches it through
        // a weak reference, so the ones after the first find nobody.
        if (lifeState == ActorLifeState::Removed)
            postEvent(EntityEvent::Delete, 0.0f);
        return;
    }

    // 3-5. Stations, planets, and the covenant's questions about its member.
    updateConstruction(seconds);
    updatePlanetProduction();
    // These questions share the timer of the activity test and must stay above updateActive, which
    // restarts it. Below that call they would find the timer running again. Each action ends the
    // tick, because the covenant has just disposed of this member.
    if (Covenant* covenant = getCovenant(); covenant && activityTimer.isExpired())
    {
        if (covenant->isSpareShip(this))
        {
            covenant->recycleShip(this);
            return;
        }
        if (covenant->isEliminatedPlanet(this))
        {
            covenant->destroyPlanet(this);
            return;
        }
        if (covenant->isSpareStarbase(this))
        {
            covenant->dismissStarbase(this);
            return;
        }
    }

    // 6-7. The activity test; an inactive actor is done.
    updateActive();
    // Everything from here on is skipped for a sleeping actor, while the Sentient's share,
    // construction and planet production above have already run.
    if (!active)
        return;

    // 8-14. Senses, targeting, knowledge and behaviours (the skill list ticks with the Sentient's
    // share, once).
    runSenses();
    updateOpponents(seconds);
    updateKnowledge();
    // Runs after the senses and the opponents, so a behaviour decides on this tick's targets, and
    // before the movement that carries out its decision.
    thinkBehaviors(seconds);

    // 15-21. Movement, facing, idling, visibility, morale, hunger and the fighter's bay.
    // A travelling ship in a level nobody watches has that level built, so that it flies on.
    if (g_worldServices && g_worldServices->isLevelLoaded(position.zone))
        updateMovement();
    else if (g_worldServices && keepsWorldActive() && entityNumber >= 0)
        g_worldServices->setWatcherLevel(entityNumber, position.zone);
    if (currentBehavior)
        updateFacing();
    playIdleAnimation(0);
    updateVisibility();
    updateMorale(seconds);
    updateHunger(seconds);
    // Asked on every active tick, so a fighter that loses its leader's support starts to fade at
    // once.
    if (archetype && archetype->comesFromFighterBay && !isSupportedByLeader())
        fadeRemove(1.0f);
}

void Actor::updateActive()
{
    // Between two tests the actor keeps its last answer.
    if (!activityTimer.isExpired())
        return;
    const float distance = nearestPlayerDistance(*this);
    // Distant actors are tested half as often, since both ends of the random interval double. The
    // range is set before start(), which draws from it.
    const float factor = distance < NearPlayerDistance ? 1.0f : 2.0f;
    activityTimer.minTime = ActivityMinTime * factor;
    activityTimer.maxTime = ActivityMaxTime * factor;
    activityTimer.start();

    const Sentient* leader = getLeader();
    const auto* leaderActor = dynamic_cast<const Actor*>(leader);
    const auto* targetActor = dynamic_cast<const Actor*>(getTarget());
    const Covenant* covenant = getCovenant();
    const GameSettings* settings = g_gameSettings;
    // Sleep needs every one of these conditions. A target that is not an Actor keeps this one
    // awake, as does an active or player leader, a covenant that has committed it, or zone 0 while
    // the town is set to stay active.
    const bool maySleep = canSleep() && (!getTarget() || (targetActor && targetActor->canSleep())) &&
                          !(leaderActor && leaderActor->active) && !(covenant && covenant->isActorCommitted(this)) &&
                          !dynamic_cast<const Player*>(leader) &&
                          (!(settings && settings->townAlwaysActive) || position.zone != 0);
    if (!maySleep)
    {
        active = true;
        return;
    }
    const bool wasActive = active;
    if (active)
    {
        // Falling asleep takes both distance and idleness: an actor busy with a behaviour other
        // than Sleep stays awake however far the players are. Waking takes distance alone. At
        // exactly the activation distance neither test holds and the state stays as it was.
        const bool idle = !currentBehavior || currentBehavior->getType() == ActorBehavior::Sleep;
        if (idle && distance > activationDistance)
            active = false;
    }
    else if (distance < activationDistance)
        active = true;
    // An enemy that keeps the world active can stand in for a player. It holds this actor awake or
    // wakes it, so such a ship meets acting opponents where no player is near.
    if (!active && g_game)
    {
        std::vector<Entity*> near;
        g_game->findEntitiesNearEntity(this, near, activationDistance, EntityQueryFlags::Enemies, false);
        for (Entity* entity : near)
            if (const auto* other = dynamic_cast<const Actor*>(entity); other && other->keepsWorldActive())
            {
                active = true;
                break;
            }
    }
    // Only on the change to sleep. The visibility update in update() is not reached by a sleeping
    // actor, so it is made here once.
    if (wasActive && !active)
    {
        clearOpponents();
        updateVisibility();
    }
}

bool Actor::keepsWorldActive() const
{
    // True for a covenant member with one of the listed missions that leads itself, has no leader
    // or is led by a planet. A ship following another ship does not count, whatever its own
    // mission.
    const Covenant* covenant = getCovenant();
    if (!covenant)
        return false;
    const Sentient* leader = getLeader();
    if (leader && leader != this && !leader->isPlanet())
        return false;
    switch (shipMission)
    {
    case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 11:
        return true;
    default:
        return false;
    }
}

bool Actor::isNearestPlayerWithin(float range) const
{
    // False when no player is found. A player at exactly the range counts as within it.
    const Player* nearest = g_game ? g_game->findNearestPlayer(position, false) : nullptr;
    return nearest && positionDistance(position, nearest->position) <= range;
}

// Returns whether a scan was made in this call, not whether it found anyone.
bool Actor::runSenses()
{
    // An actor that can go after its target has no need to look for another. One that is hidden or
    // cannot move keeps scanning even with a target.
    if (getTarget() && canMove() && !(flags & EntityFlags::Hidden))
        return false;
    if (isBlinded())
        return false;
    // A petrified actor may scan although it cannot attack.
    if (!canAttackNow() && !petrified)
        return false;
    if (sensesTimer.active && sensesTimer.remaining > 0.0f)
        return false;
    const float senses = archetype ? archetype->sensesTime : 0.0f;
    // The wait restarts before the scan, so an empty result costs the full pause too. Varying it
    // by a quarter spreads the scans of actors that share an archetype over different ticks.
    restartTimer(sensesTimer, g_randomSystem ? g_randomSystem->varyByFraction(senses, 0.25f) : senses);
    scanForEnemies();
    recruitFollowers();
    return true;
}

void Actor::recruitFollowers()
{
    const MonsterArchetype* a = archetype;
    // An archetype that names no follower kind takes nobody: the scan is not needed.
    if (!a || a->followers.empty() || !g_game)
        return;
    // A negative limit means no limit, while 0 is full from the start. With a limit of 3 the third
    // follower closes the list.
    const auto full = [this, a] {
        return a->maxFollowers >= 0 && static_cast<int32_t>(followers.size()) >= a->maxFollowers;
    };
    if (full())
        return;
    std::vector<Entity*> near;
    g_game->findEntitiesNearEntity(this, near, a->followerRange, EntityQueryFlags::Any | EntityQueryFlags::NotSource,
                                   false);
    for (Entity* entity : near)
    {
        auto* candidate = dynamic_cast<Actor*>(entity);
        // A candidate that already has a leader is passed over, so leaders do not take each
        // other's followers.
        if (!candidate || !candidate->archetype || candidate->getLeader() ||
            std::find(a->followers.begin(), a->followers.end(), candidate->archetype->entry) == a->followers.end() ||
            !canAddFollower(a->maxFollowers, candidate, this))
            continue;
        addFollower(a->maxFollowers, candidate, this);
        // The recruit forgets the fights it had before it joined.
        if (a->clearFollowerEnemies)
            candidate->clearOpponents();
        candidate->addStatusEffectByName(a->followerStatusEffect, this, 1, 0);
        // Checked after each recruit, because one scan can find more candidates than there are
        // places left.
        if (full())
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Behaviours

void Actor::thinkBehaviors(float dt)
{
    // The timers of all behaviours run, not just the current one's, so a waiting behaviour can
    // become ready. They are advanced before the choice, which then sees this tick's values.
    for (const std::unique_ptr<BehaviorBase>& behavior : behaviors)
        updateRandomTimers(behavior->timers, dt);
    chooseBehavior();
    if (currentBehavior)
        currentBehavior->update(dt);
}

void Actor::chooseBehavior()
{
    // A behaviour that must continue is neither stopped nor compared with the others.
    if (currentBehavior && currentBehavior->mustContinue())
        return;
    // The behaviour that just gave up is barred for this one pass. Without that it could start
    // again at once and the ones behind it would not get a turn.
    const BehaviorBase* stopped = nullptr;
    if (currentBehavior && !currentBehavior->wantsToContinue())
    {
        currentBehavior->stop();
        stopped = currentBehavior;
        currentBehavior = nullptr;
    }
    BehaviorBase* chosen = nullptr;
    // The order of the list is the priority. With A, B and C in the list and B running, A takes
    // over as soon as it wants to start, but C is not even asked, because the search ends at B.
    for (const std::unique_ptr<BehaviorBase>& behavior : behaviors)
        if (behavior.get() == currentBehavior || (behavior.get() != stopped && behavior->wantsToStart()))
        {
            chosen = behavior.get();
            break;
        }
    if (!chosen || chosen == currentBehavior)
        return;
    if (currentBehavior)
        currentBehavior->stop();
    // Set before start(), so that an event raised while the behaviour starts already reaches it
    // through onEvent and not through onEventInactive.
    currentBehavior = chosen;
    chosen->finished = false;
    chosen->start();
}

void Actor::stopCurrentBehavior()
{
    // The pointer is cleared after stop(), so the behaviour is still the current one while it
    // cleans up.
    if (currentBehavior)
        currentBehavior->stop();
    currentBehavior = nullptr;
}

void Actor::handleSimpleEvent(int32_t kind, Entity* other)
{
    Sentient::handleSimpleEvent(kind, other);
    // Behaviours receive the other entity's number, not a pointer; -1 stands for none.
    const int32_t argument = other ? other->entityNumber : -1;
    for (const std::unique_ptr<BehaviorBase>& behavior : behaviors)
    {
        if (behavior.get() == currentBehavior)
            behavior->onEvent(kind, argument);
        else
            behavior->onEventInactive(kind, argument);
    }
}

void Actor::dispatchEvent(Event& event)
{
    for (const std::unique_ptr<BehaviorBase>& behavior : behaviors)
    {
        // Each receiver reads the payload from its start. Without the rewind the second behaviour
        // would begin where the first stopped reading, and the same holds for the Sentient after
        // the loop.
        event.payload.rewind();
        behavior->onOwnerEvent(event);
    }
    event.payload.rewind();
    Sentient::dispatchEvent(event);
}

void Actor::onAddedToGame(int32_t argument)
{
    Entity::onAddedToGame(argument);
    if (!monsterType || !archetype)
        return;
    // The Game adds a restored actor with a non-zero argument; its attachments come from the save.
    if (argument == 0 && archetype->attachmentsAllowed && g_randomSystem)
    {
        // The generator's state comes from the appearance seed before either list is added, which
        // ties the draws made from it to that seed. The order of the two lists matters too:
        // swapped, each would get the other's draws.
        g_randomSystem->setState(5, static_cast<uint32_t>(appearanceSeed));
        addAttachmentList(monsterType->attachments, this);
        addAttachmentList(archetype->attachments, this);
    }
    // This also applies to a restored actor and replaces the name seed read from its save. Without
    // a loaded level the seed becomes 0.
    if (archetype->nameSeedFromLevel)
    {
        const Level* level = g_world && position.zone >= 0 ? g_world->getLevel(position.zone) : nullptr;
        nameSeed = level ? level->seed : 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Death

Entity* Actor::recordKiller(Entity* killer)
{
    // The first killer stays on record, and the actor itself is not recorded. The caller gets the
    // recorded killer, which may differ from the one it passed in.
    if (!recordedKiller.get() && killer != this)
        recordedKiller = killer;
    return getRecordedKiller();
}

void Actor::die(Entity* killer)
{
    // Recorded before the Sentient's part, so code reached from there can already ask for the
    // killer.
    recordKiller(killer);
    Sentient::die(killer);
}

void Actor::onDeath()
{
    // Loot comes first, while deathHandled still holds its value from before this death. It is set
    // at the end of onDeath and resurrect does not clear it, so an actor that dies again after a
    // revival drops its money but no second killer's loot.
    dropLoot(true, false, 0);
    lifeState = ActorLifeState::Dying;
    if (g_game)
    {
        g_game->cancelDelayedEvent(eventType(CreatureEvent::IdentifyItem), this);
        g_game->cancelDelayedEvent(eventType(CreatureEvent::Attack), this);
    }
    stopUsingSkill();
    clearOpponents();
    // The ties are cut in both directions: the actor leaves its leader and then releases its own
    // followers.
    removeFollower(this, getLeader());
    removeAllFollowers();
    stopCurrentBehavior();
    notifyDeath(getRecordedKiller());
    if (g_game && monsterType && !monsterType->triggerOnDeath.empty())
        g_game->fireTrigger(monsterType->triggerOnDeath, this, nullptr);
    deathHandled = true;
}

void Actor::notifyDeath(Entity* killer)
{
    if (!g_game)
        return;
    const MonsterArchetype* a = archetype;
    // The first two calls exclude each other, and a rescue, delivery, escort or special actor
    // takes the first even if it is an NPC. onActorKilled follows in every case.
    if ((a && (a->canBeRescued || a->canReceiveDelivery || a->canBeEscorted)) || isSpecialMonster())
        g_game->onEntityKilled(this, killer);
    else if (isNpc() && !getCovenant())
        g_game->onNpcKilled(this, killer, false);
    g_game->onActorKilled(this, killer);
}

void Actor::dropLoot(bool askKiller, bool force, int32_t extraItemsChance)
{
    // A covenant guard drops nothing at all, and its money stays on it.
    if (covenantGuard)
        return;
    // The money does not depend on deathHandled. It cannot fall twice because dropMoneyPiles sets
    // it to 0.
    dropMoneyPiles();
    if (!deathHandled || force)
        dropKillerLoot(askKiller, extraItemsChance, 0);
}

void Actor::dropKillerLoot(bool askKiller, int32_t extraItemsChance, int32_t killerExtraMoney)
{
    const MonsterArchetype* a = archetype;
    if ((isNpc() && !getCovenant()) || !a || a->noLoot || !g_spawnSystem)
        return;
    Entity* killer = getRecordedKiller();
    auto* killerCreature = dynamic_cast<Sentient*>(killer);
    // The share stays 0 when the killer is not to be asked or is no creature. A planet goes
    // further and drops nothing unless a killer was asked and has a share of at least 1.
    const float share = askKiller && killerCreature ? killerCreature->getLootShare(this) : 0.0f;
    if (isPlanet() && (!killer || !askKiller || share < 1.0f))
        return;
    int32_t items = a->lootExtraItemsChance + extraItemsChance;
    int32_t money = a->lootExtraMoney;
    int32_t magic = a->lootExtraMagicChance;
    // Only a multiplier above 1 adds to the chance. With xpMult 1.5 and 20 per unit the chance
    // rises by 10.
    if (a->xpMult > 1.0f && g_gameSettings)
        magic += static_cast<int32_t>(std::lround((a->xpMult - 1.0f) * g_gameSettings->magicChancePerXpMult));
    if (killer)
    {
        money += killer->getStat(CharacterStat::ExtraMoney) + killerExtraMoney;
        items += killer->getStat(CharacterStat::ItemsChance);
        magic += killer->getStat(CharacterStat::MagicChance);
    }
    // The killer's own stats count in full, those of its first follower by half. The division
    // drops the remainder, so 5 adds 2.
    if (const Sentient* follower = killerCreature ? killerCreature->getFirstFollower() : nullptr)
    {
        money += follower->getStat(CharacterStat::ExtraMoney) / 2;
        items += follower->getStat(CharacterStat::ItemsChance) / 2;
        magic += follower->getStat(CharacterStat::MagicChance) / 2;
    }
    g_spawnSystem->dropLoot(this, share, money, items, magic);
    if (killerCreature)
        killerCreature->onLootDropped(this);
}

void Actor::dropMoneyPiles()
{
    const int32_t money = getStat(CharacterStat::Money);
    if (money <= 0)
        return;
    // Up to 50 falls in one pile, and so does any sum of an NPC. More is split in five with the
    // remainder as a sixth: 53 gives five piles of 10 and one of 3.
    const int32_t pieces = money < 51 || isNpc() ? 1 : 5;
    const int32_t each = money / pieces;
    if (g_spawnSystem)
    {
        for (int32_t i = 0; i < pieces; ++i)
            g_spawnSystem->dropMoneyAmount(each, position);
        if (const int32_t rest = money - each * pieces; rest > 0)
            g_spawnSystem->dropMoneyAmount(rest, position);
    }
    setStat(CharacterStat::Money, 0);
}

void Actor::enterDeadState()
{
    // Must be set before the question about rising below, because canAutoRevive accepts only the
    // states Dead and Fading.
    lifeState = ActorLifeState::Dead;
    const Covenant* covenant = getCovenant();
    float corpseTime = archetype ? archetype->deathFadeTime : 0.0f;
    // A permanent statue gets no corpse time, even when its covenant would give it a respawn time.
    if (permanentStatue)
        corpseTime = 0.0f;
    else if (covenant && covenant->getMemberRespawnTime(this) > 0.0f)
        corpseTime = covenant->getMemberRespawnTime(this);
    restartTimer(deathTimer, corpseTime);
    // riseAsUndead replaces the corpse time started just above, so it has to come after that
    // start. A rising victim leaves no separate dead body behind.
    if (shouldRiseUndead())
        riseAsUndead();
    else if (isNpc() && !covenant && g_game)
        g_game->spawnDeadBody(getRecordedKiller(), this);
    if (deathSkill && !permanentStatue)
        Skill::use(nullptr, deathSkill, this, Skill::TriggeredUse, false, nullptr);
}

bool Actor::canAutoRevive() const
{
    return archetype && archetype->canBeRaised && !petrified && rarity < MonsterRarity::Unique && isDeadActor() &&
           (lifeState == ActorLifeState::Dead || lifeState == ActorLifeState::Fading);
}

bool Actor::shouldRiseUndead() const
{
    if (!canAutoRevive())
        return false;
    const auto* killer = dynamic_cast<const Actor*>(getRecordedKiller());
    // A killer led by a player raises nobody.
    if (!killer || dynamic_cast<const Player*>(killer->getLeader()))
        return false;
    return killer->isUndeadSpreader() || (killer->archetype && killer->archetype->victimRaiseDeadTime > 0.0f);
}

void Actor::riseAsUndead()
{
    auto* killer = dynamic_cast<Actor*>(getRecordedKiller());
    if (!killer || !killer->archetype)
        return;
    const std::string& effect = killer->archetype->victimRaiseDeadStatusEffect;
    // The killer's raise time becomes the length of the corpse state. When it runs out, update()
    // asks shouldRiseUndead again and then revives the actor.
    restartTimer(deathTimer, killer->archetype->victimRaiseDeadTime);
    if (isNpc() && equalsNoCase(effect, NewUndeadEnhancement) && g_game)
        g_game->queueNpcReactions("NpcTurnedZombie", makeLocParams("%s", name.c_str()), 0, nullptr, nullptr);
    addStatusEffectByName(effect, killer, 1, 0);
    if (killer->isUndeadSpreader())
        NewUndeadMark::layOn(*this, killer);
}

void Actor::resurrect()
{
    if (!canAutoRevive())
        return;
    // A fade under way has to be undone: its pending event would go on making the revived actor
    // transparent. In the Dead state no fade has begun and there is nothing to undo.
    if (lifeState == ActorLifeState::Fading)
    {
        deathTimer.active = false;
        if (g_game)
            g_game->cancelDelayedEvent(Entity::eventType(EntityEvent::FadeTo), this);
        alpha = archetype ? archetype->alpha : 1.0f;
    }
    flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    lifeState = ActorLifeState::Alive;
    health = maxHealth;
    playAnimation("idle", IdlePriority, Loop, true);
    // A covenant picks the place for its member; without one, a free spot near the corpse is
    // searched. If neither yields a place, the actor stands up where it lies.
    WorldPosition revival;
    Covenant* covenant = getCovenant();
    if (covenant && covenant->reviveMember(this, revival))
        warp(revival, 0);
    else if (!covenant && g_game && g_game->findFreeSpot(position, revival, ReviveRings, this, false, false, false, 0))
        warp(revival, 0);
    solid = true;
    firstLife = false;
    if (g_game)
        g_game->onPlayerResurrected(this);
    if (isUndeadSpreader())
    {
        playSound("Sounds/Monsters/Zombie/onsight.wav", UndeadSoundRange, 1.0f);
        Entity* killer = getRecordedKiller();
        const GameSettings* settings = g_gameSettings;
        // The uprising needs a recorded killer, who is handed to the new quest. The random draw is
        // made only once the killer and the settings are there.
        if (killer && settings && g_randomSystem && g_randomSystem->chance(settings->undeadSpreadUprisingChance, 0) &&
            g_game && g_database)
        {
            bool eventRan = false;
            g_game->createQuestFromDefinition(g_database->findEntry("QuestUprisingUndead"), killer, nullptr, 0, false,
                                              eventRan);
        }
    }
    clearOpponents();
}

float Actor::getRespawnTime() const
{
    // Only a covenant gives a respawn time. For the others the 0 means that a corpse either rises
    // as undead or fades.
    const Covenant* covenant = getCovenant();
    return covenant ? covenant->getMemberRespawnTime(this) : 0.0f;
}

void Actor::removeCorpse()
{
    if (!isDeadActor())
        return;
    // Only marks the corpse. The next update() sees Removed and posts the Delete event. A corpse
    // that waits for its respawn is left alone.
    if (getRespawnTime() <= 0.0f)
        lifeState = ActorLifeState::Removed;
}
