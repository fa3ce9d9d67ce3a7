// A ListenerType is the event-handling record of one Listener class: its name, its parent class's
// record and the handlers it registered by event type id. A lookup walks up the parent chain, so a
// class inherits every handler it does not override. The registry owns the records from start-up
// (registerListenerType) to shutdown (clearListenerTypes). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Event;
class Listener;

// A handler is a member function of the listener's class taking the event; classes register their
// own member functions cast to this type (static_cast<EventHandler>(&Player::onHit)).
using EventHandler = void (Listener::*)(Event& event);

class ListenerType
{
public:
    using Callback = void (*)();

    ListenerType(std::string className, ListenerType* parent, Callback defineEvents,
                 Callback registerHandlers);

    // Stores the handler for an event type id; the first handler stored for an id stays.
    void addHandler(int32_t typeId, EventHandler handler);
    // The same for the id of an event type record; nothing for a null record (an undefined event,
    // which findEvent has already reported).
    void addHandler(const Event* eventType, EventHandler handler);

    // The handler of this class for the event's type, else of the nearest ancestor that has one;
    // null when no class on the chain handles it.
    EventHandler findHandler(const Event& event) const;
    EventHandler findHandler(int32_t typeId) const;

    Callback defineEvents;     // defines the class's event types; may be null
    Callback registerHandlers; // fills handlers; may be null
    std::string className;     // "Listener", "Entity", ...
    ListenerType* parent;      // the parent class's record; null at the root
    std::map<int32_t, EventHandler> handlers; // by event type id; first insertion wins
};

// The registry, in registration order. A name registered already (exact comparison) returns the
// first record unchanged; a parent name that is empty or not registered yet gives no parent.
ListenerType* registerListenerType(std::string_view className, std::string_view parentName,
                                   ListenerType::Callback defineEvents,
                                   ListenerType::Callback registerHandlers);
// The record registered under the name (exact comparison), or null.
ListenerType* findListenerType(std::string_view className);
// Every record's defineEvents, then (in the second call) every registerHandlers, in registry order.
void registerAllListenerEvents();
void registerAllListenerHandlers();
// The records in registration order, and their deletion at shutdown.
const std::vector<std::unique_ptr<ListenerType>>& listenerTypes();
void clearListenerTypes();
