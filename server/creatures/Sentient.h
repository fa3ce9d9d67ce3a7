// Sentient is the living kind of Entity: creatures and players, with stats, experience and death.
// So far it gives what the Game's queries ask of living things: its listener type and the
// creature whose faction speaks for it. Owned like every Entity by the Game's table; main thread.
#pragma once

#include "server/objects/Entity.h"

class Sentient : public Entity
{
public:
    ListenerType* getListenerType() const override { return findListenerType("Sentient"); }

    // The creature whose faction attitudes this one shares; itself.
    virtual const Sentient* getFactionHolder() const { return this; }
};
