/*
 * Finds an event's handler through the listener's type record and calls it.
 */
#include "core/Listener.h"

#include "core/Event.h"

ListenerType* Listener::getListenerType() const
{
    return findListenerType("Listener");
}

EventHandler Listener::findEventHandler(const Event& event) const
{
    // The call is virtual, so a derived class's own record starts the search.
    const ListenerType* type = getListenerType();
    return type ? type->findHandler(event) : nullptr;
}

bool Listener::deliverEvent(Event& event)
{
    const EventHandler handler = findEventHandler(event);
    if (!handler)
        return false;
    event.payload.rewind();
    (this->*handler)(event);
    return true;
}
