/*
 * Carries entities through an event's payload as list positions, which must be read back in the
 * order they were written.
 */
#include "core/Event.h"

void Event::reset()
{
    payload.reset();
    entities.clear();
    cancelled = false;
}

void Event::writeEntity(SafeClass* entity)
{
    // Taken before the append, so the first entity gets 0.
    payload.writeInt(32, static_cast<int32_t>(entities.size()));
    entities.emplace_back(entity);
}

SafeClass* Event::readEntity()
{
    const int32_t index = payload.readInt(32);
    if (index < 0 || static_cast<size_t>(index) >= entities.size())
        return nullptr;
    return entities[static_cast<size_t>(index)].get();
}

bool Event::hasSameType(const Event* a, const Event* b)
{
    return a && b && a->typeId == b->typeId;
}
