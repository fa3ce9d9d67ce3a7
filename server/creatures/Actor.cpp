#include "server/creatures/Actor.h"

#include "core/EventSystem.h"

namespace
{
// Event type of the running event system; defined again at every start-up.
const Event* heardSoundType = nullptr;
}

void Actor::defineEvents()
{
    heardSoundType = g_eventSystem ? g_eventSystem->defineEvent("HeardSound") : nullptr;
}

const Event* Actor::heardSoundEvent()
{
    return heardSoundType;
}
