// Sentient is the living kind of Entity: creatures and players, with stats, experience and death.
// So far it gives what the Game's queries and the objects ask of living things: its listener type,
// the creature whose faction speaks for it and the ending of a status effect an object gave it.
// Owned like every Entity by the Game's table; main thread.
#pragma once

#include "server/objects/Entity.h"

class Sentient : public Entity
{
public:
    ListenerType* getListenerType() const override { return findListenerType("Sentient"); }

    // The creature whose faction attitudes this one shares; itself.
    virtual const Sentient* getFactionHolder() const { return this; }
    // Ends the effect of that definition (every one of them with all, else the first); the
    // creature's status effects arrive with its own rules.
    virtual void endStatusEffect(const DatabaseEntry* /*definition*/, bool /*all*/) {}
};
