// Actor is a monster or NPC: a Sentient driven by behaviours, with a monster type. So far it gives
// what the Game asks of creatures: its listener type with the "HeardSound" event that noises
// broadcast, its monster type, its active flag and its petrification. Owned by the Game's table; main thread only.
// broadcast, its monster type and its active flag, and the stand-ins items ask of it (forgetting an
// opponent, being set up as a summoned guard). Owned by the Game's table; main thread only.
#pragma once

#include "server/creatures/Sentient.h"

class MonsterType;

class Actor : public Sentient
{
public:
    // The "Actor" listener type's event types: "HeardSound", whose payload names the entity heard.
    static void defineEvents();
    // The "HeardSound" event type; null before defined.
    static const Event* heardSoundEvent();
    ListenerType* getListenerType() const override { return findListenerType("Actor"); }

    bool isActor() const override { return true; }
    bool isInanimate() const override { return false; }
    int32_t getKind() const override { return NetObjectKind::Actor; }

    // Turned to stone (by a quest or a skill); a respawned monster is freed of it.
    bool isPetrified() const { return petrified; }
    void clearPetrification() { petrified = false; }
    // Drops the entity from its opponents (an item made the entity vanish from its mind).
    virtual void forgetOpponent(const Entity* /*entity*/) {}
    // Set up as a guard summoned by the holder: the holder becomes its home and its leader.
    virtual void setUpAsGuard(Sentient* /*holder*/) {}

    const MonsterType* monsterType = nullptr; // what it was made as; owned by the settings
    bool active = false;                      // its behaviours are running
    bool petrified = false;
};
