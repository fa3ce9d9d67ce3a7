// The player's share of the Game's tick, the positions its client reports, the action and target
// of its client's input, and its automatic attack.
#include "server/player/Player.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/Stash.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t MillisecondsPerDay = 86400000;
// A report this close to the current position in x and y is no move.
constexpr float SamePositionRange = 0.01f;
// Entity numbers are table slots; a larger target number means none.
constexpr uint32_t HighestEntityNumber = Game::EntityTableSize - 1;
// The friendly planet's effect wants a relation above this.
constexpr float FriendlyRelation = 50.0f;
// The automatic attack's pause is the attack speed times a factor drawn from this range.
constexpr float AttackPauseMin = 0.95f;
constexpr float AttackPauseMax = 1.05f;

// The ship's animations: name, bow form, priority and loop mode.
struct ShipAnimation
{
    const char* name;
    const char* bowName;
    int32_t priority;
    int32_t loopMode;
};
constexpr ShipAnimation IdleAnimation{"idle", "idleBow", 2, EntityBase::Loop};
constexpr ShipAnimation WalkAnimation{"walk", "walkBow", 5, EntityBase::Loop};
constexpr ShipAnimation DyingAnimation{"dying", "dyingBow", 13, EntityBase::Hold};
// Both forms name the same animation, so the weapon makes no difference once the ship is dead.
constexpr ShipAnimation DeadAnimation{"dead", "dead", 15, EntityBase::Loop};

// Where the player stands in its death: alive, dying requested, dead shown.
enum DeathAnimationState : int32_t
{
    NotDying = 0,
    DyingRequested = 1,
    DeadShown = 2
};

bool isUseAction(int32_t code)
{
    return code == PlayerAction::UseEntity || code == PlayerAction::UseEntityAlternate;
}

bool isActivateAction(int32_t code)
{
    return code == PlayerAction::ActivateEntity || code == PlayerAction::ActivateEntityAlternate;
}

bool updateIsStealthed(const EntityBase& entity)
{
    // The shift binds tighter than the and, so this tests the single bit whose number is
    // Stealthed.
    return (entity.entityStates >> EntityState::Stealthed & 1u) != 0;
}

Entity* entityOfNumber(uint32_t number)
{
    // The range test comes before the cast: 4294967295 would otherwise turn into slot -1.
    return number <= HighestEntityNumber && g_game ? g_game->getEntity(static_cast<int32_t>(number)) : nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// The tick

void Player::update(float seconds)
{
    const GameSettings* settings = g_gameSettings;

    const Entity* automatic = autoTarget.getAs<Entity>();
    // setPosition clears this target too, so after a move the next tick chooses a new one.
    if (!automatic || automatic->isDead())
        autoTarget.assign(chooseAutoTarget());

    Entity* used = actionTarget.getAs<Entity>();
    if (used && used->isDead() && isUseAction(actionCode))
        used->toggleUse(this);

    updateFriendlyPlanet();
    Sentient::update(seconds);
    // A dead player's fight keeps its intensity until it is back.
    if (!isDead())
        musicIntensity.update(seconds);

    // Time played counts on for the dead as well.
    const auto milliseconds = static_cast<int32_t>(std::floor(seconds * 1000.0f));
    // The floor above drops fractions of a millisecond: a tick of 0.0167 seconds adds 16.
    funStats.addClamped(CharacterFunStat::TimePlayedMilliSeconds, milliseconds, -1);
    // Carries full days over so that the millisecond counter stays small: 86400016 becomes one
    // more day and 16 left. Exactly 86400000 waits for the next tick, as the test is strict.
    if (funStats.get(CharacterFunStat::TimePlayedMilliSeconds) > MillisecondsPerDay)
    {
        funStats.subtractClamped(CharacterFunStat::TimePlayedMilliSeconds, MillisecondsPerDay, 0);
        addFunStat(CharacterFunStat::TimePlayedDays, 1);
    }

    // False means dead. The attack, quests, items, bonuses, stamina and hunger below stand still
    // for a dead player, while the steps above have already run.
    if (!updateAnimations())
        return;

    // Stealth, or one status effect that demands full or partial focus, holds the attack back.
    // Without effects none_of is true and the attack may go ahead.
    if (settings && settings->autoAttack && actionCode == PlayerAction::AutoAttack && !updateIsStealthed(*this) &&
        std::none_of(statusEffects.begin(), statusEffects.end(), [](const std::unique_ptr<StatusEffect>& effect) {
            return effect->mustFocus || effect->mustPartiallyFocus;
        }))
        autoAttack();

    // Slots are dereferenced without a null test, so questSlots must hold a record in every place.
    // Those with level -1, no definition, or a quest already failed or completed get no tick.
    for (const std::unique_ptr<Quest>& slot : questSlots)
        if (slot->level != -1 && slot->definition && !slot->failed && !slot->completed)
            slot->update(seconds, this);

    Inventory& items = getItems();
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        if (Item* item = items.getItemAt(InventoryGroupIndex::Equipment, place))
            item->update(seconds, this);
    // Equipped items get the full update above; those in the bags only get updateCrew.
    for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
        for (int32_t place = 0; place < items.getGroupSize(group); ++place)
            if (Item* item = items.getItemAt(group, place))
                item->updateCrew(seconds, this);

    if (settings)
    {
        // Both calls share lowestRecentHealth. When this one pays it zeroes the mark, and the next
        // call starts again from the current health, so with each minimum at or below its maximum
        // one recovery does not pay twice.
        checkHealthBonus(settings->bonusNearDeathScore, settings->bonusNearDeathMinHealth,
                         settings->bonusNearDeathMaxHealth, "BonusNearDeath");
        checkHealthBonus(settings->bonusCloseCallScore, settings->bonusCloseCallMinHealth,
                         settings->bonusCloseCallMaxHealth, "BonusCloseCall");
    }

    updateStamina(seconds);
    updateHunger(seconds);
    updateOverloadPenalty();
}

bool Player::updateAnimations()
{
    const ItemBase* weapon = getEquippedWeapon();
    const bool bow = weapon && weapon->itemType == ItemType::Ranged;
    const auto nameOf = [bow](const ShipAnimation& animation) { return bow ? animation.bowName : animation.name; };
    const auto play = [this, &nameOf](const ShipAnimation& animation, bool force) {
        return playAnimation(nameOf(animation), animation.priority, animation.loopMode, force);
    };

    if (isDead())
    {
        flags |= EntityFlags::HideModel;
        // The first dead tick asks for the dying animation. Later ticks wait until it has finished
        // or is held, then play the dead one. The state moves to DeadShown only when that play
        // succeeds, so a refused one is tried again.
        if (lifeState == NotDying)
        {
            play(DyingAnimation, false);
            lifeState = DyingRequested;
        }
        else if ((animationFinished || animationHeld) && play(DeadAnimation, false))
            lifeState = DeadShown;
        return false;
    }
    if (moving)
        play(WalkAnimation, false);
    else
        play(IdleAnimation, isPlayingAnimation(nameOf(WalkAnimation)));
    return true;
}

void Player::checkHealthBonus(int32_t score, int32_t minHealth, int32_t maxHealth, const char* bonusName)
{
    // A score of zero or less switches the bonus off and leaves the shared mark untouched.
    if (score <= 0)
        return;
    // A mark below 1 means that none is set, so it takes the current health. Otherwise it only
    // goes down.
    if (lowestRecentHealth < 1 || health < lowestRecentHealth)
        lowestRecentHealth = health;
    // With minHealth 10 and maxHealth 50, a fall to 8 sets the mark to 8. Climbing to 50 pays
    // nothing yet; 51 pays and clears the mark, so the next bonus needs a new fall.
    if (lowestRecentHealth > 0 && lowestRecentHealth <= minHealth && health > maxHealth)
    {
        awardBonus(std::string(), bonusName, score);
        lowestRecentHealth = 0;
    }
}

void Player::updateFriendlyPlanet()
{
    const std::string& effectName = g_gameSettings ? g_gameSettings->statusEffectAtFriendlyPlanet : std::string();
    // A name that is not empty also proves that g_gameSettings is set, which is why it is
    // dereferenced below without a test.
    if (effectName.empty())
        return;
    const Entity* planet = actionTarget.getAs<Entity>();
    Covenant* owner = planet ? planet->getCovenant() : nullptr;
    // owner is tested first because it is null whenever planet is, which guards the uses of
    // planet. The distance is measured between edges: radii 10 and 100 with a nextToDistance of 25
    // accept centres less than 135 apart.
    const bool friendly =
        owner && planet->isPlanet() && planet->maxHealth > 0 && planet->health > 0 &&
        owner->getRelation(getCovenantIndex()) > FriendlyRelation &&
        positionDistance(position, planet->position) < radius + planet->radius + g_gameSettings->nextToDistance;
    // The effect is added again on each tick near the planet. The flag lets it be ended once, on
    // the first tick away, and keeps this code from ending an effect it did not give.
    if (friendly)
    {
        addStatusEffectByName(effectName, this, 1, 0);
        atFriendlyPlanet = true;
    }
    else if (atFriendlyPlanet)
    {
        endStatusEffect(findEntryOfType(effectName, DatabaseEntryType::StatusEffect), true);
        atFriendlyPlanet = false;
    }
}

const ItemBase* Player::getEquippedWeapon() const
{
    return getInventoryItem(InventoryGroupIndex::Equipment, -1);
}

// ---------------------------------------------------------------------------------------------
// Reported positions

void Player::setPosition(const WorldPosition& newPosition)
{
    // A report that is no move must end here, or standing still would fire the move event and
    // clear the automatic target each time.
    if (WorldPosition::isWithinSquare(position, newPosition, SamePositionRange))
        return;
    // Must run before the base call, while position still holds the old zone: only then does
    // leaving zone 0 show. It is a warning only, and the move goes ahead.
    if (g_gameSettings && g_gameSettings->townIsFirstLevel && position.zone == 0 && newPosition.zone != 0 &&
        !getEquippedWeapon())
        sendCommand(Game::buildMessageLine(MessageType::Refusal, "$$NoWeaponEquipped$$", 1, 0, -1, -1));
    Entity::setPosition(newPosition);
    if (g_worldServices)
        if (const int32_t level = g_worldServices->updateWatcherPosition(entityNumber, position); level != watcherLevel)
            watcherLevel = level;
    handleSimpleEvent(SimpleEvent::Move, nullptr);
    autoTarget.assign(nullptr);
    discoverLevel(position.zone);
    pickupNearbyMoney();
    touchPickupProjectiles();
}

// ---------------------------------------------------------------------------------------------
// Actions and targets

void Player::setAction(int32_t code, uint32_t targetNumber)
{
    // The code decides what the number means, a covenant index for CovenantStash and an entity
    // number otherwise, so at most one of target and covenantPick gets set.
    Entity* target = nullptr;
    int32_t covenantPick = -1;
    if (code == PlayerAction::CovenantStash)
    {
        // The number is a covenant index; one the Game does not have is none.
        const auto index = static_cast<int32_t>(std::min<uint32_t>(targetNumber, INT32_MAX));
        if (g_game && g_game->getCovenant(index))
            covenantPick = index;
    }
    else
        target = entityOfNumber(targetNumber);

    // A repeated request changes nothing; without this, sending the same use action twice would
    // toggle the use off and start it again.
    if (code == actionCode && target == actionTarget.get() && covenantPick == actionCovenantIndex)
        return;
    // Ends the old use while actionCode and actionTarget still describe it; both are overwritten
    // next.
    if (Entity* previous = actionTarget.getAs<Entity>(); previous && isUseAction(actionCode))
        previous->toggleUse(this);

    actionCode = code;
    applyActionTarget(target);
    actionCovenantIndex = covenantPick;

    if (target && isUseAction(code))
    {
        stopUsingSkill();
        target->use(this);
    }
    else if (target && isActivateAction(code))
        target->activate(this);
}

// Changes the target alone: the action code and covenant pick stay, and no use is ended or
// started.
void Player::setActionTarget(uint32_t targetNumber)
{
    applyActionTarget(entityOfNumber(targetNumber));
}

void Player::applyActionTarget(Entity* target)
{
    actionTarget.assign(target);
    if (target != currentTarget.get())
    {
        if (Entity* previous = currentTarget.getAs<Entity>())
            previous->onUntargetedBy(this);
        currentTarget.assign(target);
        // Only a target the player can attack is told it was targeted, while the previous one is
        // always told it was dropped.
        if (target && canAttack(target))
            target->onTargetedBy(this);
    }
    // A cast that fails, or a null target, gives null, so these pointers never keep an older
    // target of another type.
    actionTargetSentient.assign(dynamic_cast<Sentient*>(target));
    actionTargetActor.assign(dynamic_cast<Actor*>(target));
    actionTargetStash.assign(dynamic_cast<Stash*>(target));
}

void Player::autoAttack()
{
    Entity* target = getTarget();
    if (!target || !canAttack(target))
        return;
    // Two grid squares. Without settings the reach is 0, and the strict comparison below then
    // refuses every target.
    const float reach = 2.0f * (g_gameSettings ? g_gameSettings->gridSize : 0.0f);
    if (!(distanceTo(this, target, true) < reach))
        return;
    RandomTimer& timer = attackTimer();
    if (timer.active && timer.remaining > 0.0f)
        return;
    playAttackAnimation();
    const float factor = g_randomSystem ? g_randomSystem->randomFloatRange(AttackPauseMin, AttackPauseMax, 0) : 1.0f;
    // The attack speed is in milliseconds: 2000 gives a pause between 1.9 and 2.1 seconds, or
    // exactly 2 without a random system.
    const float pause = static_cast<float>(getStat(CharacterStat::AttackSpeed)) / 1000.0f * factor;
    timer.duration = timer.remaining = pause;
    timer.active = true;
}
