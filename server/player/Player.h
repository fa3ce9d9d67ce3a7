// Player is the server's player: the player's ship and character, a Sentient in the Game's entity
// table that also holds a slot of the Game's player list. So far it gives its listener type and
// its record kind; the character, its commands and its rules arrive with the player's own Parts.
// Owned by the Game's table; main thread only.
#pragma once

#include "server/creatures/Sentient.h"

class Player : public Sentient
{
public:
    ListenerType* getListenerType() const override { return findListenerType("Player"); }
    int32_t getKind() const override { return NetObjectKind::PlayerEntity; }
};
