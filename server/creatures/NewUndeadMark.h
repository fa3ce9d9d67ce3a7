// The mark of the risen dead: the monster enhancement "EnhancementNewUndead", which a creature bears
// as a status effect of that name like every monster enhancement, whoever lays it on (a raiser, a
// spreader of undeath, a quest's event). Every rule that lays it on, asks for it or takes it off
// goes through these three, so the mark is one thing everywhere. Server thread only.
#pragma once

#include "server/creatures/Actor.h"

struct NewUndeadMark
{
    // The target (a creature; anything else takes no effects) takes the mark from the inflicter.
    static void layOn(Entity& target, Entity* inflicter)
    {
        target.addStatusEffectByName(Actor::NewUndeadEnhancement, inflicter, 1, 0);
    }
    // The creature bears a live mark.
    static bool isBorneBy(const Sentient& creature)
    {
        return creature.hasStatusEffectNamed(Actor::NewUndeadEnhancement);
    }
    // Every mark it bears ends.
    static void clearFrom(Sentient& creature) { creature.endStatusEffectByName(Actor::NewUndeadEnhancement); }
};
