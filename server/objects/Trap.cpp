// The trap an object carries: its definition and skill, arming, the "Trigger" and "Activate"
// events, disarming, jostling, and what a viewer perceives of it.
#include "server/objects/Trap.h"

#include "core/BitStream.h"
#include "core/DatabaseCache.h"
#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SkillDefinition.h"
#include "model/StatusEffectBase.h"
#include "net/server/ServerSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Door.h"
#include "server/objects/Projectile.h"
#include "world/WorldServices.h"

#include <array>

namespace
{
const MixedKeyRow<TrapDefinitionValues> trapKeys[] = {
    {"TriggerChance", &TrapDefinitionValues::triggerChance},
    {"TriggerSound", &TrapDefinitionValues::triggerSound},
    {"AlarmSound", &TrapDefinitionValues::alarmSound},
    {"DisarmSound", &TrapDefinitionValues::disarmSound},
    {"TrapSound", &TrapDefinitionValues::trapSound},
    {"TrapPrint", &TrapDefinitionValues::trapPrint},
    {"TrapEffect", &TrapDefinitionValues::trapEffect},
    {"ShortDelayMin", &TrapDefinitionValues::shortDelayMin},
    {"ShortDelayMax", &TrapDefinitionValues::shortDelayMax},
    {"LongDelayMin", &TrapDefinitionValues::longDelayMin},
    {"LongDelayMax", &TrapDefinitionValues::longDelayMax},
    {"GroundTrapDelayMult", &TrapDefinitionValues::groundTrapDelayMult},
    {"DudChance", &TrapDefinitionValues::dudChance},
    {"LongDelayChance", &TrapDefinitionValues::longDelayChance},
    {"AlarmChance", &TrapDefinitionValues::alarmChance},
    {"AlarmRange", &TrapDefinitionValues::alarmRange},
    {"Skill", &TrapDefinitionValues::skillName},
    {"Silent", &TrapDefinitionValues::silent},
    {"MultipleTriggers", &TrapDefinitionValues::multipleTriggers},
    {"DontEffectQuestMonsters", &TrapDefinitionValues::dontEffectQuestMonsters},
    {"CanBeDisarmed", &TrapDefinitionValues::canBeDisarmed},
    {"MaxVictimRange", &TrapDefinitionValues::maxVictimRange},
    {"InterruptsVictim", &TrapDefinitionValues::interruptsVictim},
    {"JostleMult", &TrapDefinitionValues::jostleMult},
};

// Traps are made by the hundred from a few definitions: each is read once.
DatabaseCache<TrapDefinitionValues> trapDefinitions;

void readTrapDefinition(const DatabaseEntry& entry, TrapDefinitionValues& values)
{
    KeyTable::readRows(entry, values, trapKeys);
    // The entry states a ban while the struct holds a permission, so the flag is read into a local
    // and turned round: NotAllowedOnObjects set gives allowedOnObjects false.
    bool notAllowed = false;
    KeyTable::readFlag(entry, "NotAllowedOnObjects", notAllowed);
    values.allowedOnObjects = !notAllowed;
}

// The event types of the running event system, defined again at every start-up.
std::array<const Event*, 2> trapEventTypes{};

// How far the owner's trigger and disarm sounds carry, and the trap's own sounds.
constexpr float OwnerSoundRange = 200.0f;
constexpr float TrapSoundRange = 500.0f;
// How long the trap's effect model shows.
constexpr float EffectSeconds = 5.0f;
// Who hears the alarm: every living entity in range.
constexpr uint32_t TrapAlarmFlags = EntityQueryFlags::Any | EntityQueryFlags::Alive;

void playOwnerSound(const Entity* owner, const std::string& sound, float range)
{
    // A missing owner, an empty sound name or no server is quietly ignored, so callers pass
    // optional sounds without checking them.
    if (owner && !sound.empty() && g_serverSystem)
        g_serverSystem->playSoundAt(sound, owner->entityNumber, owner->position, range, 0.0f, false);
}
}

void Trap::defineEvents()
{
    // Must run before registerHandlers(), which skips a type that is still null.
    trapEventTypes[0] = g_eventSystem ? g_eventSystem->defineEvent("Trigger") : nullptr;
    trapEventTypes[1] = g_eventSystem ? g_eventSystem->defineEvent("Activate") : nullptr;
}

void Trap::registerHandlers()
{
    ListenerType* type = findListenerType("Trap");
    if (!type)
        return;
    if (trapEventTypes[0])
        type->addHandler(trapEventTypes[0], static_cast<EventHandler>(&Trap::onTriggerEvent));
    if (trapEventTypes[1])
        type->addHandler(trapEventTypes[1], static_cast<EventHandler>(&Trap::onActivateEvent));
}

const Event* Trap::triggerEvent()
{
    return trapEventTypes[0];
}

const Event* Trap::activateEvent()
{
    return trapEventTypes[1];
}

Trap::Trap() = default;

Trap::~Trap()
{
    // Delayed Trigger and Activate events name this trap as their target; one left in the queue
    // would run on a freed object.
    if (g_game)
        g_game->cancelEventsFor(this);
}

ListenerType* Trap::getListenerType() const
{
    return findListenerType("Trap");
}

void Trap::initFromDatabase(DatabaseEntry* definition)
{
    if (!definition)
        return;
    // Copies the cached values over the trap's own definition part, so later changes to this trap
    // do not reach others of the same definition.
    static_cast<TrapDefinitionValues&>(*this) = *trapDefinitions.get(*definition, readTrapDefinition);
    // The old skill goes first, so both early returns below leave the trap without one instead of
    // with that of a former definition.
    trapSkill.reset();
    if (skillName.empty())
        return;
    const SkillDefinition* skill = g_gameSettings ? g_gameSettings->findSkillDefinition(skillName) : nullptr;
    if (!skill)
    {
        // A skill the trap would read without a definition does nothing: the trap has none.
        logPrint(LogDeveloper, "Trap %s names no skill definition %s\n", definition->name().c_str(),
                 skillName.c_str());
        return;
    }
    trapSkill = std::make_unique<Skill>(skill);
    trapSkill->initialise();
    // Covers an owner set before the definition was read; setOwner() passes on one that is set
    // afterwards.
    trapSkill->setOwner(getOwner());
}

void Trap::setOwner(Entity* newOwner)
{
    // Setting the same owner again returns here, which keeps the difficulty from being rolled a
    // second time.
    if (owner.get() == newOwner)
        return;
    owner = newOwner;
    // The hidden difficulty is rolled once per owner, around the same stat that ownerLevel()
    // reads, and writePerceivedState() later holds it against the viewer's perception.
    difficulty = newOwner && g_gameSettings
                     ? g_gameSettings->randomizeDifficulty(newOwner->getStat(CharacterStat::Skill1))
                     : 0;
    if (trapSkill)
        trapSkill->setOwner(newOwner);
}

Entity* Trap::getOwner() const
{
    return owner.getAs<Entity>();
}

Entity* Trap::getVictim() const
{
    return victim.getAs<Entity>();
}

Projectile* Trap::getLaunchedProjectile() const
{
    return launchedProjectile.getAs<Projectile>();
}

int32_t Trap::ownerLevel() const
{
    const Entity* carrier = getOwner();
    return carrier ? carrier->getStat(CharacterStat::Skill1) : 0;
}

bool Trap::canStillFire() const
{
    // A trap with multiple triggers ignores both flags. Any other is finished once spent, or,
    // after it has launched a projectile, as soon as launchedProjectile no longer refers to one.
    return multipleTriggers || (!spent && (!projectileOut || launchedProjectile));
}

void Trap::tryTrigger(float maxDelay, Entity* newVictim)
{
    // The chance comes last, so it is rolled only for a trap that could go off. The triggered flag
    // blocks a second victim while the trap waits for its Activate event.
    if (!newVictim || !canStillFire() || triggered || !g_randomSystem || !g_randomSystem->chance(triggerChance))
        return;
    victim = newVictim;
    scheduleTrigger(maxDelay);
}

void Trap::scheduleTrigger(float maxDelay)
{
    if (!g_game)
        return;
    // The triggered flag is not set until runTrigger(), so tryTrigger() can come here again during
    // the wait. The cancel leaves one pending Trigger event, which then acts on the newer victim.
    g_game->cancelDelayedEvent(triggerEvent(), this);
    if (maxDelay > 0.0f && g_eventSystem && g_randomSystem)
    {
        // The delay is a random part of the maximum: a maxDelay of 2 seconds and a draw of 0.25
        // give half a second.
        const float delay = maxDelay * g_randomSystem->nextFloat(0);
        g_game->postDelayedEvent(g_eventSystem->createEvent(triggerEvent()), this, delay);
        return;
    }
    // With no delay to wait for, the trigger runs inside the caller's own call.
    runTrigger();
}

bool Trap::tryDisarm(Entity* disarmer)
{
    if (!disarmer || !canBeDisarmed || multipleTriggers || !g_randomSystem)
        return false;
    const int32_t level = ownerLevel();
    const int32_t skill = disarmer->getStat(CharacterStat::DisarmTrap);
    // A disarmer without the skill fails before any roll; otherwise the chance weighs the skill
    // against the owner's level.
    if (skill <= 0 || !g_randomSystem->chance(trapDisarmChance(skill, level)))
        return false;
    playOwnerSound(getOwner(), disarmSound, OwnerSoundRange);
    disarmer->onTrapDisarmed(this);
    // Marks the trap as used up, so canStillFire() turns false although it never went off.
    spent = true;
    return true;
}

void Trap::jostle(float strength)
{
    // A jostleMult of 0.5 and a strength of 0.4 give a chance of 0.2. Success goes straight to
    // runActivate(), past the disarm attempt, the dud roll and the delay, with whatever victim was
    // last stored.
    const float p = jostleMult * strength;
    if (p > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < p)
        runActivate();
}

// ---------------------------------------------------------------------------------------------
// Events

void Trap::onTriggerEvent(Event&)
{
    runTrigger();
}

void Trap::onActivateEvent(Event&)
{
    runActivate();
}

void Trap::runTrigger()
{
    Entity* carrier = getOwner();
    if (!carrier || !g_randomSystem || !g_game)
        return;
    // The victim gets one attempt to disarm before the trap makes a sound. tryDisarm() accepts a
    // null victim and answers false, and on success it has already marked the trap spent.
    if (tryDisarm(getVictim()))
        return;
    if (!silent)
        playOwnerSound(carrier, triggerSound, OwnerSoundRange);
    // Set before the dud roll and the delay, so tryTrigger() refuses further victims while
    // Activate is pending.
    if (!multipleTriggers)
        triggered = true;
    if (g_randomSystem->chance(dudChance))
    {
        // A dud is used up after its trigger sound without ever reaching its skill.
        spent = true;
        return;
    }
    // One roll picks the range, a second picks a time within it. With a long range of 2 to 4
    // seconds, a draw of 3 and a groundTrapDelayMult of 0.5, a ground trap waits 1.5 seconds.
    float delay = g_randomSystem->chance(longDelayChance)
                      ? g_randomSystem->randomFloatRange(longDelayMin, longDelayMax, 0)
                      : g_randomSystem->randomFloatRange(shortDelayMin, shortDelayMax, 0);
    if (groundTrap)
        delay *= groundTrapDelayMult;
    // Only the trap is named as the event's target; runActivate() looks up owner and victim again
    // when the wait is over, and so has to cope with either being gone.
    if (delay > 0.0f && g_eventSystem)
    {
        g_game->postDelayedEvent(g_eventSystem->createEvent(activateEvent()), this, delay);
        return;
    }
    runActivate();
}

void Trap::runActivate()
{
    Entity* carrier = getOwner();
    Entity* target = getVictim();
    // This comes before the range check, so a victim who has already stepped out of range is
    // interrupted too.
    if (interruptsVictim)
        if (auto* creature = dynamic_cast<Sentient*>(target))
            creature->cancelTimedAction();
    // With a range set, a missing victim or owner counts as out of range, and the trap is spent
    // without skill or sound. A maxVictimRange of 0 sets no limit.
    if (maxVictimRange > 0.0f &&
        (!target || !carrier || EntityBase::distanceTo(target, carrier, false) > maxVictimRange))
    {
        spent = true;
        return;
    }
    // Without a skill or an owner, or with a teleportDown skill in zone 0, the skill is merely
    // passed over and the alarm, sound and message still follow. Only a false result from
    // applySkill() ends the activation here.
    if (trapSkill && carrier && (!trapSkill->definition->getValues().teleportDown || carrier->position.zone != 0) &&
        !applySkill(carrier, target))
        return;

    if (carrier && alarmChance > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < alarmChance)
    {
        playOwnerSound(carrier, alarmSound, TrapSoundRange);
        if (g_game && g_eventSystem)
        {
            std::unique_ptr<Event> heard = g_eventSystem->createEvent(Actor::heardSoundEvent());
            // The event carries the victim, while the broadcast is centred on the owner. The move
            // hands the event over, so it must not be used afterwards.
            heard->writeEntity(target);
            g_game->broadcastEventInRange(std::move(heard), carrier, alarmRange, TrapAlarmFlags);
        }
    }
    playOwnerSound(carrier, trapSound, TrapSoundRange);
    if (!trapEffect.empty() && carrier && g_game)
        g_game->spawnTemporaryModel(trapEffect, carrier->position, EffectSeconds, nullptr);
    // The cast also fails for a null target, which is what lets the lines below read its position
    // and name.
    if (!trapPrint.empty() && g_game && dynamic_cast<Sentient*>(target))
    {
        const std::string levelName =
            g_worldServices ? g_worldServices->getLevelDisplayName(target->position.zone) : std::string();
        const std::string text = makeLocKey(trapPrint, "%s %s", g_game->getDisplayName(target, false, true).c_str(),
                                            levelName.c_str());
        g_game->sendMessage(MessageType::Announcement, text, 1, 0, -1, -1);
    }
    // A trap with a projectile in flight is not spent yet: canStillFire() follows the projectile
    // through projectileOut. Without one, the trap is used up at once.
    if (launchedProjectile)
        projectileOut = true;
    else
        spent = true;
}

// The skill's values are tried in a fixed order and the first kind that matches ends the method,
// so a skill with both a projectile and a status effect only launches the projectile here. False
// is returned solely for a spared special monster; finding nobody to affect still returns true.
bool Trap::applySkill(Entity* carrier, Entity* target)
{
    const SkillDefinition& definition = *trapSkill->definition;
    const SkillDefinitionValues& values = definition.getValues();
    if (values.monstersToSpawn >= 1 || values.maxMonstersToSpawn >= 1)
    {
        trapSkill->summonMonsters(carrier, target);
        return true;
    }
    // Distance and power must both be above 0, otherwise the later kinds are tried.
    if (values.windDistance > 0.0f && values.windPower > 0.0f)
    {
        trapSkill->gustOfWind(carrier->position);
        if (!values.areaEffect.empty() && g_game)
            g_game->spawnTemporaryModel(values.areaEffect, carrier->position, values.effectTime, nullptr);
        return true;
    }
    if (values.shutDoorDistance > 0.0f)
    {
        std::vector<Entity*> nearby;
        if (g_game)
            g_game->findEntitiesInRadius(carrier->position, values.shutDoorDistance, false, nearby);
        for (Entity* entity : nearby)
        {
            auto* door = dynamic_cast<Door*>(entity);
            // Only ordinary doors that stand open are activated; secret, illusory and attackable
            // ones are left as they are.
            if (door && door->state == DoorState::Open && !door->secret && !door->illusion && !door->canAttack)
                door->activate(nullptr);
        }
        return true;
    }
    if (!values.projectile.empty())
    {
        // Kept so that runActivate() can tell a launch from other skills and canStillFire() can
        // follow the projectile.
        launchedProjectile = trapSkill->fireProjectile(carrier, target, carrier->position, false);
        return true;
    }
    const StatusEffectBase* effect = definition.getStatusEffect();
    if (!effect)
    {
        const auto* monster = dynamic_cast<const Actor*>(target);
        // The exemption is checked only for skills without a status effect. The trap is spent, and
        // the false result spares the target the alarm, sound and message as well.
        if (dontEffectQuestMonsters && monster && monster->isSpecialMonster())
        {
            spent = true;
            return false;
        }
        Skill::use(target, trapSkill.get(), carrier, Skill::TriggeredUse, true, nullptr);
        return true;
    }
    DatabaseEntry* effectEntry = effect->getEntry();
    const int32_t level = ownerLevel();
    // Targets are gathered around the owner, so the victim gets the effect only if the search
    // finds it among the enemies.
    if (values.allEnemies)
    {
        std::vector<Entity*> enemies;
        if (g_game)
            g_game->findEntitiesNearEntity(carrier, enemies, values.maxRange, EntityQueryFlags::Enemies, false);
        for (Entity* enemy : enemies)
            enemy->addStatusEffect(effectEntry, carrier, level, 0);
        return true;
    }
    // A maxRange of 0 or less means no limit. Otherwise the distance must be strictly smaller: at
    // exactly 10 with a maxRange of 10, nothing is added.
    if (target && (values.maxRange <= 0.0f || EntityBase::distanceTo(target, carrier, true) < values.maxRange))
        target->addStatusEffect(effectEntry, carrier, level, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// What viewers perceive

void Trap::writePerceivedState(BitStream& stream, const Trap* trap, const Trap* decoy, int32_t level,
                               const Entity* viewer)
{
    const int32_t perception = viewer ? viewer->getStat(CharacterStat::Perception) : 0;
    const float perceptionMult = g_gameSettings ? g_gameSettings->perceptionMult : 0.0f;
    // Stays 1 when there is neither trap nor decoy, or no settings to work it out from.
    float chance = 1.0f;
    if ((trap || decoy) && g_gameSettings)
        chance = g_gameSettings->perceptionChance(level, perception);
    stream.writeFloat(chance);

    int32_t seen = -1;
    // A trap that can no longer fire hides its decoy too and sends -1, while an object with no
    // trap at all goes on to the decoy.
    if (!trap || trap->canStillFire())
    {
        const int32_t hidden = trap ? trap->difficulty : decoy ? decoy->difficulty : 0;
        // With perceptionMult 2 and perception 10, a difficulty of 15 is met by 20 and the real
        // trap is sent; a difficulty of 25 sends the decoy. With only a decoy, passing the test
        // yields the null trap, so the viewer sees nothing.
        const Trap* shown = perceptionMult * static_cast<float>(perception) >= static_cast<float>(hidden) ? trap : decoy;
        seen = shown ? shown->getEntryId() : -1;
    }
    // Chance, id and disarm chance are written in every case and in this order, so a reader can
    // rely on one layout.
    stream.writeInt(32, seen);

    const int32_t disarm = viewer ? viewer->getStat(CharacterStat::DisarmTrap) : 0;
    // Sends 0 for a viewer without the skill, in line with tryDisarm(), which refuses such a
    // disarmer before rolling.
    stream.writeFloat(disarm > 0 ? trapDisarmChance(disarm, level) : 0.0f);
}
