// The Entity's timed changes: fading, scaling, sliding, removal, spreading and triggering travel as
// events through the Game's delayed events, one pending at a time per type, and gradual changes
// advance one fixed step every 0.05 seconds.
#include "server/objects/Entity.h"

#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/objects/Hazard.h"
#include "server/player/Player.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The types in their order of definition, with their handlers.
struct EntityEventRow
{
    const char* name;
    void (Entity::*handler)(Event&);
};
// Row order must match the EntityEvent enumerators, since eventType uses the enum value as the
// index into the parallel type array. A new enumerator without a row still compiles and leaves a
// null name and handler at the end.
constexpr std::array<EntityEventRow, static_cast<size_t>(EntityEvent::Count)> entityEventRows = {{
    {"delete", &Entity::onDeleteEvent},
    {"fadeRemove", &Entity::onFadeRemoveEvent},
    {"fadeTo", &Entity::onFadeToEvent},
    {"scaleTo", &Entity::onScaleToEvent},
    {"moveTo", &Entity::onMoveToEvent},
    {"spread", &Entity::onSpreadEvent},
    {"trigger", &Entity::onTriggerEvent},
}};

// Event types of the running event system; defined again at every start-up.
std::array<const Event*, static_cast<size_t>(EntityEvent::Count)> entityEventTypes{};

// How far a copy spreads, in rings of free spots around the spot next to its source, and what
// may stop it there.
constexpr int32_t SpreadRings = 4;
constexpr int32_t SpreadMask = CollisionMask::Liquid;
// The name a trigger event gives its triggerer.
const std::string triggeredByEvent = "TriggeredByEvent";

// Whether a step of a gradual change reaches its end. Steps sum in single precision, which drifts
// by a few millionths over a second of steps; a step that lands within a thousandth of a step of
// the end reaches it, so that a change over a second takes its twenty steps and no stray
// twenty-first.
float endAllowance(float step)
{
    return std::fabs(step) * 0.001f;
}
// The sign of the step tells which side the target is approached from. Fading from 1 to 0 in steps
// of -0.05 may arrive at 0.000002 on the twentieth step; the allowance is 0.00005, so that counts
// as reached. A step of zero never reaches its target.
bool reachesTarget(float next, float target, float step)
{
    return (step < 0.0f && next <= target + endAllowance(step)) || (step > 0.0f && next >= target - endAllowance(step));
}
}

// Has to run before registerHandlers, which skips types that are still null. Without an event
// system the slots are set to null, so no stale pointers remain from an earlier start.
void Entity::defineEvents()
{
    for (size_t i = 0; i < entityEventRows.size(); ++i)
        entityEventTypes[i] = g_eventSystem ? g_eventSystem->defineEvent(entityEventRows[i].name) : nullptr;
}

void Entity::registerHandlers()
{
    ListenerType* type = findListenerType("Entity");
    if (!type)
        return;
    for (size_t i = 0; i < entityEventRows.size(); ++i)
        if (entityEventTypes[i])
            type->addHandler(entityEventTypes[i], static_cast<EventHandler>(entityEventRows[i].handler));
}

// An out-of-range value such as Count gives null instead of reading past the array.
const Event* Entity::eventType(EntityEvent event)
{
    const size_t index = static_cast<size_t>(event);
    return index < entityEventTypes.size() ? entityEventTypes[index] : nullptr;
}

ListenerType* Entity::getListenerType() const
{
    return findListenerType("Entity");
}

// ---------------------------------------------------------------------------------------------
// Posting and finding

void Entity::postEvent(std::unique_ptr<Event> event, float delay)
{
    // Ownership passes to the Game. A null event is ignored, and without a Game the event is
    // destroyed on return.
    if (event && g_game)
        g_game->postDelayedEvent(std::move(event), this, delay);
}

void Entity::postEvent(EntityEvent event, float delay)
{
    if (g_eventSystem)
        postEvent(g_eventSystem->createEvent(eventType(event)), delay);
}

Event* Entity::findPendingEvent(EntityEvent event) const
{
    const Event* type = eventType(event);
    return g_game && type ? g_game->findDelayedEvent(type, this) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Gradual changes

void Entity::startValueChange(EntityEvent event, float current, float target, float time)
{
    // With no time to spread the change over, the value is set at once and no event is posted.
    // Types other than FadeTo act on the scale.
    if (time <= 0.0f)
    {
        (event == EntityEvent::FadeTo ? alpha : scale) = target;
        return;
    }
    // Equal values must stop here: the step would be zero, which reachesTarget never accepts, and
    // stepValueChange would post itself again without end.
    const float difference = target - current;
    if (difference == 0.0f || !g_eventSystem)
        return;
    std::unique_ptr<Event> step = g_eventSystem->createEvent(eventType(event));
    step->payload.writeFloat(target);
    // The change per tick, signed. Going from 1 to 0 over 2 seconds gives -1 * 0.05 / 2 = -0.025,
    // so forty steps. stepValueChange reads target and step in this same order.
    step->payload.writeFloat(difference * EventStep / time);
    postEvent(std::move(step), EventStep);
}

void Entity::fadeTo(float target, float time)
{
    if (Event* pending = findPendingEvent(EntityEvent::FadeTo))
    {
        pending->payload.rewind();
        const float pendingTarget = pending->payload.readFloat();
        // A fade already heading for this target keeps its own pace, so repeated calls do not
        // restart it. A different target, or a time of zero or less, replaces it.
        if (pendingTarget == target && time > 0.0f)
            return;
        g_game->cancelDelayedEvent(eventType(EntityEvent::FadeTo), this);
    }
    startValueChange(EntityEvent::FadeTo, getAlpha(), target, time);
}

void Entity::fadeIn(float time)
{
    if (time <= 0.0f)
        return;
    alpha = 0.0f;
    fadeTo(1.0f, time);
}

// Cancels the scaling under way even when the target is the same, so each call starts afresh from
// the current scale.
void Entity::scaleTo(float target, float time)
{
    if (g_game)
        g_game->cancelDelayedEvent(eventType(EntityEvent::ScaleTo), this);
    startValueChange(EntityEvent::ScaleTo, getScale(), target, time);
}

void Entity::scaleIn(float time)
{
    if (time <= 0.0f)
        return;
    // The scale at the time of the call becomes the target, so call this while the scale is at its
    // resting value.
    const float fullScale = scale;
    scale = 0.0f;
    scaleTo(fullScale, time);
}

void Entity::moveTo(const WorldPosition& target, float time)
{
    // Cancelled before the immediate case too, or a leftover step would drag the entity away from
    // the position just set.
    if (g_game)
        g_game->cancelDelayedEvent(eventType(EntityEvent::MoveTo), this);
    if (time <= 0.0f)
    {
        setPosition(target);
        return;
    }
    const float distance = WorldPosition::difference(position, target).length();
    if (distance == 0.0f || !g_eventSystem)
        return;
    std::unique_ptr<Event> step = g_eventSystem->createEvent(eventType(EntityEvent::MoveTo));
    step->payload.writeInt(32, target.zone);
    step->payload.writeFloat(target.x);
    step->payload.writeFloat(target.y);
    // Distance per tick, without direction: 10 units over 2 seconds give 0.25. The handler must
    // read zone, x, y and step in the order written here.
    step->payload.writeFloat(distance * EventStep / time);
    postEvent(std::move(step), EventStep);
}

void Entity::fadeRemove(float time)
{
    // Removal is already under way if the Delete has no delay or runs alongside a fade. A Delete
    // that is merely waiting, like the lifetime of a timed attachment, does not stop a fade from
    // starting.
    if (const Event* removal = findPendingEvent(EntityEvent::Delete))
        if (removal->delay <= 0.0f || findPendingEvent(EntityEvent::FadeTo))
            return;
    fadeTo(0.0f, time);
    // If fadeTo left nothing pending, because the time was zero or the entity was already at alpha
    // 0, there is no fade to wait for and the Delete is due immediately.
    postEvent(EntityEvent::Delete, findPendingEvent(EntityEvent::FadeTo) ? time : 0.0f);
    solid = false;
}

bool Entity::isBeingRemoved() const
{
    const Event* removal = findPendingEvent(EntityEvent::Delete);
    return removal && (removal->delay <= 0.0f || findPendingEvent(EntityEvent::FadeTo));
}

// ---------------------------------------------------------------------------------------------
// Handlers

void Entity::onDeleteEvent(Event&)
{
    // Hazards are told while the entity is still in the Game and its members are intact.
    for (const std::unique_ptr<Hazard>& hazard : hazards)
        hazard->onDelete();
    if (g_game)
        g_game->removeEntity(this);
    // Must stay the last statement, since no member may be touched once the object is gone.
    delete this;
}

void Entity::onFadeRemoveEvent(Event&)
{
    fadeRemove(1.0f);
}

// Carries out one tick and posts the next with the same target and step. It starts from the
// current value, so a change made from outside between ticks is built upon, not overwritten.
void Entity::stepValueChange(Event& event, EntityEvent type)
{
    const bool fading = type == EntityEvent::FadeTo;
    float& value = fading ? alpha : scale;
    const float target = event.payload.readFloat();
    const float step = event.payload.readFloat();
    const float next = (fading ? getAlpha() : getScale()) + step;
    if (reachesTarget(next, target, step))
    {
        // Storing the exact target drops the rounding error, and returning without a new event
        // ends the chain.
        value = target;
        return;
    }
    if (std::unique_ptr<Event> again = g_eventSystem ? g_eventSystem->createEvent(eventType(type)) : nullptr)
    {
        again->payload.writeFloat(target);
        again->payload.writeFloat(step);
        postEvent(std::move(again), EventStep);
    }
    value = fading ? std::clamp(next, 0.0f, 1.0f) : next;
}

void Entity::onFadeToEvent(Event& event)
{
    stepValueChange(event, EntityEvent::FadeTo);
}

void Entity::onScaleToEvent(Event& event)
{
    stepValueChange(event, EntityEvent::ScaleTo);
}

void Entity::onMoveToEvent(Event& event)
{
    WorldPosition target;
    target.zone = event.payload.readInt(32);
    target.x = event.payload.readFloat();
    target.y = event.payload.readFloat();
    // The payload carries only zone and coordinates, so this flag is set again on each tick.
    target.wraps = true;
    const float step = event.payload.readFloat();
    // The direction is worked out anew each tick, so an entity displaced on its way still heads
    // for the target.
    Vector2 direction = WorldPosition::difference(position, target);
    const float length = direction.normalize();
    WorldPosition next = target;
    // A step that covers the remaining length lands exactly on the target and posts nothing more.
    // With a step of 0.25 and 0.2502 left, the allowance of 0.00025 brings the bound to 0.24995,
    // so this step finishes the move.
    if (!(step >= length - endAllowance(step)))
    {
        next = position;
        next.x += direction.x * step;
        next.y += direction.y * step;
        next.wrapToZone();
        if (std::unique_ptr<Event> again =
                g_eventSystem ? g_eventSystem->createEvent(eventType(EntityEvent::MoveTo)) : nullptr)
        {
            again->payload.writeInt(32, target.zone);
            again->payload.writeFloat(target.x);
            again->payload.writeFloat(target.y);
            again->payload.writeFloat(step);
            postEvent(std::move(again), EventStep);
        }
    }
    setPosition(next);
}

// Whoever posts this event must write the fade, scale and move times in this order.
void Entity::onSpreadEvent(Event& event)
{
    const float fadeInTime = event.payload.readFloat();
    const float scaleInTime = event.payload.readFloat();
    const float moveTime = event.payload.readFloat();
    spreadCopy(fadeInTime, scaleInTime, moveTime);
}

// The triggerer is the player nearest to this entity, and is null when there is no Game.
void Entity::onTriggerEvent(Event&)
{
    Player* nearest = g_game ? g_game->findNearestPlayer(position, false) : nullptr;
    onTrigger(nearest, triggeredByEvent);
}

void Entity::spreadCopy(float fadeInTime, float scaleInTime, float moveTime)
{
    if (!g_game || !g_randomSystem)
        return;
    const Vector2 direction = g_randomSystem->randomUnitVector2(0);
    // Without game settings the offset is zero, so the search for a free spot starts at the
    // source's own position.
    const float gridSize = g_gameSettings ? g_gameSettings->gridSize : 0.0f;
    const WorldPosition candidate = WorldPosition::offsetCopy(position, direction * gridSize);
    WorldPosition spot;
    // With no free spot the spread is dropped, and nothing is posted here to try again.
    if (!g_game->findFreeSpot(candidate, spot, SpreadRings, this, false, true, false, SpreadMask))
        return;
    Entity* copy = g_spawnSystem ? g_spawnSystem->spawnObject(getEntryName(), spot, false) : nullptr;
    if (!copy)
        return;
    copy->facing = normalizeAngle180(facing);
    if (fadeInTime > 0.0f)
        copy->fadeIn(fadeInTime);
    if (scaleInTime > 0.0f)
        copy->scaleIn(scaleInTime);
    if (moveTime > 0.0f)
    {
        // The copy was spawned on its final spot and is put back on the source so that it slides
        // out. This must come before moveTo, which takes its distance from the current position.
        // Fading, scaling and moving are separate event types, so they can run together.
        copy->setPosition(position);
        copy->moveTo(spot, moveTime);
    }
}
