/*
 * Gives creatures five behaviours: eating, blasting or raising corpses, spawning an actor when an
 * enemy is near, and praying to regain power. The three that work on corpses share a pattern:
 * wantsToStart() waits out a random timer, searches, and rearms the timer when nothing is found.
 * No result is kept between the calls, so start() searches again and must cope with finding
 * nothing. Eating and raising then run over several updates until a finished flag or the loss of
 * the corpse ends them, while blasting and spawning do all their work inside start().
 */
#include "server/behaviors/BehaviorCorpse.h"

#include "core/Database.h"
#include "core/VectorMath.h"
#include "definitions/Enumerations.h"
#include "definitions/MonsterArchetype.h"
#include "model/StatusEffectBase.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"

#include <limits>

namespace
{
// Dead entities of no covenant around the owner.
constexpr uint32_t CorpseFlags = EntityQueryFlags::Dead | EntityQueryFlags::NoCovenant;
constexpr int32_t EatPriority = 9;

// Gives null for an empty name or when no database is loaded, so callers can treat an unset
// setting and an unknown entry alike.
const DatabaseEntry* findAnyEntry(const std::string& name)
{
    return name.empty() || !g_database ? nullptr : g_database->findEntry(name);
}

// The nearest actor around the owner that passes the test; the first of equals.
template <typename Test>
Actor* nearestCorpse(const Actor* owner, float range, Test test)
{
    if (!owner || !g_game)
        return nullptr;
    std::vector<Entity*> found;
    g_game->findEntities(owner, range, CorpseFlags, owner->position, false, found);
    Actor* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Entity* entity : found)
    {
        // The query returns entities of other kinds too, so the cast drops whatever is not an
        // actor. Actors already marked Removed are skipped, which keeps a corpse from being used
        // twice.
        auto* actor = dynamic_cast<Actor*>(entity);
        if (!actor || actor->lifeState == ActorLifeState::Removed || !test(*actor))
            continue;
        if (const float distance = EntityBase::distanceTo(actor, owner, false); distance < bestDistance)
        {
            best = actor;
            bestDistance = distance;
        }
    }
    return best;
}

// Needs a maximum health above 0, so things that never had health do not count as dead. Null gives
// false, and so does a corpse that has been brought back to 1 health or more.
bool isCorpse(const Entity* entity)
{
    return entity && entity->maxHealth > 0 && entity->health < 1;
}
}

// ---------------------------------------------------------------------------------------------
// EatCorpse

BehaviorEatCorpse::BehaviorEatCorpse()
{
    // The list holds the address of a member, so the entry is good only as long as this object
    // lives. That is why copySettings() copies the timer's bounds and not the list.
    timers.push_back(&senseTimer);
}

int32_t BehaviorEatCorpse::getType() const
{
    return ActorBehavior::EatCorpse;
}

// Takes over the settings only; the chosen corpse, the phase and the count of meals stay as they
// are. A prototype of another type changes nothing.
void BehaviorEatCorpse::copySettings(const BehaviorBase& prototype)
{
    const auto* same = dynamic_cast<const BehaviorEatCorpse*>(&prototype);
    if (!same)
        return;
    maxRange = same->maxRange;
    senseTime = same->senseTime;
    animName = same->animName;
    maxCorpsesToEat = same->maxCorpsesToEat;
    statusEffect = same->statusEffect;
    healthRegen = same->healthRegen;
    showSurface = same->showSurface;
    canMove = same->canMove;
    eatEffect = same->eatEffect;
    victimEffect = same->victimEffect;
    doneSoundName = same->doneSoundName;
    foodSpecificBonus = same->foodSpecificBonus;
    senseTimer.minTime = same->senseTimer.minTime;
    senseTimer.maxTime = same->senseTimer.maxTime;
}

void BehaviorEatCorpse::loadData(const DatabaseEntry& entry)
{
    maxRange = entry.getFloat("MaxRange", 0.0f);
    senseTime = entry.getFloat("SenseTime", 0.0f);
    // The bounds lie a tenth either side of the setting: a SenseTime of 10 gives 9 to 11.
    senseTimer.minTime = 0.9f * senseTime;
    senseTimer.maxTime = 1.1f * senseTime;
    animName = entry.getString("AnimName");
    maxCorpsesToEat = entry.getInt("MaxCorpsesToEat");
    statusEffect = entry.getString("StatusEffect");
    healthRegen = entry.getFloat("HealthRegen", 0.0f);
    entry.getIntList("ShowSurface", showSurface, true, false);
    canMove = entry.getBool("CanMove");
    eatEffect = entry.getString("EatEffect");
    victimEffect = entry.getString("VictimEffect");
    doneSoundName = entry.getString("DoneSoundName");
    foodSpecificBonus = entry.getBool("FoodSpecificBonus");
}

Actor* BehaviorEatCorpse::findCorpse() const
{
    return nearestCorpse(owner, maxRange, [](const Actor& actor) {
        return actor.archetype && actor.archetype->canBeEaten && !actor.isPetrified();
    });
}

// Refuses once the owner has had its fill, so a limit of 0 means it never eats. An idle timer is
// armed by the first call, which makes a new owner wait before its first search.
bool BehaviorEatCorpse::wantsToStart()
{
    if (!owner || corpsesEaten >= maxCorpsesToEat)
        return false;
    // An enemy that targets the owner in return keeps it from eating; a target that is looking
    // elsewhere does not.
    if (const Entity* enemy = owner->getTarget(); enemy && enemy->getTarget() == owner)
        return false;
    if (!senseTimer.active)
        senseTimer.start();
    if (senseTimer.remaining > 0.0f)
        return false;
    if (findCorpse())
        return true;
    // Rearming after a failed search keeps the area query from running at every check.
    senseTimer.start();
    return false;
}

bool BehaviorEatCorpse::wantsToContinue()
{
    return isCorpse(getCorpse()) && !finished;
}

void BehaviorEatCorpse::start()
{
    finished = false;
    // The corpse may have gone since wantsToStart() saw it. A null here is harmless to update(),
    // which returns early, and makes wantsToContinue() false.
    corpse = findCorpse();
    // An owner that cannot move eats from where it stands, anywhere within maxRange. Without an
    // animation it goes straight to Eating, as there is nothing to play or wait for.
    phase = canMove ? Walking : animName.empty() ? Eating : BeginEating;
}

void BehaviorEatCorpse::stop()
{
    if (owner)
        owner->stopMoving(false);
}

// Drives the walk: update() never measures the distance itself, so the success event is what leads
// from Walking to BeginEating. A failure ends the meal and rearms the timer, so that an
// unreachable corpse is not chosen again at once.
void BehaviorEatCorpse::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (simpleEvent == SimpleEvent::PathFindingFailed)
    {
        finished = true;
        senseTimer.start();
    }
    else if (simpleEvent == SimpleEvent::PathFindingSuccess)
        phase = BeginEating;
}

// Runs one phase per call. BeginEating turns the owner and starts the animation, and the meal
// itself comes in a later update at the earliest.
void BehaviorEatCorpse::update(float /*dt*/)
{
    Actor* eaten = getCorpse();
    if (!owner || !eaten)
        return;
    switch (phase)
    {
    case Walking:
        owner->moveToEntity(eaten);
        break;
    case BeginEating:
        if (canMove)
        {
            // On top of the corpse there is no useful direction towards it, so the owner takes the
            // opposite of the corpse's facing: 30 degrees becomes 210 before normalizing. Farther
            // off it simply turns to the corpse.
            if (WorldPosition::isWithinSquare(owner->position, eaten->position, 0.1f))
                owner->facing = normalizeAngle180(eaten->facing + 180.0f);
            else
                EntityBase::faceEntity(eaten, owner, false);
        }
        if (owner->model.isSet() && !animName.empty())
            owner->playAnimation(animName, EatPriority, EntityBase::PlayOnce, false);
        phase = Eating;
        break;
    case Eating:
        // The meal takes effect only when the animation has played out; with no animation name it
        // happens at once.
        if (!animName.empty() && !owner->animationFinished)
            break;
        eat(*eaten);
        break;
    default:
        break;
    }
}

// Carries out the meal in a fixed order: effects and sound at the positions of both, then the
// corpse's bonuses are noted, then the corpse is removed, and last the owner is rewarded. Nothing
// of the corpse is read after its removal.
void BehaviorEatCorpse::eat(Actor& eaten)
{
    if (g_game)
    {
        if (!victimEffect.empty())
            g_game->spawnTemporaryModel(victimEffect, eaten.position, EffectSeconds, nullptr);
        if (!eatEffect.empty())
            g_game->spawnTemporaryModel(eatEffect, owner->position, EffectSeconds, nullptr);
    }
    if (!doneSoundName.empty())
        owner->playSound(doneSoundName, SoundFarDistance, 0.0f);
    // The bonuses of the meal are read before the corpse goes.
    std::vector<DatabaseEntry*> eatenEnhancements;
    // Keeps the definitions rather than the effects themselves, which belong to the corpse. Only
    // monster enhancements marked as edible are passed on.
    for (const auto& effect : eaten.getStatusEffectList())
        if (DatabaseEntry* definition = effect->getEntry();
            definition && definition->getType() == DatabaseEntryType::MonsterEnhancement && effect->canEat)
            eatenEnhancements.push_back(definition);
    const std::string eatenBonus =
        eaten.archetype && eaten.archetype->getEntry() ? eaten.archetype->getEntry()->getString("EatenBonus") : "";
    eaten.removeCorpse();
    // The count is used before it is raised, so it indexes from 0: with a list of 4 and 7 the
    // first meal uncovers surface 4, the second 7, and later ones none. Negative or too large
    // surface numbers are skipped.
    if (corpsesEaten < static_cast<int32_t>(showSurface.size()))
        if (const int32_t surface = showSurface[static_cast<size_t>(corpsesEaten)];
            surface >= 0 && static_cast<size_t>(surface) < owner->hiddenSurfaces.size())
            owner->hiddenSurfaces.reset(static_cast<size_t>(surface));
    ++corpsesEaten;
    // Runs after the count went up, so the first meal passes 1 and the third passes 3. An empty or
    // unknown name adds nothing.
    if (DatabaseEntry* effect = const_cast<DatabaseEntry*>(findAnyEntry(statusEffect)))
        owner->addStatusEffect(effect, owner, corpsesEaten, 0);
    if (foodSpecificBonus)
    {
        if (!eatenBonus.empty())
            owner->addStatusEffectByName(eatenBonus, owner, 1, 0);
        for (DatabaseEntry* enhancement : eatenEnhancements)
            owner->addStatusEffect(enhancement, owner, 1, 0);
    }
    // healthRegen is a share of maximum health, and the cast drops the fraction: 0.25 of 90 is
    // 22.5 and heals 22.
    owner->changeHealth(static_cast<int32_t>(healthRegen * static_cast<float>(owner->getMaxHealth())), owner, false);
    // The flag ends the behaviour through wantsToContinue(), and the Done phase keeps another
    // update() from eating again.
    finished = true;
    phase = Done;
}

// ---------------------------------------------------------------------------------------------
// DestroyCorpse

BehaviorDestroyCorpse::BehaviorDestroyCorpse()
{
    timers.push_back(&destroyTimer);
}

int32_t BehaviorDestroyCorpse::getType() const
{
    return ActorBehavior::DestroyCorpse;
}

void BehaviorDestroyCorpse::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorDestroyCorpse*>(&prototype))
    {
        maxRange = same->maxRange;
        destroyTime = same->destroyTime;
        destroyTimer.minTime = same->destroyTimer.minTime;
        destroyTimer.maxTime = same->destroyTimer.maxTime;
    }
}

void BehaviorDestroyCorpse::loadData(const DatabaseEntry& entry)
{
    maxRange = entry.getFloat("MaxRange", 0.0f);
    destroyTime = entry.getFloat("DestroyTime", 0.0f);
    // The setting is the lower bound here, not the middle: a DestroyTime of 10 gives 10 to 11.
    destroyTimer.minTime = destroyTime;
    destroyTimer.maxTime = 1.1f * destroyTime;
}

Actor* BehaviorDestroyCorpse::findCorpse() const
{
    // Accepts whatever nearestCorpse() lets through, including petrified corpses and those that
    // cannot be eaten.
    return nearestCorpse(owner, maxRange, [](const Actor&) { return true; });
}

bool BehaviorDestroyCorpse::wantsToStart()
{
    if (!owner)
        return false;
    if (!destroyTimer.active)
        destroyTimer.start();
    if (destroyTimer.remaining > 0.0f)
        return false;
    if (findCorpse())
        return true;
    destroyTimer.start();
    return false;
}

void BehaviorDestroyCorpse::start()
{
    // Rearmed before the search, so the wait begins anew even if the corpse has vanished
    // meanwhile.
    destroyTimer.start();
    Actor* corpse = findCorpse();
    if (!corpse)
        return;
    // The blast is centred on the corpse, so it comes before the removal, while the position is
    // still that of a corpse in place.
    if (g_combatSystem)
        g_combatSystem->areaDamage(BlastDamage, owner, corpse->position, BlastRadius, DamageType::Physical, false);
    corpse->removeCorpse();
}

// ---------------------------------------------------------------------------------------------
// RaiseDead

BehaviorRaiseDead::BehaviorRaiseDead()
{
    timers.push_back(&raiseTimer);
}

int32_t BehaviorRaiseDead::getType() const
{
    return ActorBehavior::RaiseDead;
}

void BehaviorRaiseDead::copySettings(const BehaviorBase& prototype)
{
    const auto* same = dynamic_cast<const BehaviorRaiseDead*>(&prototype);
    if (!same)
        return;
    maxRange = same->maxRange;
    raiseAnyFriendly = same->raiseAnyFriendly;
    raiseEntity = same->raiseEntity;
    raiseTime = same->raiseTime;
    animName = same->animName;
    effectName = same->effectName;
    effectTime = same->effectTime;
    statusEffect = same->statusEffect;
    raiseTimer.minTime = same->raiseTimer.minTime;
    raiseTimer.maxTime = same->raiseTimer.maxTime;
}

void BehaviorRaiseDead::loadData(const DatabaseEntry& entry)
{
    maxRange = entry.getFloat("MaxRange", 0.0f);
    raiseAnyFriendly = entry.getBool("RaiseAnyFriendly");
    // Resolved once at load. A missing or unknown name leaves null, and then nothing is raised
    // unless raiseAnyFriendly is set.
    raiseEntity = findAnyEntry(entry.getString("RaiseEntity"));
    raiseTime = entry.getFloat("RaiseTime", 0.0f);
    raiseTimer.minTime = raiseTime;
    raiseTimer.maxTime = 1.1f * raiseTime;
    animName = entry.getString("AnimName");
    effectName = entry.getString("EffectName");
    effectTime = entry.getFloat("EffectTime", 0.0f);
    statusEffect = entry.getString("StatusEffect");
}

// Returns the first match in the order of the query, not the nearest. The query does not ask for
// the dead, so canAutoRevive() has to do the sorting, and the owner must also see the body.
Actor* BehaviorRaiseDead::findTarget() const
{
    if (!owner || !g_game)
        return nullptr;
    std::vector<Entity*> found;
    g_game->findEntitiesInRadius(owner->position, maxRange, false, found);
    for (Entity* entity : found)
    {
        auto* actor = dynamic_cast<Actor*>(entity);
        if (!actor || actor == owner)
            continue;
        // With raiseAnyFriendly any attitude above Dislike will do, and without a faction system
        // nobody qualifies. Otherwise the entries must be the same; the null test stops an actor
        // without an entry from matching an unset raiseEntity.
        const bool wanted = raiseAnyFriendly
                                ? g_factionSystem && g_factionSystem->getAttitude(owner, actor) > Attitude::Dislike
                                : actor->getEntry() && actor->getEntry() == raiseEntity;
        if (wanted && actor->canAutoRevive() && Entity::hasLineOfSight(owner, actor))
            return actor;
    }
    return nullptr;
}

bool BehaviorRaiseDead::wantsToStart()
{
    if (!owner)
        return false;
    if (!raiseTimer.active)
        raiseTimer.start();
    if (raiseTimer.remaining > 0.0f || !owner->canAct(true, false))
        return false;
    if (findTarget())
        return true;
    raiseTimer.start();
    return false;
}

// Also ends when someone else revives the target first, since it is then no longer a corpse.
bool BehaviorRaiseDead::wantsToContinue()
{
    return isCorpse(getTarget()) && !finished;
}

void BehaviorRaiseDead::start()
{
    finished = false;
    raiseTimer.start();
    target = findTarget();
    Actor* raised = getTarget();
    // This return covers a missing owner too, because findTarget() gives null without one; the
    // lines below use the owner unchecked.
    if (!raised)
    {
        finished = true;
        return;
    }
    if (!animName.empty())
        owner->playAnimation(animName, AnimationKind, EntityBase::PlayOnce, false);
    if (!effectName.empty() && g_game)
        g_game->spawnTemporaryModel(effectName, raised->position, effectTime, nullptr);
}

void BehaviorRaiseDead::update(float /*dt*/)
{
    Actor* raised = getTarget();
    // The flag belongs to the owner, whatever animation it is playing. Without an animation name
    // nothing new was started, so the raising waits only for what was already under way.
    if (!owner || !raised || !owner->animationFinished)
        return;
    raised->resurrect();
    // The bundled raisers lay the mark of the risen dead, a monster enhancement, by its name.
    if (!statusEffect.empty())
        raised->addStatusEffectByName(statusEffect, owner, 1, 0);
    finished = true;
}

// ---------------------------------------------------------------------------------------------
// Spawner

BehaviorSpawner::BehaviorSpawner()
{
    timers.push_back(&spawnTimer);
}

int32_t BehaviorSpawner::getType() const
{
    return ActorBehavior::Spawner;
}

void BehaviorSpawner::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorSpawner*>(&prototype))
    {
        maxRange = same->maxRange;
        spawnTime = same->spawnTime;
        spawnEntity = same->spawnEntity;
        spawnTimer.minTime = same->spawnTimer.minTime;
        spawnTimer.maxTime = same->spawnTimer.maxTime;
    }
}

void BehaviorSpawner::loadData(const DatabaseEntry& entry)
{
    maxRange = entry.getFloat("MaxRange", 0.0f);
    spawnTime = entry.getFloat("SpawnTime", 0.0f);
    spawnTimer.minTime = spawnTime;
    spawnTimer.maxTime = 1.1f * spawnTime;
    const DatabaseEntry* named = findAnyEntry(entry.getString("SpawnEntity"));
    // Only an entry of the Actor type is kept, since start() builds an Actor from it. With
    // anything else start() just rearms the timer.
    spawnEntity = named && named->getType() == DatabaseEntryType::Actor ? named : nullptr;
}

bool BehaviorSpawner::wantsToStart()
{
    return enemyCloserThan(owner, spawnTimer, maxRange);
}

// Places one new actor on the first free tile of the eight around the owner. The actor is made
// before the search because the test of a spot takes it as an argument, so this method must delete
// it if it is not placed.
void BehaviorSpawner::start()
{
    spawnTimer.start();
    if (!spawnEntity || !g_game)
        return;
    auto* made = new Actor();
    made->setEntry(const_cast<DatabaseEntry*>(spawnEntity));
    for (int32_t direction = 0; direction < 8; ++direction)
    {
        const WorldPosition spot = WorldPosition::offsetCopy(owner->position, directionToTileOffset(direction));
        if (!g_game->isSpotFree(spot, made, 0, false))
            continue;
        made->setPosition(spot);
        // Set along with the position, so that the newcomer has nowhere to walk to at first.
        made->setDestination(spot);
        // A negative result means the game did not take the actor; the search stops and the actor
        // is deleted below. On success the method returns at once and leaves the actor to the
        // game.
        if (g_game->addEntity(made, 0, false) < 0)
            break;
        return;
    }
    delete made;
}

// ---------------------------------------------------------------------------------------------
// Pray

BehaviorPray::BehaviorPray()
{
    timers.push_back(&prayTimer);
}

int32_t BehaviorPray::getType() const
{
    return ActorBehavior::Pray;
}

void BehaviorPray::copySettings(const BehaviorBase& prototype)
{
    if (const auto* same = dynamic_cast<const BehaviorPray*>(&prototype))
    {
        minPrayTime = same->minPrayTime;
        maxPrayTime = same->maxPrayTime;
        prayTimer.minTime = minPrayTime;
        prayTimer.maxTime = maxPrayTime;
        // Armed here and in loadData() because wantsToStart() only asks whether the timer has
        // expired and never starts it. The first prayer therefore waits as well.
        prayTimer.start();
    }
}

void BehaviorPray::loadData(const DatabaseEntry& entry)
{
    minPrayTime = entry.getFloat("MinPrayTime", 0.0f);
    maxPrayTime = entry.getFloat("MaxPrayTime", 0.0f);
    prayTimer.minTime = minPrayTime;
    prayTimer.maxTime = maxPrayTime;
    prayTimer.start();
}

bool BehaviorPray::wantsToStart()
{
    return owner && owner->getStat(CharacterStat::Power) < owner->getStat(CharacterStat::MaxPower) &&
           prayTimer.isExpired() && owner->getSkills().findByName(PrayerSkill);
}

// The timer plays no part once prayer has begun. It lasts while power is below its maximum and the
// owner has a target, which wantsToStart() does not ask for.
bool BehaviorPray::wantsToContinue()
{
    return owner && owner->getTarget() &&
           owner->getStat(CharacterStat::Power) < owner->getStat(CharacterStat::MaxPower);
}

void BehaviorPray::start()
{
    // A missing owner, an unknown skill or one that is not a Skill all end in null, and then
    // nothing is used.
    if (auto* prayer = dynamic_cast<Skill*>(owner ? owner->getSkills().findByName(PrayerSkill) : nullptr))
        Skill::use(nullptr, prayer, owner, Skill::NormalUse, false, nullptr);
}

void BehaviorPray::stop()
{
    // The pause counts from the end of a prayer, not from its beginning as with the timers that
    // are rearmed in start().
    prayTimer.start();
}
