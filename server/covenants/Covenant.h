// Covenant is the server's covenant: a race or faction with its relations, planets and members,
// held in the Game's covenant list at its index. Computer covenants are ActorCovenants, a
// player's side is a PlayerCovenant. Owned by the Game; main thread only.
#pragma once

#include "model/CovenantBase.h"

class Covenant : public CovenantBase
{
};
