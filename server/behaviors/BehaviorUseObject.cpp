/*
 * Sends a creature to the nearest world object its settings look for and applies their effects
 * there. wantsToStart searches once the sense timer has run out, and start searches again to keep
 * the object. update walks until a path finding event moves the phase on, then plays the animation
 * and calls useNow. The settings play two parts: in matchesKind the first one set judges the
 * candidates, while useNow tries each of them at the chosen object. A held use lasts until
 * wantsToContinue refuses, and stop must follow to release it.
 */
#include "server/behaviors/BehaviorUseObject.h"

#include "core/Database.h"
#include "core/Event.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "server/objects/Trigger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Entities around the creature but the creature itself.
constexpr uint32_t CandidateFlags = EntityQueryFlags::Any | EntityQueryFlags::NotSource;
constexpr int32_t UsePriority = 9;

bool isDeadObject(const Entity& entity)
{
    // An object with a maxHealth of 0 has no health to lose, so 0 of 0 passes as usable while 0 of
    // 50 counts as dead.
    return entity.maxHealth > 0 && entity.health < 1;
}

// An entity the Game is about to delete: a due "delete", or a pending one while it fades.
bool useObjectIsGoing(const Entity& entity)
{
    if (!g_game)
        return false;
    const Event* deletion = g_game->findDelayedEvent(Entity::deleteEvent(), &entity);
    if (!deletion)
        return false;
    // A deletion set for later with no fade pending leaves the object usable, so an item with a
    // delay of 30 left can still be fetched.
    return deletion->delay <= 0.0f || g_game->findDelayedEvent(Entity::eventType(EntityEvent::FadeTo), &entity);
}

// Money lying on the ground.
const Item* groundMoney(const Entity& entity)
{
    const auto* ground = dynamic_cast<const ItemGround*>(&entity);
    const Item* item = ground ? ground->getItem() : nullptr;
    return item && item->getEntry() && item->getEntry()->getType() == DatabaseEntryType::Money ? item : nullptr;
}

Torch* litTorch(Entity& entity)
{
    auto* torch = dynamic_cast<Torch*>(&entity);
    return torch && torch->isLit() ? torch : nullptr;
}

Trigger* usableTrigger(Entity& entity)
{
    auto* trigger = dynamic_cast<Trigger*>(&entity);
    return trigger && !trigger->triggered && trigger->canMonsterUse ? trigger : nullptr;
}

bool readFlag(const DatabaseEntry& entry, const char* key)
{
    return entry.getInt(key) != 0;
}
}

BehaviorUseObject::BehaviorUseObject()
{
    timers.push_back(&senseTimer);
}

int32_t BehaviorUseObject::getType() const
{
    return ActorBehavior::UseObject;
}

void BehaviorUseObject::copySettings(const BehaviorBase& prototype)
{
    const auto* same = dynamic_cast<const BehaviorUseObject*>(&prototype);
    if (!same)
        return;
    maxRange = same->maxRange;
    senseTime = same->senseTime;
    animName = same->animName;
    useEffect = same->useEffect;
    objectEffect = same->objectEffect;
    useSoundName = same->useSoundName;
    sourceType = same->sourceType;
    sourceUseEffect = same->sourceUseEffect;
    pickupGold = same->pickupGold;
    turnTorchesOff = same->turnTorchesOff;
    useTriggers = same->useTriggers;
    useObject = same->useObject;
    startFire = same->startFire;
    onlyWhenHurt = same->onlyWhenHurt;
    onlyWhenShieldsHurt = same->onlyWhenShieldsHurt;
    holdUse = same->holdUse;
    // Only the limits are copied; whether the timer runs and what is left of it stay this
    // behaviour's own.
    senseTimer.minTime = same->senseTimer.minTime;
    senseTimer.maxTime = same->senseTimer.maxTime;
}

void BehaviorUseObject::loadData(const DatabaseEntry& entry)
{
    maxRange = entry.getFloat("MaxRange", 0.0f);
    senseTime = entry.getFloat("SenseTime", 0.0f);
    // The limits lie a tenth either way of the setting: a senseTime of 10 gives 9 and 11.
    senseTimer.minTime = 0.9f * senseTime;
    senseTimer.maxTime = 1.1f * senseTime;
    animName = entry.getString("AnimName");
    useEffect = entry.getString("UseEffect");
    objectEffect = entry.getString("ObjectEffect");
    useSoundName = entry.getString("UseSoundName");
    const std::string source = entry.getString("SourceType");
    sourceType = source.empty() ? NoSource : damageTypeFromName(source);
    sourceUseEffect = entry.getString("SourceUseEffect");
    pickupGold = readFlag(entry, "PickupGold");
    turnTorchesOff = readFlag(entry, "TurnTorchesOff");
    useTriggers = readFlag(entry, "UseTriggers");
    const std::string used = entry.getString("UseObject");
    useObject = used.empty() || !g_database ? nullptr : g_database->findEntry(used);
    startFire = readFlag(entry, "StartFire");
    onlyWhenHurt = readFlag(entry, "OnlyWhenHurt");
    onlyWhenShieldsHurt = readFlag(entry, "OnlyWhenShieldsHurt");
    holdUse = readFlag(entry, "HoldUse");
}

// ---------------------------------------------------------------------------------------------
// The search

bool BehaviorUseObject::hurtEnough() const
{
    // With both flags set, both conditions must hold. The comparisons are strict, so full health
    // fails, and so does a creature with shields at 0 of 0.
    if (onlyWhenHurt && !(owner->health < owner->maxHealth))
        return false;
    if (onlyWhenShieldsHurt &&
        !(owner->getStat(CharacterStat::Shields) < owner->getStat(CharacterStat::MaxShields)))
        return false;
    return true;
}

bool BehaviorUseObject::isUseObjectEntity(const Entity& candidate) const
{
    const DatabaseEntry* definition = candidate.getEntry();
    return useObject && definition && (definition == useObject || definition->inheritsFrom(useObject));
}

bool BehaviorUseObject::matchesKind(const Entity& candidate) const
{
    auto& entity = const_cast<Entity&>(candidate);
    // The first setting that is set decides alone: with pickupGold and startFire both set, only
    // money is looked for, though useNow then tries both effects on it.
    if (sourceType != NoSource)
        return candidate.getHazardSourceStrengthOfType(sourceType) > 0;
    if (pickupGold)
        return groundMoney(candidate) != nullptr;
    if (turnTorchesOff)
        return litTorch(entity) != nullptr;
    if (useTriggers)
        return usableTrigger(entity) != nullptr;
    if (useObject)
        return isUseObjectEntity(candidate);
    if (startFire)
        return candidate.isFlammable();
    return false;
}

Entity* BehaviorUseObject::find() const
{
    if (!owner || !g_game)
        return nullptr;
    if (sourceType == NoSource && !pickupGold && !turnTorchesOff && !useTriggers && !useObject && !startFire)
        return nullptr;
    if (sourceType != NoSource && !Sentient::canReceiveStatusEffectByName(owner, sourceUseEffect, owner))
        return nullptr;
    if (!hurtEnough())
        return nullptr;
    std::vector<Entity*> candidates;
    g_game->findEntities(owner, maxRange, CandidateFlags, owner->position, false, candidates);
    Entity* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Entity* candidate : candidates)
    {
        if (!candidate || isDeadObject(*candidate) || useObjectIsGoing(*candidate) || !matchesKind(*candidate))
            continue;
        const float distance = EntityBase::distanceTo(candidate, owner, false);
        // Strictly nearer, so of two candidates at the same distance the first in the list stays.
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// The choice

bool BehaviorUseObject::wantsToStart()
{
    if (!owner)
        return false;
    // A target that targets the creature back means a running fight, which keeps it from setting
    // out. A target that is after someone else does not.
    if (const Entity* target = owner->getTarget(); target && target->getTarget() == owner)
        return false;
    if (!senseTimer.active)
        senseTimer.start();
    if (senseTimer.remaining > 0.0f)
        return false;
    if (find())
        return true;
    // A search that found nothing costs a new wait, so the search around the creature is not
    // repeated at every offer.
    senseTimer.start();
    return false;
}

bool BehaviorUseObject::wantsToContinue()
{
    const Entity* target = getObject();
    // The object may be gone or dead by now. A creature that has healed gives the object up as
    // well, even in the middle of a held use.
    if (!owner || !target || isDeadObject(*target) || !hurtEnough() || finished)
        return false;
    // Only a held use sets using_, so a fight breaks off the holding of a device but not the walk
    // to an object.
    if (using_)
        if (const Entity* enemy = owner->getTarget(); enemy && enemy->getTarget() == owner)
            return false;
    return true;
}

void BehaviorUseObject::start()
{
    // Searches anew, as wantsToStart does not keep what it found. If nothing is found now, the
    // empty pointer makes wantsToContinue refuse.
    object.assign(find());
    phase = Walking;
    finished = false;
}

void BehaviorUseObject::stop()
{
    if (!owner)
        return;
    owner->stopMoving(false);
    // A held device must be let go here, because useNow called use on it and nothing else in this
    // class undoes that. Other uses leave using_ false and have nothing to undo.
    if (Entity* target = getObject(); using_ && target)
        target->toggleUse(owner);
    using_ = false;
}

void BehaviorUseObject::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (simpleEvent == SimpleEvent::PathFindingFailed)
    {
        // An unreachable object ends the attempt, and the fresh wait keeps the next offer from
        // choosing the same object again at once.
        finished = true;
        senseTimer.start();
    }
    else if (simpleEvent == SimpleEvent::PathFindingSuccess)
        phase = Arrived;
}

bool BehaviorUseObject::isUsingObject(const Entity* candidate) const
{
    return candidate && candidate == getObject();
}

// ---------------------------------------------------------------------------------------------
// The use

void BehaviorUseObject::update(float /*dt*/)
{
    Entity* target = getObject();
    if (!owner || !target)
        return;
    switch (phase)
    {
    case Walking:
        owner->moveToEntity(target);
        break;
    case Arrived:
        if (target != owner && g_gameSettings && g_gameSettings->canEverChangeDirectionInstantly)
            owner->faceTowards(target->position, false);
        if (owner->model.isSet() && !animName.empty())
            owner->playAnimation(animName, UsePriority, 0, false);
        phase = Using;
        break;
    case Using:
        // Without an animation there is nothing to wait for, so the use falls on the update after
        // the one that handled the arrival.
        if (!animName.empty() && !owner->animationFinished)
            break;
        useNow(*target);
        // A held use stays in this phase, so useNow runs again on further updates until
        // wantsToContinue refuses; using_ keeps it from calling use on the object twice.
        if (!holdUse)
        {
            finished = true;
            phase = Done;
        }
        break;
    default:
        break;
    }
}

void BehaviorUseObject::useNow(Entity& target)
{
    if (g_game)
    {
        if (!objectEffect.empty())
            g_game->spawnTemporaryModel(objectEffect, target.position, EffectSeconds, nullptr);
        if (!useEffect.empty())
            g_game->spawnTemporaryModel(useEffect, owner->position, EffectSeconds, nullptr);
    }
    if (!sourceUseEffect.empty())
        owner->addStatusEffectByName(sourceUseEffect, owner, 1, 0);
    if (!useSoundName.empty())
        owner->playSound(useSoundName, SoundFarDistance, 0.0f);
    if (pickupGold)
        if (const Item* money = groundMoney(target); money && money->stackCount >= 1)
        {
            // Added in 64 bits and capped, since the sum may pass the range of int32_t: 2147483600
            // and a stack of 100 make 2147483700, which is stored as 2147483647.
            const int64_t sum = int64_t(owner->getStat(CharacterStat::Money)) + money->stackCount;
            owner->setStat(CharacterStat::Money, static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
            target.postEvent(EntityEvent::Delete, 0.0f);
        }
    // The state is tested again at the moment of use, since a torch may have gone out, or a
    // trigger been set off, while the creature was walking.
    if (turnTorchesOff)
        if (Torch* torch = litTorch(target))
            torch->setLit(false);
    if (useTriggers)
        if (Trigger* trigger = usableTrigger(target))
            trigger->activate(owner);
    if (useObject && isUseObjectEntity(target))
    {
        if (!holdUse)
        {
            if (auto* trap = dynamic_cast<TrapGround*>(&target))
                trap->onTrigger(owner, std::string());
            else
                target.activate(owner);
        }
        else if (!using_)
        {
            target.use(owner);
            using_ = true;
        }
    }
    // The damage equals the object's whole current health, so an object with 40 left is dealt 40
    // as fire.
    if (startFire && g_combatSystem)
        g_combatSystem->dealDamageOfType(target.health, owner, &target, DamageType::Fire, false, false);
}
