// The Game's delayed events: pending events counted down every update and delivered to their
// targets, and events delivered at once to the entities around a source or to a list.
#include "server/game/Game.h"

#include "core/EventSystem.h"
#include "core/Listener.h"
#include "server/creatures/Actor.h"

#include <algorithm>

namespace
{
bool isAimedAt(const Event* event, const Event* type, const Listener* target)
{
    return event && !event->cancelled && Event::hasSameType(event, type) && event->target.get() == target;
}
}

void Game::recycle(Event* event)
{
    if (!event || event->kept)
        return;
    event->target.assign(nullptr);
    if (g_eventSystem)
        g_eventSystem->returnToPool(std::unique_ptr<Event>(event));
    else
        delete event;
}

void Game::deliverNow(Event& event, Listener* listener)
{
    if (!listener)
        return;
    event.handlerResults[0] = 0;
    event.handlerResults[1] = 0;
    listener->deliverEvent(event);
}

void Game::post(Event* event, Listener* target, float delay)
{
    event->delay = delay;
    event->target.assign(target);
    event->justPosted = true;
    delayedEvents.push_back(event);
}

void Game::postDelayedEvent(std::unique_ptr<Event> event, Listener* target, float delay)
{
    if (!event)
        return;
    event->kept = false;
    post(event.release(), target, delay);
}

void Game::postKeptEvent(Event& event, Listener* target, float delay)
{
    event.kept = true;
    post(&event, target, delay);
}

bool Game::cancelDelayedEvent(const Event* type, const Listener* target)
{
    bool any = false;
    for (Event* event : delayedEvents)
    {
        if (!isAimedAt(event, type, target))
            continue;
        event->cancelled = true;
        any = true;
    }
    return any;
}

Event* Game::findDelayedEvent(const Event* type, const Listener* target)
{
    for (Event* event : delayedEvents)
    {
        if (!isAimedAt(event, type, target))
            continue;
        event->handlerResults[0] = 0;
        event->handlerResults[1] = 0;
        return event;
    }
    return nullptr;
}

void Game::cancelEventsFor(const Listener* target)
{
    if (!target)
        return;
    for (Event* event : delayedEvents)
        if (event && event->target.get() == target)
            event->cancelled = true;
}

void Game::updateDelayedEvents(float dt)
{
    // Cancelled events leave first; what is left counts down from now on.
    size_t kept = 0;
    for (Event* event : delayedEvents)
    {
        if (!event)
            continue;
        if (event->cancelled)
            recycle(event);
        else
            delayedEvents[kept++] = event;
    }
    delayedEvents.resize(kept);
    for (Event* event : delayedEvents)
        event->justPosted = false;

    // A due event leaves the list (its slot is emptied, so lookups by its handler do not find it)
    // before it is delivered; handlers may post, cancel and look up events meanwhile. Events they
    // post land at the end marked just posted and wait for the next pass.
    for (size_t i = 0; i < delayedEvents.size(); ++i)
    {
        Event* event = delayedEvents[i];
        if (!event || event->justPosted)
            continue;
        event->delay -= dt;
        if (event->delay > 0.0f || event->cancelled)
            continue;
        delayedEvents[i] = nullptr;
        deliverNow(*event, event->target.getAs<Listener>());
        recycle(event);
    }
    delayedEvents.erase(std::remove(delayedEvents.begin(), delayedEvents.end(), nullptr), delayedEvents.end());
}

void Game::clearDelayedEvents()
{
    // Emptied first: a kept event's owner may post it again from a destructor this sets off.
    std::vector<Event*> pending;
    pending.swap(delayedEvents);
    for (Event* event : pending)
        recycle(event);
}

void Game::broadcast(Event* event, const Entity* source, float radius, uint32_t flags)
{
    if (source)
    {
        // Receivers are looked up by number as each is reached: a handler may remove others.
        auto numbers = numberLists.lease();
        {
            auto found = entityLists.lease();
            findEntities(source, radius, flags, source->position, false, found.list());
            for (const Entity* receiver : found.list())
                numbers.list().push_back(receiver->entityNumber);
        }
        for (const int32_t number : numbers.list())
            deliverNow(*event, getEntity(number));
    }
    recycle(event);
}

void Game::broadcastEventInRange(std::unique_ptr<Event> event, const Entity* source, float radius, uint32_t flags)
{
    if (!event)
        return;
    event->kept = false;
    broadcast(event.release(), source, radius, flags);
}

void Game::broadcastEventInRange(Event& keptEvent, const Entity* source, float radius, uint32_t flags)
{
    keptEvent.kept = true;
    broadcast(&keptEvent, source, radius, flags);
}

void Game::broadcastHeardSound(const Entity* source, Entity* heard, float radius)
{
    if (!source || !g_eventSystem)
        return;
    std::unique_ptr<Event> event = g_eventSystem->createEvent(Actor::heardSoundEvent());
    event->writeEntity(heard);
    broadcastEventInRange(std::move(event), source, radius,
                          EntityQueryFlags::Any | EntityQueryFlags::NotSource | EntityQueryFlags::Alive);
}

void Game::deliverToList(Event* event, const std::vector<Listener*>& listeners)
{
    for (Listener* listener : listeners)
        deliverNow(*event, listener);
    recycle(event);
}

void Game::deliverEventToList(std::unique_ptr<Event> event, const std::vector<Listener*>& listeners)
{
    if (!event)
        return;
    event->kept = false;
    deliverToList(event.release(), listeners);
}

void Game::deliverEventToList(Event& keptEvent, const std::vector<Listener*>& listeners)
{
    keptEvent.kept = true;
    deliverToList(&keptEvent, listeners);
}
