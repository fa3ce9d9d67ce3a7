// ActorCovenant is a computer-run covenant: it plans relations, treaties, trade and war on its
// own. Owned by the Game's covenant list; main thread only.
#pragma once

#include "server/quests/Quest.h"
#include "server/covenants/Covenant.h"

class ActorCovenant : public Covenant
{
public:
    // A covenant solved a quest: the relation towards the solver changes by its band.
    virtual void onQuestSolvedBy(bool /*flag*/, Covenant* /*solver*/) {}

    Quest questRecord; // a linked copy of the quest it is working on; empty when none
};
