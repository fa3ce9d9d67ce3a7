// Combat that only counts the blows it is asked to deal, each dealing 1: for the benchmarks of
// what calls on combat, without the cost of the damage pipeline. Main thread only.
#pragma once

#include "server/creatures/CombatSystem.h"

#include <cstdint>

class CountingCombat : public CombatSystem
{
public:
    int32_t dealDamage(Entity*, Entity*, const DamageList&, bool, bool, Skill*, bool) override
    {
        ++blows;
        return 1;
    }
    int64_t blows = 0;
};
