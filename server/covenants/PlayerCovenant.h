// PlayerCovenant is the player's side in diplomacy: the covenant a player's ship belongs to.
// Owned by the Game's covenant list; main thread only.
#pragma once

#include "server/covenants/Covenant.h"

class PlayerCovenant : public Covenant
{
public:
    bool isPlayerCovenant() const override { return true; }
};
