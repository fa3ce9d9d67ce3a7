// An Event carries a message from game code to a Listener: its type (one of the types defined by
// name at start-up), a payload written with a BitStream, and the entities the payload refers to
// by index. Events come from the EventSystem's pool and go back to it after delivery; a holder
// owns an event until it returns it. The records that define event types are Events too and
// belong to the EventSystem. Main thread only.
#pragma once

#include "core/BitStream.h"
#include "core/SafePointer.h"

#include <cstdint>
#include <string>
#include <vector>

class Event
{
public:
    // Empties the payload (word form, cursor 0), drops the entities and clears cancelled.
    void reset();

    // Entities travel as an index into entities, written into the payload as a signed 32-bit
    // integer. Reading gives null for a negative index, one past the end or an entity that died.
    void writeEntity(SafeClass* entity);
    SafeClass* readEntity();

    // True when both are present and of the same event type.
    static bool hasSameType(const Event* a, const Event* b);

    BitStream payload;                 // the event's data, in the word form
    int32_t typeId = -1;               // the event type's id; -1 on a new event
    std::string typeName;              // the event type's name
    bool isTypeRecord = false;         // defines an event type; never pooled
    bool inUse = false;                // taken from the pool and not yet returned
    std::vector<SafePointer> entities; // referred to by index from the payload; null once dead
    float delay = 0.0f;                // seconds left before a delayed event is delivered
    SafePointer target;                // the receiver of a delayed event (a Listener)
    bool cancelled = false;            // a delayed event that must not be delivered
    bool justPosted = false;           // posted during this update of the delayed events
    bool kept = false;                 // owned by its creator, never returned to the pool
    int32_t handlerResults[2] = {0, 0}; // what a handler answers; cleared before each call
};
