/*
 * Keeps event types in a growing list and recycles events through a queue. Ownership moves with
 * the unique_ptr: createEvent hands an event out and returnToPool takes it back, its old content
 * staying until the next createEvent.
 */
#include "core/EventSystem.h"

#include "core/Log.h"
#include "core/StringUtil.h"

#include <string>

EventSystem* g_eventSystem = nullptr;

const Event* EventSystem::defineEvent(std::string_view name)
{
    auto type = std::make_unique<Event>();
    // The size before the push is the id, so the first type gets 0.
    type->typeId = static_cast<int32_t>(eventTypes.size());
    type->typeName = std::string(name);
    type->isTypeRecord = true;
    eventTypes.push_back(std::move(type));
    // Growth of the vector moves the unique_ptrs, not the records, so pointers given out earlier
    // stay valid.
    return eventTypes.back().get();
}

const Event* EventSystem::findEvent(std::string_view name) const
{
    for (const std::unique_ptr<Event>& type : eventTypes)
        if (equalsNoCase(type->typeName, name))
            return type.get();
    logPrint(LogError, "Couldn't find event %s", std::string(name).c_str());
    return nullptr;
}

void EventSystem::fillPool()
{
    for (int i = 0; i < kPoolFill; ++i)
        freeEvents.push_back(std::make_unique<Event>());
}

std::unique_ptr<Event> EventSystem::takeFromPool()
{
    if (freeEvents.empty())
        return std::make_unique<Event>();
    std::unique_ptr<Event> event = std::move(freeEvents.front());
    freeEvents.pop_front();
    return event;
}

std::unique_ptr<Event> EventSystem::createEvent(const Event* type)
{
    std::unique_ptr<Event> event = takeFromPool();
    // A pooled event may still hold its last payload and entities.
    event->reset();
    event->typeId = type ? type->typeId : -1;
    event->typeName = type ? type->typeName : std::string();
    event->isTypeRecord = false;
    event->inUse = true;
    return event;
}

void EventSystem::returnToPool(std::unique_ptr<Event> event)
{
    if (!event || event->isTypeRecord)
        return;
    event->inUse = false;
    freeEvents.push_back(std::move(event));
}
