// The door: its keys, the second half of a double door, traps, keys and sticking, the four-state
// machine, discoveries of secret and illusory doors, breaking, lock picking, named triggers, and
// the network and save records.
#include "server/objects/Door.h"

#include "core/BitStream.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "server/objects/LockPicking.h"
#include "server/objects/Trap.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
using D = Door;
// Each row pairs a definition key with the member it fills, and loadFromEntry hands the whole
// table to readRows. "CanAttack" is left out because it must be merged with the value already held
// instead of overwriting it.
const MixedKeyRow<D> doorKeys[] = {
    {"DoubleWide", &D::doubleWide},
    {"TrapChance", &D::trapChance},
    {"RequiresKey", &D::requiresKey},
    {"Secret", &D::secret},
    {"Illusion", &D::illusion},
    {"FadeTime", &D::fadeTime},
    {"MinHealth", &D::minLevelHealth},
    {"MaxHealth", &D::maxLevelHealth},
    {"DamageNoiseRange", &D::damageNoiseRange},
    {"BasicKeyChance", &D::basicKeyChance},
    {"StuckChance", &D::stuckChance},
    {"HitDurabilityMult", &D::hitDurabilityMult},
};

// passLock compares against this name to choose the plain "locked" message; any other key name
// gets a message that names the key.
const char* const DoorBasicKey = "KeyBasic";
const char* const DoorLockedSound = "Sounds/Objects/doorLocked.ogg";
constexpr float LockSoundRange = 100.0f;

// Priorities of the state's looping animations.
constexpr int32_t DoorStatePriority = EntityBase::IdlePriority;

// A half whose maximum health is below 1 never counts as dead, so a door that was given no health
// cannot break through onAttackedBy. A missing half is not dead either.
bool isDeadHalf(const Entity* half)
{
    return half && half->getMaxHealth() >= 1 && half->getHealth() <= 0;
}
}

Door::Door()
{
    // A new door starts in the Closed state, and closed doors are solid.
    solid = true;
    movable = false;
}

// Defined here and not in the header because unique_ptr needs the complete Trap type to delete it,
// and the header only declares the class.
Door::~Door() = default;

// Only the second half's flag changes; the first keeps the default primaryHalf of true. From then
// on the second half forwards use, damage, lock picking and its network state to the first.
void Door::link(Door* first, Door* second)
{
    if (!first || !second)
        return;
    second->primaryHalf = false;
    second->otherHalf = first;
    first->otherHalf = second;
}

void Door::setSpecialRoom(Door* door, DatabaseEntry* definition)
{
    if (!door || !definition)
        return;
    // A key that the door already has is kept; the basic key only fills an empty name.
    if (door->requiresKey.empty())
        door->requiresKey = DoorBasicKey;
    door->specialRoom = definition;
}

Door* Door::firstHalf()
{
    if (primaryHalf)
        return this;
    return getOtherHalf();
}

void Door::setSolid(bool on)
{
    solid = on;
    // The other half's field is written directly. Calling its setSolid would come straight back
    // here and never end.
    if (Door* other = getOtherHalf())
        other->solid = on;
}

int32_t Door::levelNumber() const
{
    // The zone is checked against the level count before it is used as an index, so a door outside
    // the world's levels counts as level 1 for its health and traps.
    const int32_t zone = position.zone;
    if (!g_worldServices || zone < 0 || zone >= g_worldServices->getLevelCount())
        return 1;
    return g_worldServices->getLevelMonsterLevel(zone);
}

int32_t Door::getStat(int32_t stat) const
{
    return stat == CharacterStat::Skill1 ? levelNumber() : 0;
}

void Door::loadFromEntry(DatabaseEntry* definition)
{
    Entity::loadFromEntry(definition);
    if (!definition)
        return;
    KeyTable::readRows(*definition, *this, doorKeys);
    bool attackable = false;
    KeyTable::readFlag(*definition, "CanAttack", attackable);
    // Loading can switch this on but never off, so a door made attackable earlier stays so even
    // when the entry says otherwise.
    canAttack = canAttack || attackable;
}

// ---------------------------------------------------------------------------------------------
// Placement

void Door::initForLevel(int32_t levelIndex)
{
    // Only a first half makes a partner. The second half runs this same method below, and the flag
    // cleared by link stops it from making a third.
    if (doubleWide && primaryHalf && g_game)
    {
        auto* second = new Door();
        link(this, second);
        second->setEntry(entry);
        // The partner stands one tile further along x or y. With a tile size of 2, a door at x 10
        // with facing 0 gets its second half at x 12 and the same y.
        const float tile = g_gameSettings ? g_gameSettings->tileSize : 0.0f;
        WorldPosition spot = position;
        // The door's width runs along x only when it faces exactly east.
        if (facing == 0.0f)
            spot.x += tile;
        else
            spot.y += tile;
        spot.wrapToZone();
        second->setPosition(spot);
        second->setDestination(spot);
        second->movable = false;
        second->flags |= EntityFlags::HideModel;
        second->initForLevel(levelIndex);
        // A negative answer means the entity was not added. Its pending events are cancelled
        // before it is deleted, so none can reach a dead object, and the first half then removes
        // itself too: a double door never remains as one half.
        if (g_game->addEntity(second, 0, false) < 0)
        {
            g_game->cancelEventsFor(second);
            delete second;
            otherHalf = nullptr;
            postEvent(EntityEvent::Delete, 0.0f);
            return;
        }
        attachedTo = second->entityNumber;
        attachPoint = -1;
    }
    RandomSystem* random = g_randomSystem;
    const bool trapsAllowed = g_worldServices && g_worldServices->areTrapsAllowed(levelIndex);
    if (primaryHalf && trapsAllowed && g_game && random &&
        random->chance(g_game->getModifiedValue(levelIndex, trapChance, ModifiedChanceType::ObjectTraps)))
        createTrap(levelIndex);
    // The decoy depends on the definition having a trap chance at all, not on the roll above, so a
    // door can carry a decoy with or without a real trap.
    if (primaryHalf && trapChance > 0.0f && trapsAllowed)
        createDecoyTrap();
    if (canAttack && random)
    {
        // Health scales with the level number. At level 5 with MinHealth 10 and MaxHealth 20, the
        // spread is 50 and the result is 50 plus a draw from 0 to 50. The sums use 64 bits, and
        // the clamp keeps at least 1, which isDeadHalf needs to see the door as breakable.
        const int32_t n = levelNumber();
        const int64_t spread = std::max<int64_t>(0, int64_t(n) * (int64_t(maxLevelHealth) - minLevelHealth));
        const int64_t drawn = int64_t(n) * minLevelHealth + random->randomIntRange(0, static_cast<int32_t>(spread), 0);
        maxHealth = static_cast<int32_t>(std::clamp<int64_t>(drawn, 1, INT32_MAX));
        health = maxHealth;
    }
    if (g_game && random && random->chance(g_game->getModifiedValue(levelIndex, basicKeyChance, ModifiedChanceType::Locks)))
        addBasicKey();
    if (primaryHalf && stuckChance > 0.0f && random && random->nextFloat(0) < stuckChance)
        stuck = true;
}

void Door::createTrap(int32_t /*levelIndex*/)
{
    if (trap || !g_spawnSystem)
        return;
    DatabaseEntry* definition = g_spawnSystem->randomTrapForLevel(levelNumber());
    trap = std::make_unique<Trap>();
    trap->setOwner(this);
    trap->setEntry(definition);
    // Whether a trap may sit on an object is known only after its entry is set, so the trap is
    // built first and dropped if unsuitable. There is no second draw: the door then has no trap.
    if (!trap->allowedOnObjects || !definition)
        trap.reset();
}

void Door::createDecoyTrap()
{
    if (decoyTrap || !g_spawnSystem)
        return;
    DatabaseEntry* definition = g_spawnSystem->randomTrapForLevel(levelNumber());
    if (!definition)
        return;
    decoyTrap = std::make_unique<Trap>();
    decoyTrap->setOwner(this);
    decoyTrap->setEntry(definition);
}

void Door::addBasicKey()
{
    // Secret and illusory doors and second halves get no basic key. On other doors it replaces any
    // key name already set.
    if (primaryHalf && !secret && !illusion)
        requiresKey = DoorBasicKey;
}

// ---------------------------------------------------------------------------------------------
// Use and the state machine

void Door::tell(Entity* user, const std::string& text, int32_t messageType)
{
    if (g_game && user)
        g_game->sendMessageTo(text, messageType, user, 1);
}

bool Door::passLock(Entity* user)
{
    // A secret door ignores its key here, so its user is never told that it is locked.
    if (requiresKey.empty() || secret)
        return true;
    auto* creature = dynamic_cast<Sentient*>(user);
    if (creature && creature->hasKeyItem(requiresKey))
    {
        // Clearing the name unlocks the door for everyone from now on. The same name is what
        // onTrigger matches, so named triggers stop working on it as well.
        creature->useKeyItem(requiresKey);
        requiresKey.clear();
        return true;
    }
    if (equalsNoCase(requiresKey, DoorBasicKey))
        tell(user, "$$DoorLocked$$", MessageType::Centre);
    else
        tell(user, makeLocKey("RequiresKeyXDoor", "$$%sSimple$$", requiresKey.c_str()), MessageType::Personal);
    playSound(DoorLockedSound, LockSoundRange, 0.0f);
    return false;
}

void Door::activate(Entity* user)
{
    if (!primaryHalf)
    {
        if (Door* first = getOtherHalf())
            first->activate(user);
        return;
    }
    // A moving door is left alone before the lock is looked at, so no key is spent on a use that
    // could not change anything.
    if (state == DoorState::Opening || state == DoorState::Closing)
        return;
    if (!passLock(user))
        return;
    // Sticking holds back only this path. Triggers, neighbouring doors and breaking call toggle
    // directly and pass it by.
    if (stuck)
    {
        tell(user, "$$DoorStuck$$", MessageType::Centre);
        playSound(DoorLockedSound, LockSoundRange, 0.0f);
        return;
    }
    toggle(user, false);
}

void Door::toggle(Entity* user, bool asNeighbour)
{
    if (state == DoorState::Open)
    {
        // The door closes only when the spots of both halves are free; otherwise it stays open and
        // can be tried again.
        const Door* other = getOtherHalf();
        if (!g_game || !g_game->isSpotFree(position, this, 0, false) ||
            (other && !g_game->isSpotFree(other->position, other, 0, false)))
            return;
        playAnimation("closing", ChangePriority, PlayOnce, true);
        state = DoorState::Closing;
        setSolid(true);
        return;
    }
    // A door in the middle of opening or closing ignores the call.
    if (state != DoorState::Closed)
        return;

    // onAttackedBy sets broken before it calls toggle, which is how a blow leads to the breaking
    // animation here.
    const bool breaking = broken && canAttack;
    if (breaking)
    {
        if (!playAnimation("breaking", ChangePriority, PlayOnce, true))
            fadeRemove(fadeTime);
    }
    else
        playAnimation("opening", ChangePriority, PlayOnce, false);
    // The state must change before openNeighbours runs. Neighbours search for closed doors in
    // turn, and this one would otherwise be found and toggled again without end. The door stays
    // solid until update reaches Open.
    state = DoorState::Opening;
    setSolid(true);

    if (secret || illusion)
    {
        if (g_game)
            g_game->secretFound(user, position.zone, secret, illusion, asNeighbour, specialRoom);
        if (illusion)
        {
            solid = false;
            fadeRemove(fadeTime);
            if (Door* other = getOtherHalf())
            {
                // The partner of an illusion is removed by an event, and both links are cut so
                // that later calls on this half no longer reach it.
                other->postEvent(EntityEvent::Delete, 0.0f);
                other->otherHalf = nullptr;
                otherHalf = nullptr;
            }
        }
        openNeighbours(user);
    }

    if (trap)
    {
        // The trap is armed for as long as the door takes to open. Without a usable duration it
        // gets half a second, and on a broken door no delay at all.
        float armTime = getAnimationDuration("opening");
        if (!(armTime > 0.0f))
            armTime = DefaultTrapTime;
        if (broken)
            armTime = 0.0f;
        trap->tryTrigger(armTime, user);
    }
}

void Door::openNeighbours(Entity* user)
{
    if (!g_game || !g_gameSettings)
        return;
    // Each opening looks for its own neighbours: the list is this call's own.
    std::vector<Entity*> nearby;
    // The radius is 1.5 tiles, so 3 units with a tile size of 2. Each neighbour opened searches
    // around itself, so a row of matching secret doors opens along its whole length.
    g_game->findEntitiesInRadius(position, NeighbourTiles * g_gameSettings->tileSize, false, nearby);
    std::vector<SafePointer> neighbours;
    for (Entity* entity : nearby)
    {
        auto* door = dynamic_cast<Door*>(entity);
        // A hidden second half follows its own first half; it is no neighbour.
        if (door && door != this && door->primaryHalf && door->state == DoorState::Closed &&
            door->secret == secret && door->illusion == illusion)
            neighbours.emplace_back(door);
    }
    // Toggling one neighbour may open or remove others in the list, so each is looked up again
    // through its safe pointer and its state is checked once more.
    for (const SafePointer& cell : neighbours)
        if (Door* door = cell.getAs<Door>(); door && door->state == DoorState::Closed)
            door->toggle(user, true);
}

void Door::update(float seconds)
{
    Entity::update(seconds);
    // The looping animation is requested on every update. While the one-shot of a change still
    // plays the request is refused, and its first success is what moves Opening to Open and
    // Closing to Closed.
    switch (state)
    {
    case DoorState::Closed:
        playAnimation("closed", DoorStatePriority, Loop, false);
        break;
    case DoorState::Open:
        playAnimation("open", DoorStatePriority, Loop, false);
        break;
    case DoorState::Opening:
        if (broken && canAttack)
        {
            if (playAnimation("broken", DoorStatePriority, Loop, false))
            {
                state = DoorState::Open;
                setSolid(false);
                // This runs once, because the state is already Open on the next update.
                fadeRemove(fadeTime);
            }
        }
        else if (playAnimation("open", DoorStatePriority, Loop, false))
        {
            state = DoorState::Open;
            setSolid(false);
        }
        break;
    case DoorState::Closing:
        if (playAnimation("closed", DoorStatePriority, Loop, false))
        {
            state = DoorState::Closed;
            setSolid(true);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Damage and breaking

void Door::applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                       bool stunning, bool deepWound, bool damageItems, bool bypassShields)
{
    // Blows on the second half count against the first, so the door has one pool of health.
    if (!primaryHalf)
    {
        if (Door* first = getOtherHalf())
            first->applyDamage(amount, source, overTime, reactive, critical, crushing, stunning, deepWound,
                               damageItems, bypassShields);
        return;
    }
    Entity::applyDamage(amount, source, overTime, reactive, critical, crushing, stunning, deepWound, damageItems,
                        bypassShields);
    if (Door* other = getOtherHalf())
    {
        // Each half drew its own health in initForLevel, so the maximum is copied along with the
        // current value.
        other->maxHealth = maxHealth;
        other->health = health;
    }
}

void Door::onAttackedBy(Entity* attacker)
{
    if (!primaryHalf)
    {
        if (Door* first = getOtherHalf())
            first->onAttackedBy(attacker);
        return;
    }
    // The noise comes before the check for breaking, so every blow is heard, including one on a
    // door already broken.
    if (g_game)
        g_game->makeNoise(attacker, this, damageNoiseRange);
    Door* other = getOtherHalf();
    if (broken || !(isDeadHalf(this) || isDeadHalf(other)))
        return;
    broken = true;
    if (state == DoorState::Closed)
        toggle(attacker, false);
    else
        fadeRemove(fadeTime);
    solid = false;
    health = 0;
    // The partner is looked up again because opening an illusion in toggle cuts the link.
    other = getOtherHalf();
    if (!other)
        return;
    other->broken = true;
    // toggle changes the state of its own half only, so the second half is normally still Closed
    // even when the first was open, and needs its own break. Passing true marks its discovery as a
    // neighbour's.
    if (other->state == DoorState::Closed)
        other->toggle(attacker, true);
    else
        other->fadeRemove(fadeTime);
    other->solid = false;
    other->health = 0;
}

// ---------------------------------------------------------------------------------------------
// Locks and triggers

void Door::pickLock(Entity* picker)
{
    if (!primaryHalf)
    {
        if (Door* first = getOtherHalf())
            first->pickLock(picker);
        return;
    }
    if (!g_gameSettings || !g_randomSystem)
        return;
    // A successful pick goes through activate like any other use, so the door can still turn out
    // to be stuck.
    if (pickObjectLock(*this, picker, requiresKey, trap.get(), LockSoundRange))
        activate(picker);
}

void Door::onTrigger(Entity* source, const std::string& name)
{
    // A door without a key name answers no trigger. The name is not cleared on a match, so the
    // same trigger can open the door and later close it.
    if ((!primaryHalf && getOtherHalf()) || requiresKey.empty() || !equalsNoCase(requiresKey, name))
        return;
    toggle(source, false);
}

// ---------------------------------------------------------------------------------------------
// Records

void Door::writeKindState(BitStream& stream, const Entity* receiver) const
{
    if (!primaryHalf)
        if (const Door* first = getOtherHalf())
        {
            first->writeKindState(stream, receiver);
            return;
        }
    const bool locked = !requiresKey.empty();
    stream.writeBool(locked);
    const int32_t skill = receiver ? receiver->getStat(CharacterStat::LockPicking) : 0;
    // An unlocked door reports a chance of 1. For a locked one the chance depends on the zone and
    // the viewer's own skill, so each receiver may be sent a different value.
    stream.writeFloat(locked && g_gameSettings ? g_gameSettings->lockPickChance(position.zone, skill) : 1.0f);
    const int32_t trapLevel = trap ? trap->ownerLevel() : levelNumber();
    Trap::writePerceivedState(stream, trap.get(), decoyTrap.get(), trapLevel, receiver);
}

bool Door::isSaved() const
{
    // Second halves, broken doors and secret or illusory doors that have left the Closed state are
    // not saved.
    return primaryHalf && !broken && !((secret || illusion) && state != DoorState::Closed);
}

void Door::writeSave(BitStream& stream) const
{
    // readSave takes these values back in exactly this order, so both methods must change
    // together.
    stream.writeInt(32, state);
    stream.writeString(requiresKey);
    stream.writeBool(stuck);
    stream.writeEntryName(specialRoom);
}

void Door::readSave(int32_t /*version*/, BitStream& stream)
{
    const int32_t savedState = stream.readInt(32);
    std::string key = stream.readString();
    const bool savedStuck = stream.readBool();
    const std::string roomName = stream.readString();
    // Everything is read into locals first, so a record that ends early or holds a state outside 0
    // to 3 leaves the door as it was.
    if (stream.hasFailed())
        return;
    if (savedState < 0 || savedState >= DoorState::Count)
    {
        logPrint(LogError, "Door %d: bad saved state %d\n", entityNumber, savedState);
        stream.markFailed();
        return;
    }
    state = savedState;
    requiresKey = std::move(key);
    stuck = savedStuck;
    specialRoom = findEntryOfType(roomName, DatabaseEntryType::SpecialRoom);
    // A door saved while Opening comes back solid, and update finishes the change. The call also
    // sets the second half, which has no record of its own.
    setSolid(state != DoorState::Open);
}
