// Recruit is a crew member a covenant hired, on the server: the shared RecruitBase record, the
// actor it is in the world when it has one, and the win and loss streaks of the fights it has away
// from every player. So far it gives what combat's quick fights ask of it: its stats (its actor's
// while it has one) and a level step up or down; binding it to a place of its new level belongs to
// the recruits' own rules. Owned by its covenant; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "model/RecruitBase.h"
#include "server/creatures/Sentient.h"
#include "server/objects/Inventory.h"

#include <algorithm>
#include <cstdint>

class Recruit : public RecruitBase
{
public:
    // Its own inventory, which its save record carries.
    Recruit() { inventory = std::make_unique<Inventory>(); }

    // The stat of its actor when it has one, else of its stored record.
    int32_t getStat(int32_t stat) const
    {
        const Sentient* body = actor.getAs<Sentient>();
        return body ? body->getStat(stat) : stats.get(stat);
    }
    int32_t getLevel() const { return getStat(CharacterStat::Level); }
    // One step of levels up or down, never below level 1.
    virtual void changeLevel(int32_t step)
    {
        const int32_t level = std::max(1, getLevel() + step);
        stats.set(CharacterStat::Level, level);
        if (Sentient* body = actor.getAs<Sentient>())
            body->setStat(CharacterStat::Level, level);
    }

    SafePointer actor;      // the actor it is in the world; none while stored away
    int32_t winStreak = 0;  // fights won in a row
    int32_t lossStreak = 0; // fights lost in a row
};
