// A Listener is a SafeClass that handles events. Each class that handles events overrides
// getListenerType with its own registered ListenerType, and an event goes to the first handler
// found along that type and its parents. Owned like any SafeClass; main thread only.
#pragma once

#include "core/ListenerType.h"
#include "core/SafeClass.h"

class Event;

class Listener : public SafeClass
{
public:
    Listener() = default;
    ~Listener() override = default;
    Listener(const Listener&) = default;
    Listener& operator=(const Listener&) = default;

    // The record registered as "Listener"; null before it is registered.
    virtual ListenerType* getListenerType() const;
    // The handler of this listener's type chain for the event; null without a type.
    virtual EventHandler findEventHandler(const Event& event) const;

    // Delivers the event: when a handler is found, rewinds the payload so the handler reads it
    // from the start, and calls the handler on this listener. False when nothing handles it.
    bool deliverEvent(Event& event);
};
