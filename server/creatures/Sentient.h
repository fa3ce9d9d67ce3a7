// Sentient is the living kind of Entity: creatures and players, with stats, experience and death.
// So far it gives what the Game's queries and the objects ask of living things: its listener type,
// the creature whose faction speaks for it, its stored stats and the ending of a status effect an
// object gave it. Owned like every Entity by the Game's table; main thread.
#pragma once

#include "definitions/Enumerations.h"
#include "server/objects/Entity.h"

#include <array>

class Sentient : public Entity
{
public:
    ListenerType* getListenerType() const override { return findListenerType("Sentient"); }

    // The creature whose faction attitudes this one shares; itself.
    virtual const Sentient* getFactionHolder() const { return this; }
    // Ends the effect of that definition (every one of them with all, else the first); the
    // creature's status effects arrive with its own rules.
    virtual void endStatusEffect(const DatabaseEntry* /*definition*/, bool /*all*/) {}

    // The stored value of a CharacterStat; 0 outside the list.
    int32_t getStat(int32_t stat) const override
    {
        return stat >= 0 && stat < CharacterStat::Count ? stats[static_cast<size_t>(stat)] : 0;
    }
    void setStat(int32_t stat, int32_t value) override
    {
        if (stat >= 0 && stat < CharacterStat::Count)
            stats[static_cast<size_t>(stat)] = value;
    }

private:
    std::array<int32_t, CharacterStat::Count> stats{}; // by CharacterStat
};
