// The rule formulas that need no tunables: contests between ratings, trap disarming, damage per
// second, damage feedback, hit sounds, signed multipliers, turning arcs and the split of money
// into coins. Server and clients compute them apart and must agree, so every step is 32-bit float
// arithmetic in the written order. Pure functions (splitMoney reads the settings); main thread.
#pragma once

#include <cstdint>

class IntArray;
struct WorldPosition;

// The chance that an attack rating beats a defence rating. Both are first shifted by the same
// amount so that neither is negative; the attack then weighs 1.5 times. Equal weighted ratings
// give 0.5 (so do two ratings of 0).
float contestChance(int32_t attack, int32_t defense);

// 1 for a trap of difficulty 0; else 0.5 plus 5% per point of skill above the difficulty,
// clamped to 0..1.
float trapDisarmChance(int32_t disarmSkill, int32_t difficulty);

// Mean damage per second of a creature's stats: (MinDamage + MaxDamage) / 2 per attack, one
// attack every AttackSpeed milliseconds; 0 unless all three are positive.
float damagePerSecond(const IntArray& stats);

// The share of maximum health that one hit took, weighed by what absorbed it: shields (1) halve
// it, a component (4) and kind 3 double it. 0 for a maximum health of 0.
float damageFeedbackFraction(int32_t absorbKind, int32_t damage, int32_t maxHealth);

// The AttackSoundType of one attack outcome. absorbKind: 1 shields, 2 armour plating,
// 4 a component, anything else the hull. defenseKind (for misses): 1 block, 2 or 3 parry.
int32_t attackSoundTypeFor(int32_t absorbKind, int32_t defenseKind, bool hit, bool critical, bool crushing,
                           bool deepWounds);

// A modifier m as a factor: 1 + m for m >= 0, 1 / (1 - m) below, so +1 doubles and -1 halves;
// with minusOne the factor less 1.
float signedMultiplier(float m, bool minusOne);
float applySignedMultiplier(float value, float m);

// The speed along the arc of a turn from heading a to heading b (degrees) at turnSpeed degrees
// per second: half the distance between the positions over the turning time; 0 when there is no
// turn or no turning speed.
float turnArcSpeed(float a, float b, float turnSpeed, const WorldPosition& from, const WorldPosition& to);

// A copper amount in gold, silver and copper by the settings' conversions. A conversion below 1
// leaves the rest in the smaller coin; nothing for amounts of 0 or less (and all copper when no
// settings exist).
struct MoneySplit
{
    int32_t gold = 0;
    int32_t silver = 0;
    int32_t copper = 0;
};
MoneySplit splitMoney(int32_t copper);
// The same with explicit conversions, for callers that hold them.
MoneySplit splitMoney(int32_t copper, int32_t copperToSilver, int32_t silverToGold);
