/*
 * Turns ratings, stats, hit outcomes and amounts into chances, factors, speeds, sound values and
 * coins. Results depend on the arguments alone, except that the one-argument money split reads the
 * global settings and passes their conversions to the explicit version. Ratings and damage bounds
 * are widened to 64 bits before they are added or subtracted, and checks for zero divisors come
 * ahead of the divisions they protect.
 */
#include "definitions/RuleFormulas.h"

#include "core/IntArray.h"
#include "core/NumericUtil.h"
#include "core/VectorMath.h"
#include "core/WorldPosition.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleArithmetic.h"
#include "definitions/SettingsEnumerations.h"

#include <algorithm>

namespace
{
// The sound of a hit on something other than the hull, by absorb kind; -1 for the hull.
int32_t absorbedHitSound(int32_t absorbKind, bool big)
{
    switch (absorbKind)
    {
    case 1: return big ? AttackSoundType::HitShieldsBig : AttackSoundType::HitShields;
    case 2: return big ? AttackSoundType::HitArmorBig : AttackSoundType::HitArmor;
    case 4: return big ? AttackSoundType::HitComponentBig : AttackSoundType::HitComponent;
    // Kind 3 lands here too, so it sounds like a hull hit although damageFeedbackFraction doubles
    // its share.
    default: return -1;
    }
}
}

float contestChance(int32_t attack, int32_t defense)
{
    // 64 bits so that shifting the most negative rating cannot overflow.
    int64_t a = attack;
    int64_t d = defense;
    if (a < 0)
    {
        d -= a;
        a = 0;
    }
    // Tested after the first shift, because a defence below the attack is still negative then: -5
    // against -10 becomes 0 against -5, then 5 against 0.
    if (d < 0)
    {
        a -= d;
        d = 0;
    }
    const float weighted = static_cast<float>(a) * 1.5f;
    // Truncation drops the half point, so attack 1 against defence 1 weighs 1 and stays even.
    const int64_t attackWeighted = static_cast<int64_t>(weighted);
    const int64_t hi = std::max(attackWeighted, d);
    const int64_t lo = std::min(attackWeighted, d);
    // Two ratings of 0 are an even contest.
    if (hi == 0)
        return 0.5f;
    const float hiF = static_cast<float>(hi);
    // The stronger side's chance, from 0.5 to 1. Attack 20 against defence 40 weighs 30 to 40:
    // 10/40 + 0.5 x 30/40 = 0.625 for the defender, leaving the attack 0.375.
    const float r = static_cast<float>(hi - lo) / hiF + 0.5f * static_cast<float>(lo) / hiF;
    return attackWeighted >= d ? r : 1.0f - r;
}

float trapDisarmChance(int32_t disarmSkill, int32_t difficulty)
{
    if (difficulty == 0)
        return 1.0f;
    // Skill 26 against difficulty 20 gives a margin of 6 and a chance of 0.8; margins of 10 or
    // more either way reach the clamp's ends.
    const float margin = static_cast<float>(int64_t(disarmSkill) - int64_t(difficulty));
    return rule_arithmetic::clampUnit(margin * 0.05f + 0.5f);
}

float damagePerSecond(const IntArray& stats)
{
    // The highest of the three stat indices; a shorter array gives 0 instead of being read past
    // its end.
    const int32_t needed = std::max({int32_t(CharacterStat::MinDamage), int32_t(CharacterStat::MaxDamage),
                                     int32_t(CharacterStat::AttackSpeed)});
    if (stats.size() <= needed)
        return 0.0f;
    const int32_t minDamage = stats.get(CharacterStat::MinDamage);
    const int32_t maxDamage = stats.get(CharacterStat::MaxDamage);
    // The stat holds milliseconds; a whole-second division would make quick weapons do nothing.
    const float attackTime = static_cast<float>(stats.get(CharacterStat::AttackSpeed)) / 1000.0f;
    if (minDamage <= 0 || maxDamage <= 0 || attackTime <= 0.0f)
        return 0.0f;
    const float sum = static_cast<float>(int64_t(minDamage) + int64_t(maxDamage));
    // Damage 10 to 20 every 1500 ms gives 30 / (2 x 1.5) = 10.
    return sum / (2.0f * attackTime);
}

float damageFeedbackFraction(int32_t absorbKind, int32_t damage, int32_t maxHealth)
{
    if (maxHealth == 0)
        return 0.0f;
    // Divided as floats, since integers would give 0 for any hit below maximum health. The result
    // is not capped: 60 of 100 on a component gives 1.2.
    const float v = static_cast<float>(damage) / static_cast<float>(maxHealth);
    if (absorbKind == 1)
        return v * 0.5f;
    if (absorbKind == 3 || absorbKind == 4)
        return v * 2.0f;
    return v;
}

int32_t attackSoundTypeFor(int32_t absorbKind, int32_t defenseKind, bool hit, bool critical, bool crushing,
                           bool deepWounds)
{
    if (!hit)
    {
        if (defenseKind == 1)
            return AttackSoundType::Block;
        if (defenseKind == 2 || defenseKind == 3)
            return AttackSoundType::Parry;
        return AttackSoundType::NormalMiss;
    }
    const bool big = critical || crushing;
    // What absorbed the hit is checked before its severity, so a critical hit on shields plays
    // HitShieldsBig, and deep wounds are heard only on a plain hull hit.
    const int32_t absorbed = absorbedHitSound(absorbKind, big);
    if (absorbed >= 0)
        return absorbed;
    if (big)
    {
        if (critical && crushing)
            return AttackSoundType::DeadlyHit;
        return critical ? AttackSoundType::CriticalHit : AttackSoundType::CrushingBlow;
    }
    return deepWounds ? AttackSoundType::DeepWounds : AttackSoundType::NormalHit;
}

float signedMultiplier(float m, bool minusOne)
{
    // The negative branch divides by more than 1, so it never meets a zero divisor: -3 gives 1/4.
    const float factor = m >= 0.0f ? 1.0f + m : 1.0f / (1.0f - m);
    return minusOne ? factor - 1.0f : factor;
}

float applySignedMultiplier(float value, float m)
{
    return value * signedMultiplier(m, false);
}

float turnArcSpeed(float a, float b, float turnSpeed, const WorldPosition& from, const WorldPosition& to)
{
    const float turn = angleDistance(a, b);
    if (turnSpeed == 0.0f || turn == 0.0f)
        return 0.0f;
    const float halfDistance = WorldPosition::difference(from, to).length() * 0.5f;
    // A turn of 90 degrees at 45 per second takes 2 seconds; positions 20 apart then give 10 / 2 =
    // 5.
    const float turnTime = turn / turnSpeed;
    return halfDistance / turnTime;
}

MoneySplit splitMoney(int32_t copper)
{
    if (!g_gameSettings)
        return splitMoney(copper, 0, 0);
    return splitMoney(copper, g_gameSettings->copperToSilverConversion, g_gameSettings->silverToGoldConversion);
}

MoneySplit splitMoney(int32_t copper, int32_t copperToSilver, int32_t silverToGold)
{
    MoneySplit split;
    if (copper <= 0)
        return split;
    // With both conversions at 100, 12345 copper makes 123 silver and 45 copper, then 1 gold and
    // 23 silver. A conversion below 1 yields no silver, so the subtraction leaves the whole amount
    // in copper.
    int32_t silver = copperToSilver >= 1 ? copper / copperToSilver : 0;
    split.copper = copper - copperToSilver * silver;
    if (silverToGold >= 1)
    {
        split.gold = silver / silverToGold;
        silver = silver % silverToGold;
    }
    split.silver = silver;
    return split;
}
