// ActorCovenant is a computer-run covenant: it plans relations, treaties, trade and war on its
// own. Owned by the Game's covenant list; main thread only.
#pragma once

#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/quests/Quest.h"

#include <array>

class ActorCovenant : public Covenant
{
public:
    // A covenant solved a quest: the relation towards the solver changes by its band.
    virtual void onQuestSolvedBy(bool /*flag*/, Covenant* /*solver*/) {}

    // The causes its relations are explained by, which the players may ask for (RelationCause).
    static constexpr int32_t RelationCauseCount = 10;

    // Every change of its relation toward another covenant: the amount scaled by both sides'
    // diplomacy factors and the other's relation multiplier at this covenant's difficulty
    // (positive selects the positive ones, whatever the amount's sign), applied, and booked under
    // its cause when the other is a player covenant. A player covenant it has not met is skipped.
    void changeRelationBy(int32_t covenantIndex, float amount, bool positive, Entity* responsible,
                          int32_t cause) override;
    // Its trade and demand factors toward the other after a relation change; the strategy's.
    virtual void updateTradeAndDemandFactors(int32_t /*covenantIndex*/) {}

    // One level up, unless at the settings' MaxLevel; announced ("CovenantLevelUp") unless silent,
    // which the strategy rules do.
    void levelUp(bool /*silent*/)
    {
        if (!g_gameSettings || level < g_gameSettings->maxLevel)
            ++level;
    }
    // Keeps the beacon object placed for it (none to forget it); the beacon's value starts anew.
    void setBeacon(SafeClass* object)
    {
        beacon.assign(object);
        beaconValue = 0.0f;
    }

    Quest questRecord; // a linked copy of the quest it is working on; empty when none
    SafePointer beacon;      // the beacon object placed for it; none at first
    float beaconValue = 0.0f; // what its beacon has earned it, cleared with the beacon
    std::array<float, RelationCauseCount> relationCauses{}; // by cause 0..9
};
