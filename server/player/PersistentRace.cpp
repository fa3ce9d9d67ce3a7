/*
 * Turns changes of unlock points into a race's locked or unlocked state and announces each switch.
 * Until the state is decided, the definition's CanStart stands in for it.
 */
#include "server/player/PersistentRace.h"

#include "core/LocalizationText.h"
#include "definitions/CovenantDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"

namespace
{
// Every player hears of a race that died out or emerged.
void announce(const char* key, const Covenant& covenant)
{
    if (g_game)
        g_game->sendMessage(MessageType::Personal, makeLocKey(key, "%s", covenant.getName().c_str()), 1, 0, -1, -1);
}
}

void PersistentRace::resolve(const CovenantDefinition& definition)
{
    // Once decided, later calls must not overwrite what the points have earned.
    if (!undecided)
        return;
    unlocked = definition.CanStart;
    undecided = false;
}

bool PersistentRace::isUnlocked(const CovenantDefinition& definition) const
{
    return undecided ? definition.CanStart : unlocked;
}

bool PersistentRace::isEndangered(const CovenantDefinition& definition) const
{
    // With a lock threshold of -100, an unlocked race is endangered below -75 and gets locked at
    // -100.
    return isUnlocked(definition) && unlockPoints < 0.75f * definition.PersistentCovenantUnlockPointsToLock;
}

void PersistentRace::addUnlockPoints(const Covenant& covenant, float amount)
{
    unlockPoints += amount;
    const CovenantDefinition* definition = covenant.getDefinition();
    if (!definition)
        return;
    if (amount < 0.0f)
    {
        resolve(*definition);
        // Testing unlocked first makes the announcement come once, not on every further loss.
        if (unlocked && unlockPoints <= definition->PersistentCovenantUnlockPointsToLock)
        {
            unlocked = false;
            announce("CovenantXExtinct", covenant);
        }
        return;
    }
    if (amount > 0.0f && definition->CanUnlockStart)
    {
        resolve(*definition);
        if (!unlocked && unlockPoints >= definition->PersistentCovenantUnlockPointsToUnlock)
        {
            unlocked = true;
            announce("CovenantXEmerged", covenant);
        }
    }
}
