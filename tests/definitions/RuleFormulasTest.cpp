/*
 * Checks the rule formulas against numbers worked out by hand. The functions are called with plain
 * values and get all they need through their arguments, so no test depends on another or on their
 * order. Where many inputs matter, a table lists them with the expected result, and the message of
 * a failed check repeats the inputs to identify the row.
 */
#include "definitions/RuleFormulas.h"

#include "core/IntArray.h"
#include "core/WorldPosition.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"

#include <gtest/gtest.h>

namespace
{
struct ContestCase
{
    int32_t attack;
    int32_t defense;
    float chance;
};

// The weighted attack is truncated: 3 weighs 4, not 5, against 5 and 10.
TEST(RuleFormulasTest, ContestChance)
{
    // A negative rating first raises both sides until the lower one is 0; then the attack is
    // weighted by 1.5. A weighted attack below the defence gives 0.5 x attack / defence, otherwise
    // the chance is 1 - 0.5 x defence / attack. The shift needs more than 32 bits: raising
    // INT32_MIN to 0 puts the other side at 2147483648.
    const ContestCase cases[] = {
        {10, 15, 0.5f},       // equal weighted ratings
        {-5, 10, 0.0f},       // shifted to 0 against 15
        {10, 0, 1.0f},        // no defence
        {-10, -20, 1.0f},     // both shifted: 10 against 0
        {0, 0, 0.5f},         // nothing against nothing is even
        {20, 10, 0.8333334f}, // 30 against 10: 1 - 0.5 x 10 / 30
        {3, 10, 0.2f},        // 4 against 10: 0.5 x 4 / 10
        {3, 5, 0.4f},         // 4 against 5, not an even 5 against 5
    };
    for (const ContestCase& c : cases)
        EXPECT_FLOAT_EQ(contestChance(c.attack, c.defense), c.chance) << c.attack << " vs " << c.defense;
    // The most negative rating shifts without overflowing.
    EXPECT_EQ(contestChance(INT32_MIN, 0), 0.0f);
}

TEST(RuleFormulasTest, TrapDisarmChanceClampsToUnit)
{
    // The results fit 0.5 plus 0.05 per point of lead, held between 0 and 1: 12 against 10 gives
    // 0.6, while 5 against 20 would give -0.25 and becomes 0. Against 0 even -100 succeeds.
    EXPECT_EQ(trapDisarmChance(5, 0), 1.0f);
    EXPECT_EQ(trapDisarmChance(-100, 0), 1.0f);
    EXPECT_EQ(trapDisarmChance(5, 20), 0.0f);
    EXPECT_EQ(trapDisarmChance(30, 10), 1.0f);
    EXPECT_FLOAT_EQ(trapDisarmChance(12, 10), 0.6f);
    EXPECT_EQ(trapDisarmChance(10, 10), 0.5f);
}

TEST(RuleFormulasTest, DamagePerSecondNeedsAllThreeStats)
{
    IntArray stats(CharacterStat::Count);
    stats.set(CharacterStat::MinDamage, 10);
    stats.set(CharacterStat::MaxDamage, 20);
    stats.set(CharacterStat::AttackSpeed, 1500);
    // The average damage of 15 over 1500 milliseconds: 15 / 1.5 = 10.
    EXPECT_FLOAT_EQ(damagePerSecond(stats), 10.0f);
    // Less than a second per attack counts as a fraction of a second.
    stats.set(CharacterStat::AttackSpeed, 500);
    EXPECT_FLOAT_EQ(damagePerSecond(stats), 30.0f);
    stats.set(CharacterStat::AttackSpeed, 0);
    // A speed of 0 gives no damage instead of a division by zero.
    EXPECT_EQ(damagePerSecond(stats), 0.0f);
    stats.set(CharacterStat::AttackSpeed, 500);
    stats.set(CharacterStat::MinDamage, 0);
    EXPECT_EQ(damagePerSecond(stats), 0.0f);
    // An array too short to hold the stats has no damage.
    EXPECT_EQ(damagePerSecond(IntArray(3)), 0.0f);
}

TEST(RuleFormulasTest, DamageFeedbackByAbsorber)
{
    // The plain share is 25 / 100 = 0.25. Absorber 1 halves it, 3 and 4 double it, 0 and 2 leave
    // it. A total of 0 gives 0.
    EXPECT_FLOAT_EQ(damageFeedbackFraction(1, 25, 100), 0.125f);
    EXPECT_FLOAT_EQ(damageFeedbackFraction(2, 25, 100), 0.25f);
    EXPECT_FLOAT_EQ(damageFeedbackFraction(3, 25, 100), 0.5f);
    EXPECT_FLOAT_EQ(damageFeedbackFraction(4, 25, 100), 0.5f);
    EXPECT_FLOAT_EQ(damageFeedbackFraction(0, 25, 100), 0.25f);
    EXPECT_EQ(damageFeedbackFraction(4, 25, 0), 0.0f);
}

struct SoundCase
{
    int32_t absorb;
    int32_t defense;
    bool hit, critical, crushing, deepWounds;
    int32_t sound;
};

TEST(RuleFormulasTest, AttackSoundTypeFor)
{
    using namespace AttackSoundType;
    // The order of the decisions shows in the rows with several flags. A miss ignores all blow
    // flags. A critical or crushing hit is big, and absorbers 1, 2 and 4 then choose the sound
    // before the kind of blow does. Deep wounds are heard only on an ordinary hit without such an
    // absorber.
    const SoundCase cases[] = {
        // misses: only the defence kind matters
        {0, 1, false, true, true, true, Block},
        {1, 2, false, false, false, false, Parry},
        {0, 3, false, false, false, false, Parry},
        {0, 0, false, false, false, false, NormalMiss},
        {0, 4, false, false, false, false, NormalMiss},
        // big hits
        {0, 0, true, true, true, false, DeadlyHit},
        {3, 0, true, true, false, false, CriticalHit},
        {0, 0, true, false, true, true, CrushingBlow},
        {1, 0, true, true, true, false, HitShieldsBig},
        {2, 0, true, false, true, false, HitArmorBig},
        {4, 0, true, true, false, false, HitComponentBig},
        // ordinary hits
        {1, 0, true, false, false, true, HitShields},
        {2, 0, true, false, false, false, HitArmor},
        {4, 0, true, false, false, true, HitComponent},
        {0, 0, true, false, false, true, DeepWounds},
        {5, 1, true, false, false, false, NormalHit},
    };
    for (const SoundCase& c : cases)
        EXPECT_EQ(attackSoundTypeFor(c.absorb, c.defense, c.hit, c.critical, c.crushing, c.deepWounds), c.sound)
            << "absorb " << c.absorb << " defence " << c.defense << " hit " << c.hit << " crit " << c.critical
            << " crush " << c.crushing;
}

TEST(RuleFormulasTest, SignedMultipliers)
{
    // A bonus v gives 1 + v and a malus 1 / (1 - v), so -1 halves and no malus reaches 0. With the
    // flag set the result is the change from 1: 0.5 becomes -0.5.
    EXPECT_EQ(signedMultiplier(1.0f, false), 2.0f);
    EXPECT_EQ(signedMultiplier(-1.0f, false), 0.5f);
    EXPECT_EQ(signedMultiplier(0.0f, false), 1.0f);
    EXPECT_EQ(signedMultiplier(-0.0f, true), 0.0f);
    EXPECT_EQ(signedMultiplier(-1.0f, true), -0.5f);
    EXPECT_EQ(signedMultiplier(0.25f, true), 0.25f);
    EXPECT_EQ(applySignedMultiplier(10.0f, -3.0f), 2.5f);
    EXPECT_EQ(applySignedMultiplier(10.0f, 0.5f), 15.0f);
}

TEST(RuleFormulasTest, TurnArcSpeed)
{
    WorldPosition from;
    from.zone = 0;
    // Copied from the start so that both points share zone 0; the offsets of 30 and 40 make the
    // distance 50.
    WorldPosition to = from;
    to.x = 30.0f;
    to.y = 40.0f;
    // Half of 50 over a 90-degree turn at 45 degrees per second.
    EXPECT_FLOAT_EQ(turnArcSpeed(10.0f, 100.0f, 45.0f, from, to), 12.5f);
    // The short way round: 350 to 10 is 20 degrees.
    EXPECT_FLOAT_EQ(turnArcSpeed(350.0f, 10.0f, 10.0f, from, to), 12.5f);
    EXPECT_EQ(turnArcSpeed(10.0f, 100.0f, 0.0f, from, to), 0.0f);
    // 10 and 370 degrees are the same heading, so there is no turn to spread the way over and the
    // speed is 0.
    EXPECT_EQ(turnArcSpeed(10.0f, 370.0f, 45.0f, from, to), 0.0f);
}

struct SplitCase
{
    int32_t copper, copperToSilver, silverToGold;
    MoneySplit split;
};

TEST(RuleFormulasTest, SplitMoney)
{
    // 12345 copper make 123 silver with 45 left, and 123 silver make 1 gold with 23 left. A rate
    // of 0 ends the exchange at that step, so without a silver rate the gold rate has no effect. A
    // negative amount splits into zeros.
    const SplitCase cases[] = {
        {12345, 100, 100, {1, 23, 45}},
        {12345, 100, 0, {0, 123, 45}},
        {12345, 0, 100, {0, 0, 12345}},
        {99, 100, 100, {0, 0, 99}},
        {100, 100, 100, {0, 1, 0}},
        {10000, 100, 100, {1, 0, 0}},
        {0, 100, 100, {0, 0, 0}},
        {-250, 100, 100, {0, 0, 0}},
    };
    for (const SplitCase& c : cases)
    {
        const MoneySplit split = splitMoney(c.copper, c.copperToSilver, c.silverToGold);
        EXPECT_EQ(split.gold, c.split.gold) << c.copper;
        EXPECT_EQ(split.silver, c.split.silver) << c.copper;
        EXPECT_EQ(split.copper, c.split.copper) << c.copper;
    }
}
}
