// The EventSystem holds the event types defined by name at start-up and the pool that events are
// taken from and returned to. One object (g_eventSystem), made with the other systems and deleted
// at shutdown with every type record and every pooled event; events in use belong to their
// holders until they come back. Main thread only.
#pragma once

#include "core/Event.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

class EventSystem
{
public:
    // The number of events fillPool adds.
    static constexpr int kPoolFill = 100;

    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Event types. A type's id is its place in definition order. Defining a name twice makes two
    // types; findEvent (case-insensitive) finds the first, and logs and gives null for an unknown
    // name. The records stay owned here; callers keep the pointers for createEvent.
    const Event* defineEvent(std::string_view name);
    const Event* findEvent(std::string_view name) const;
    int typeCount() const { return static_cast<int>(eventTypes.size()); }

    // The pool. fillPool adds kPoolFill events (once at start-up); takeFromPool gives the oldest
    // pooled event, or a new one when the pool is empty, so the pool grows under load and never
    // shrinks.
    void fillPool();
    std::unique_ptr<Event> takeFromPool();
    size_t poolSize() const { return freeEvents.size(); }

    // A reset event of the type, marked in use. A null type (an event findEvent did not find)
    // gives an event of id -1 that no handler answers.
    std::unique_ptr<Event> createEvent(const Event* type);
    // Clears inUse and puts the event at the back of the pool.
    void returnToPool(std::unique_ptr<Event> event);

private:
    std::vector<std::unique_ptr<Event>> eventTypes; // type records in definition order
    std::deque<std::unique_ptr<Event>> freeEvents;  // pooled events, first in first out
};

extern EventSystem* g_eventSystem;
