// The memory of one race (CovenantDefinition) across the sectors of a persistent world: its
// remembered relations, appearances, win points, eliminations, unrest and the unlock points that
// make it extinct or let it emerge. Kept by the PersistentWorld at the definition's index; main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

class Covenant;
class CovenantDefinition;

class PersistentRace
{
public:
    // Adds unlock points for the covenant: a negative change may lock the race (announced
    // extinct), a positive one unlock a race whose definition has "CanUnlockStart" (announced
    // emerged).
    void addUnlockPoints(const Covenant& covenant, float amount);
    // Takes "CanStart" as the unlocked state the first time it matters.
    void resolve(const CovenantDefinition& definition);
    // Read-only: the decided state, else the definition's "CanStart".
    bool isUnlocked(const CovenantDefinition& definition) const;
    // Unlocked and below three quarters of the lock threshold.
    bool isEndangered(const CovenantDefinition& definition) const;

    std::vector<float> relations; // towards each race by definition index
    int32_t appearances = 0;
    float winPoints = 0.0f;
    int32_t eliminations = 0;
    int32_t unrest = 0;
    float unlockPoints = 0.0f;
    bool undecided = true; // unlocked not yet taken from the definition
    bool unlocked = false; // the race starts in new sectors
};
