// ActorCovenant is a computer-run covenant: it plans relations, treaties, trade and war on its
// own. Owned by the Game's covenant list; main thread only.
#pragma once

#include "server/covenants/Covenant.h"

class ActorCovenant : public Covenant
{
};
