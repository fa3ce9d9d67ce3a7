// Timed actions: things a creature does after a delay (using a skill, identifying an item, using
// an entity, the covert operations, an attack at its animation's marker). Each is a delayed event
// of the Game aimed at the creature, and the creature's client hears of it as "timer %d %f %d"
// (seconds and TimedAction; 0 and 0 clear the timer). Every start cancels what runs, except that a
// pending rumour runs on and a skill use is not started again while the same one is pending.
#include "server/creatures/Sentient.h"

#include "core/EventSystem.h"
#include "core/StringUtil.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

namespace
{
// The types cancelTimedAction ends besides a skill use; a pending "Rumor" is not among them.
constexpr CreatureEvent cancelledActions[] = {CreatureEvent::UseEntity,  CreatureEvent::IdentifyItem,
                                              CreatureEvent::CreateGate, CreatureEvent::Resurrect,
                                              CreatureEvent::Sabotage,   CreatureEvent::Propaganda,
                                              CreatureEvent::Espionage};

bool isCancelled(CreatureEvent type, const Sentient& creature)
{
    return g_game && g_game->cancelDelayedEvent(Sentient::eventType(type), &creature);
}

void post(std::unique_ptr<Event> event, Sentient& creature, float seconds)
{
    if (event && g_game)
        g_game->postDelayedEvent(std::move(event), &creature, seconds);
}

std::unique_ptr<Event> create(const Event* type)
{
    return g_eventSystem ? g_eventSystem->createEvent(type) : nullptr;
}
}

void Sentient::announceTimer(float seconds, int32_t action) const
{
    sendCommand(formatString("timer %d %f %d", entityNumber, static_cast<double>(seconds), action));
}

// ---------------------------------------------------------------------------------------------
// The skill a pending use names: its owner, its tree place and the generation of the owner's
// list, so that a skill deleted by a rebuild of the list (or with its owner) reads as none.

void Sentient::writeSkillHandle(Event& event, const Skill* skill)
{
    const auto* owner = skill ? dynamic_cast<Sentient*>(skill->owner) : nullptr;
    event.writeEntity(const_cast<Sentient*>(owner));
    event.payload.writeInt(32, skill ? skill->tree : -1);
    event.payload.writeInt(32, skill ? skill->place : -1);
    event.payload.writeInt(32, owner ? owner->skills->getGeneration() : -1);
}

Skill* Sentient::readSkillHandle(Event& event)
{
    auto* owner = dynamic_cast<Sentient*>(event.readEntity());
    const int32_t tree = event.payload.readInt(32);
    const int32_t place = event.payload.readInt(32);
    const int32_t generation = event.payload.readInt(32);
    if (!owner || owner->skills->getGeneration() != generation)
        return nullptr;
    return owner->skills->findSkill(tree, place);
}

// ---------------------------------------------------------------------------------------------
// Skill use

bool Sentient::startSkillUse(Skill* skill, float seconds, Entity* target, bool showTimer, int32_t extra,
                             bool interruptible)
{
    if (g_game && g_game->findDelayedEvent(eventType(CreatureEvent::UseSkill), this) && (!skill || isUsingSkill(skill)))
        return false;
    cancelTimedAction();
    std::unique_ptr<Event> event =
        create(eventType(interruptible ? CreatureEvent::UseSkill : CreatureEvent::UseSkillUninteruptible));
    if (event)
    {
        writeSkillHandle(*event, skill);
        event->payload.writeBool(target != nullptr);
        event->writeEntity(target);
        event->payload.writeInt(32, extra);
        post(std::move(event), *this, seconds);
    }
    if (showTimer)
        announceTimer(seconds, TimedAction::UsingSkill);
    return true;
}

bool Sentient::isUsingSkill(const Skill* skill) const
{
    Event* pending = g_game ? g_game->findDelayedEvent(eventType(CreatureEvent::UseSkill), this) : nullptr;
    if (!pending)
        return false;
    if (!skill)
        return true;
    pending->payload.rewind();
    const Skill* carried = readSkillHandle(*pending);
    pending->payload.rewind();
    return carried == skill;
}

void Sentient::stopUsingSkill()
{
    if (!isCancelled(CreatureEvent::UseSkill, *this))
        return;
    playIdleAnimation(0);
    handleSimpleEvent(SimpleEvent::SkillFinished, nullptr);
    announceTimer(0.0f, TimedAction::None);
}

void Sentient::onUseSkillEvent(Event& event)
{
    Skill* skill = readSkillHandle(event);
    const bool hasTarget = event.payload.readBool();
    auto* target = dynamic_cast<Entity*>(event.readEntity());
    const int32_t extra = event.payload.readInt(32);
    if (skill)
        Skill::use(hasTarget ? target : nullptr, skill, this, extra, false, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The other timed actions

void Sentient::startIdentify(Item* item, float seconds)
{
    cancelTimedAction();
    std::unique_ptr<Event> event = create(eventType(CreatureEvent::IdentifyItem));
    if (event)
    {
        event->writeEntity(item);
        post(std::move(event), *this, seconds);
    }
    announceTimer(seconds, TimedAction::IdentifyingItem);
}

void Sentient::startTimedAction(const Event* type, float seconds, int32_t action)
{
    if (!type || (g_game && g_game->findDelayedEvent(type, this)))
        return;
    cancelTimedAction();
    post(create(type), *this, seconds);
    announceTimer(seconds, action);
}

void Sentient::startUsingEntity(int32_t action, float seconds, Entity* used)
{
    startTimedAction(eventType(CreatureEvent::UseEntity), seconds, action);
    usedEntity = used;
}

void Sentient::cancelUseEntity()
{
    isCancelled(CreatureEvent::UseEntity, *this);
    usedEntity = nullptr;
    announceTimer(0.0f, TimedAction::None);
}

void Sentient::cancelTimedAction()
{
    stopUsingSkill();
    bool cleared = false;
    for (const CreatureEvent type : cancelledActions)
    {
        const bool cancelled = isCancelled(type, *this);
        cleared = cleared || (cancelled && (type == CreatureEvent::UseEntity || type == CreatureEvent::IdentifyItem));
    }
    usedEntity = nullptr;
    if (cleared)
        announceTimer(0.0f, TimedAction::None);
}

// ---------------------------------------------------------------------------------------------
// Attacks at the marker of the attack animation

void Sentient::playAttackAnimation()
{
    if (!canAttackNow())
        return;
    Entity* target = getTarget();
    if (target && (target->flags & EntityFlags::Hidden))
        return;
    if (const int32_t animation = pickAnimationIndex("attack"); animation >= 0 && !isPlayingAnimation("attack"))
        startAnimationIndex(animation, AnimationPriority::Attack, PlayOnce, false, false);
    if (target && target != this)
        faceEntity(target, this, false);
    if (!g_game)
        return;
    g_game->cancelDelayedEvent(eventType(CreatureEvent::Attack), this);
    if (std::unique_ptr<Event> event = create(eventType(CreatureEvent::Attack)))
    {
        event->writeEntity(target);
        // The model's animations carry no markers yet: the blow lands as the animation ends.
        post(std::move(event), *this, getAnimationDuration("attack"));
    }
}
