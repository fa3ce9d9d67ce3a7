/*
 * Checks how a status effect is filled from a database entry at a level, and how it then answers
 * questions about stacking, strength, curing, targets and worth. The fixture builds the entries
 * and price settings before each test, and a test looks entries up by name and hands them to
 * setDefinition. Some tests write fields directly, after any load, so that one rule can be seen
 * alone. Loading the same definition again changes the level but not the fields already read, so a
 * test that wants the fields of another level starts with a fresh effect.
 */
#include "model/StatusEffectBase.h"

#include "model/EntityBase.h"
#include "tests/core/CapturedLog.h"
#include "tests/model/ModelDatabaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Defaults supplies the enumeration names, and Bare leaves them out on purpose. Plain points
// PerLevel at an entry that does not exist, Mismatched has two models for one tag, and Loop, RingA
// and RingB form circles of auras. Burn also carries aura and success keys without the switches
// that would make them count.
const char* const effectEntries = R"(
Defaults { Type StatusEffect BaseOnly 1 EffectType Normal StatusType Normal DamageType Physical RemoveOnEvent None }
BurnMore { Base Defaults TotalTime 2 HealthChange -3 DamageOnHit 4 StatChangeStrength 1 StatMultAttack 0.125
           DynamicStatChangeCriticalHit 0.5 DamageMultFire 0.25 ExtraMinDamagePercentCold 2 }
Burn { Base Defaults PerLevel BurnMore TotalTime 10 HealthChange -5 DamageOnHit 1 StatChangeStrength 2
       StatMultAttack 0.25 DynamicStatChangeCriticalHit 1 DamageMultFire 0.5 ExtraMinDamagePercentCold 10
       DamageType Fire EffectType OnePerInflicter StatusType Distracted RemoveOnEvent Hit
       EntityState Stealthed EntityState Hit Strength 30 Public 0 AuraDistance 100 SuccessEndEffect Burn }
Plain { Base Defaults StatChangeArmor 7 PerLevel Nowhere TotalTime 3 }
Bare { Type StatusEffect }
Mismatched { Base Defaults EffectModelName "Effects/a" EffectModelName "Effects/b" EffectTagName hull }
Halo { Base Defaults Aura 1 AuraDistance 200 AuraStatusEffect Burn CheckSuccess 1 SuccessEndEffect Plain }
Loop { Base Defaults Aura 1 AuraStatusEffect Loop }
RingA { Base Defaults Aura 1 AuraStatusEffect RingB }
RingB { Base Defaults Aura 1 AuraStatusEffect RingA }
Worth { Base Defaults TickTime 2 TotalTime 30 HealthChange -4 PowerChange 1 StatChangeStrength 3
        StatChangeCaptain 1 StatChangeResistanceFire 2 StatChangeMagicChance 5 StatChangeHealthRegen 1
        StatChangeShieldsRegen 2 StatChangeArmorRegen 1 StatChangeThrust 4 StatChangeArmor 50 }
)";

// Each kind of value has its own price, so mixing up two kinds changes the total. No price is
// given for other stats such as Armor, which therefore adds nothing.
const char* const statusEffectBaseValueSettings = R"(
ValueEachPointHealthChangeOverTime 2
ValueEachPointPowerChangeOverTime 3
ValueEachPointTemporaryAttribute 4
ValueEachPointTemporaryResistance 5
ValueEachPointTemporaryMagicChance 6
ValueEachPointTemporaryHealthRegen 7
ValueEachPointTemporaryShieldsRegen 8
ValueEachPointTemporaryArmorRegen 9
ValueEachPointTemporaryThrust 10
)";

class StatusEffectBaseTest : public testing_support::ModelDatabaseFixture
{
protected:
    void SetUp() override { build(effectEntries, statusEffectBaseValueSettings); }
};

// An entity whose answers to the effect's questions a test chooses.
struct Target : EntityBase
{
    bool canMove() const override { return moves; }
    bool canFly() const override { return flies; }
    bool isInanimate() const override { return inanimate; }
    bool canBeStunned() const override { return stunnable; }
    // The defaults describe an ordinary creature that walks, does not fly, is animate and can be
    // stunned, so a test changes just the answers it needs.
    bool moves = true;
    bool flies = false;
    bool inanimate = false;
    bool stunnable = true;
};

// Counts the effects nested below the given one, which is not counted itself. The walk ends at the
// first null auraEffect, so it relies on loading to have cut circular auras into a finite chain.
// The pointers are borrowed and stay owned by the effect passed in.
int32_t auraChainLength(const StatusEffectBase& effect)
{
    int32_t length = 0;
    for (const StatusEffectBase* at = effect.auraEffect.get(); at; at = at->auraEffect.get())
        ++length;
    return length;
}
}

TEST_F(StatusEffectBaseTest, AFreshEffectIsEmptyPublicAndConfirmed)
{
    const StatusEffectBase effect;
    EXPECT_EQ(effect.getLevel(), 0);
    EXPECT_EQ(effect.getEntry(), nullptr);
    EXPECT_TRUE(effect.isPublic);
    EXPECT_TRUE(effect.confirmed);
    // These sizes are fixed numbers, so a change to the number of stats or dynamic stats must be
    // matched here.
    EXPECT_EQ(effect.statChange.size(), 158);
    EXPECT_EQ(effect.dynamicStatMult.size(), 35u);
    ASSERT_EQ(effect.timers.size(), 2u);
    // The timer list holds the address of the effect's own member, which ties it to this very
    // object.
    EXPECT_EQ(effect.timers[0], &effect.totalTimer);
    EXPECT_FALSE(effect.totalTimer.active);
    EXPECT_EQ(effect.getTimeLeft(), 0.0f);
    EXPECT_EQ(effect.getInt("TotalTime"), 0) << "no entry";
}

TEST_F(StatusEffectBaseTest, PerLevelKeysGrowWithTheLevelOthersDoNot)
{
    StatusEffectBase effect;
    // Level 3 adds two steps of BurnMore to Burn's own values: healthChange is -5 + 2 x -3 = -11,
    // damageOnHit is 1 + 2 x 4 = 9, and the Cold percentage is 10 + 2 x 2 = 14.
    effect.setDefinition(entry("Burn"), 3);
    EXPECT_EQ(effect.getPerLevelEntry(), entry("BurnMore"));
    EXPECT_FLOAT_EQ(effect.totalTime, 14.0f) << "10 + 2 x (3 - 1)";
    EXPECT_FLOAT_EQ(effect.healthChange, -11.0f);
    EXPECT_EQ(effect.damageOnHit, 9);
    EXPECT_EQ(effect.statChange.get(CharacterStat::Strength), 4);
    // Stat multipliers are stored as whole thousandths, unlike the dynamic stats and damage
    // multipliers next to them, which stay fractions.
    EXPECT_EQ(effect.statMult.get(CharacterStat::Attack), 500) << "(0.25 + 2 x 0.125) x 1000";
    EXPECT_FLOAT_EQ(effect.dynamicStatChange[DynamicCharacterStat::CriticalHit], 2.0f);
    EXPECT_FLOAT_EQ(effect.damageMult[DamageType::Fire], 1.0f);
    EXPECT_EQ(effect.extraMinDamagePercent[DamageType::Cold], 14);
    EXPECT_EQ(effect.strength, 30);
    // A newly loaded effect starts at full strength.
    EXPECT_EQ(effect.currentStrength, 30);
    // Read from the entry alone, and only when their switch is on.
    EXPECT_EQ(effect.auraDistance, 0.0f) << "not an aura";
    EXPECT_EQ(effect.successEndEffect, nullptr) << "no CheckSuccess";
    EXPECT_FALSE(effect.isPublic);
    EXPECT_EQ(effect.damageType, DamageType::Fire);
    EXPECT_EQ(effect.effectType, StatusEffectType::OnePerInflicter);
    EXPECT_EQ(effect.statusType, StatusType::Distracted);
    EXPECT_EQ(effect.removeOnEvent, SimpleEvent::Hit);
    // EntityState may be repeated in an entry. Each name sets its own bit, so both states survive
    // in one mask.
    EXPECT_EQ(effect.entityState, (1u << EntityState::Stealthed) | (1u << EntityState::Hit));

    // The same definition at a new level keeps the values read at the old one.
    effect.setDefinition(entry("Burn"), 1);
    EXPECT_EQ(effect.getLevel(), 1);
    EXPECT_FLOAT_EQ(effect.totalTime, 14.0f);
    EXPECT_FLOAT_EQ(effect.getFloat("TotalTime"), 10.0f) << "the getters follow the level";

    // Level 1, and a per-level name that finds nothing, read the own values.
    StatusEffectBase atOne;
    atOne.setDefinition(entry("Burn"), 1);
    EXPECT_FLOAT_EQ(atOne.totalTime, 10.0f);
    StatusEffectBase plain;
    // At level 5 a working PerLevel entry would have had four steps to add. The missing one leaves
    // the own value of 3 and does not stop the load.
    plain.setDefinition(entry("Plain"), 5);
    EXPECT_EQ(plain.getPerLevelEntry(), nullptr);
    EXPECT_FLOAT_EQ(plain.totalTime, 3.0f);
}

TEST_F(StatusEffectBaseTest, LoadingAnotherDefinitionStartsFromEmptyStatArrays)
{
    StatusEffectBase effect;
    // Burn leaves a Strength of 2 and an Attack multiplier behind. Plain sets neither, so without
    // clearing the arrays on a change of definition they would leak into the new effect.
    effect.setDefinition(entry("Burn"), 1);
    effect.setDefinition(entry("Plain"), 1);
    EXPECT_EQ(effect.statChange.get(CharacterStat::Strength), 0);
    EXPECT_EQ(effect.statChange.get(CharacterStat::Armor), 7);
    EXPECT_EQ(effect.statMult.get(CharacterStat::Attack), 0);
    EXPECT_EQ(effect.dynamicStatChange[DynamicCharacterStat::CriticalHit], 0.0f);
}

TEST_F(StatusEffectBaseTest, MissingEnumerationsAndMismatchedModelsAreReported)
{
    // The capture must exist before the load, since the messages are written while setDefinition
    // runs.
    CapturedLog log;
    StatusEffectBase bare;
    bare.setDefinition(entry("Bare"), 1);
    std::vector<std::string> lines;
    for (const CapturedLog::Line& line : log.lines())
    {
        EXPECT_EQ(line.level, LogError);
        lines.push_back(line.text);
    }
    // The whole list is compared, so the order in which the four enumerations are read is part of
    // the check, as is the trailing space and line break in each message.
    EXPECT_EQ(lines, (std::vector<std::string>{"Unknown DamageType name \n", "Unknown StatusEffectType name \n",
                                               "Unknown StatusType name \n", "Unknown SimpleEvent name \n"}));
    // A missing name is logged but does not abort the load, and the type ends up as Normal.
    EXPECT_EQ(bare.effectType, StatusEffectType::Normal);

    // The earlier messages are dropped so that the next comparison sees the mismatch alone.
    log.clear();
    StatusEffectBase mismatched;
    mismatched.setDefinition(entry("Mismatched"), 1);
    EXPECT_EQ(log.text(), "Effect name count doesn't match tag count in Mismatched");
    // Models and tags belong together by position. When the counts differ, two models against one
    // tag here, both lists are emptied instead of keeping the pairs that fit.
    EXPECT_TRUE(mismatched.effectModelName.empty());
    EXPECT_TRUE(mismatched.effectTagName.empty());
}

TEST_F(StatusEffectBaseTest, AurasBuildTheirEffectToAFixedDepth)
{
    StatusEffectBase halo;
    // The aura's own level does not pass to what it spreads: Halo is at 7, yet its Burn is loaded
    // at 1. Burn's per-level entry is loaded beside it as a separate effect, so the growth can be
    // worked out later.
    halo.setDefinition(entry("Halo"), 7);
    EXPECT_FLOAT_EQ(halo.auraDistance, 200.0f);
    ASSERT_NE(halo.auraEffect, nullptr);
    EXPECT_EQ(halo.auraEffect->getEntry(), entry("Burn"));
    EXPECT_EQ(halo.auraEffect->getLevel(), 1);
    ASSERT_NE(halo.auraPerLevelEffect, nullptr);
    EXPECT_EQ(halo.auraPerLevelEffect->getEntry(), entry("BurnMore"));
    EXPECT_EQ(halo.successEndEffect, entry("Plain"));

    // An aura of itself, or a ring of two, stops instead of recursing for ever.
    StatusEffectBase loop;
    loop.setDefinition(entry("Loop"), 1);
    // The limit counts nesting and does not look for repeated definitions, so one entry and a pair
    // of entries stop at the same length.
    EXPECT_EQ(auraChainLength(loop), StatusEffectBase::MaxAuraDepth);
    StatusEffectBase ring;
    ring.setDefinition(entry("RingA"), 1);
    EXPECT_EQ(auraChainLength(ring), StatusEffectBase::MaxAuraDepth);
}

TEST_F(StatusEffectBaseTest, SameEffectFollowsTheStackingRule)
{
    struct Case
    {
        int32_t typeA;
        const char* groupA;
        const char* entryA;
        int32_t typeB;
        const char* groupB;
        const char* entryB;
        bool endedB;
        bool same;
    };
    // OnlyOne and Normal compare group names and ignore the definition, and two empty names count
    // as equal. OnlyOneExact does the reverse, comparing the definition and ignoring the group.
    // Differing types never match here, and an ended effect matches nothing even when all else
    // agrees.
    const Case cases[] = {
        {StatusEffectType::OnlyOne, "Fire", "Burn", StatusEffectType::OnlyOne, "Fire", "Plain", false, true},
        {StatusEffectType::OnlyOne, "", "Burn", StatusEffectType::OnlyOne, "", "Plain", false, true},
        {StatusEffectType::OnlyOne, "Fire", "Burn", StatusEffectType::OnlyOne, "Ice", "Burn", false, false},
        {StatusEffectType::OnlyOne, "Fire", "Burn", StatusEffectType::Combine, "Fire", "Burn", false, false},
        {StatusEffectType::OnlyOneExact, "", "Burn", StatusEffectType::OnlyOneExact, "", "Plain", false, false},
        {StatusEffectType::OnlyOneExact, "x", "Burn", StatusEffectType::OnlyOneExact, "y", "Burn", false, true},
        {StatusEffectType::Normal, "Fire", "Burn", StatusEffectType::Normal, "Fire", "Plain", false, true},
        {StatusEffectType::OnlyOne, "Fire", "Burn", StatusEffectType::OnlyOne, "Fire", "Burn", true, false},
    };
    for (const Case& c : cases)
    {
        StatusEffectBase a;
        a.setDefinition(entry(c.entryA), 1);
        // Type and group are written after setDefinition, because loading reads the type from the
        // entry: Burn would otherwise be OnePerInflicter.
        a.effectType = c.typeA;
        a.groupName = c.groupA;
        StatusEffectBase b;
        b.setDefinition(entry(c.entryB), 1);
        b.effectType = c.typeB;
        b.groupName = c.groupB;
        b.ended = c.endedB;
        EXPECT_EQ(a.sameEffect(&b), c.same) << c.typeA << " " << c.groupA << " / " << c.typeB << " " << c.groupB;
        // The rule must give the same answer both ways. With endedB set, this call also checks
        // that the ended flag is seen on the caller's side.
        EXPECT_EQ(b.sameEffect(&a), c.same);
    }
    const StatusEffectBase lone;
    EXPECT_FALSE(lone.sameEffect(nullptr));
}

TEST_F(StatusEffectBaseTest, StrengthFactorScalesTheDuration)
{
    StatusEffectBase effect;
    effect.strengthEffectEasy = 1.5f;
    effect.strengthEffectHard = 0.5f;
    // A target two levels below the strength gains twice the easy step, 1 + 2 x (1.5 - 1) = 2. An
    // equal level leaves the duration alone.
    EXPECT_FLOAT_EQ(effect.strengthFactor(5.0f, 3), 2.0f);
    EXPECT_FLOAT_EQ(effect.strengthFactor(5.0f, 5), 1.0f);
    // The easy factor takes part against harder targets too: the hard factor alone would give 0.5
    // x 0.5 = 0.25 here.
    EXPECT_FLOAT_EQ(effect.strengthFactor(5.0f, 7), 0.375f) << "0.5^2 x 1.5";
    EXPECT_FLOAT_EQ(effect.strengthFactor(4.5f, 6), 0.625f) << "0.5^1 x (1 - 0.5 x -0.5)";
}

TEST_F(StatusEffectBaseTest, CuringDamageLowersTheLevelAndEndsTheEffect)
{
    StatusEffectBase effect;
    effect.setDefinition(entry("Plain"), 4);
    // Plain has no HealthChange of its own, so damage is put in by hand after the load, with a
    // type that the cure can match.
    effect.healthChange = -40.0f;
    effect.damageType = DamageType::Fire;
    effect.cureDamageType(DamageType::Cold, 15.0f);
    EXPECT_FLOAT_EQ(effect.healthChange, -40.0f) << "another damage type";
    effect.cureDamageType(DamageType::Fire, 15.0f);
    EXPECT_FLOAT_EQ(effect.healthChange, -25.0f);
    EXPECT_EQ(effect.getLevel(), 3);
    EXPECT_FALSE(effect.ended);
    // 25 points of damage remain, so a cure of 40 more than uses them up, and the effect ends
    // instead of turning into healing.
    effect.reduceHealthChange(40.0f);
    EXPECT_TRUE(effect.ended);

    StatusEffectBase healing;
    healing.healthChange = 5.0f;
    healing.reduceHealthChange(10.0f);
    EXPECT_FLOAT_EQ(healing.healthChange, 5.0f) << "only damage is cured";
    EXPECT_FALSE(healing.ended);
}

TEST_F(StatusEffectBaseTest, WhomTheEffectMayAffect)
{
    struct Case
    {
        bool groundOnly, animateOnly, stun;
        bool moves, flies, inanimate, stunnable;
        bool affected;
    };
    // With no restriction, even a flying, inanimate, unstunnable target is affected. Ground-only
    // effects need a target that moves and does not fly. A stun fails on an animate target that
    // cannot be stunned, but the last case shows that an inanimate one skips that check.
    const Case cases[] = {
        {false, false, false, false, true, true, false, true},
        {true, false, false, true, false, false, true, true},
        {true, false, false, false, false, false, true, false},
        {true, false, false, true, true, false, true, false},
        {false, true, false, true, false, true, true, false},
        {false, false, true, true, false, false, false, false},
        {false, false, true, true, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        StatusEffectBase effect;
        effect.groundMovementOnly = c.groundOnly;
        effect.animateOnly = c.animateOnly;
        // All three flags together are what makes an effect a stun.
        effect.cantAttack = effect.cantUseSkills = effect.cantMove = c.stun;
        Target target;
        target.moves = c.moves;
        target.flies = c.flies;
        target.inanimate = c.inanimate;
        target.stunnable = c.stunnable;
        // The message is the index of the failing case. It works because c is a reference into the
        // array, so a copy would break the pointer subtraction.
        EXPECT_EQ(effect.canAffect(&target), c.affected) << &c - cases;
    }
    // Two of the three stun flags are no stun.
    StatusEffectBase slow;
    slow.cantAttack = slow.cantMove = true;
    Target unstunnable;
    unstunnable.stunnable = false;
    EXPECT_TRUE(slow.canAffect(&unstunnable));
    EXPECT_FALSE(slow.canAffect(nullptr));
}

TEST_F(StatusEffectBaseTest, StrengthValueAndSpecialHits)
{
    StatusEffectBase shield;
    shield.strength = 60;
    shield.currentStrength = 15;
    // The value is scaled by currentStrength / strength, 15 / 60 = a quarter. A strength of 0 has
    // to give 0, since the ratio would otherwise divide by it.
    EXPECT_FLOAT_EQ(shield.scaleByStrength(100.0f), 25.0f);
    shield.currentStrength = 60;
    EXPECT_FLOAT_EQ(shield.scaleByStrength(100.0f), 100.0f);
    shield.strength = 0;
    shield.currentStrength = 5;
    EXPECT_FLOAT_EQ(shield.scaleByStrength(100.0f), 0.0f);

    // -75 over time (15 ticks), 64 for half a minute of stats; Armor is worth nothing here.
    StatusEffectBase worth;
    // Over 15 ticks health gives -4 x 15 x 2 = -120 and power 1 x 15 x 3 = 45. The stats add up to
    // 16 + 10 + 30 + 7 + 16 + 9 + 40 = 128 a minute, halved for 30 seconds.
    worth.setDefinition(entry("Worth"), 1);
    EXPECT_FLOAT_EQ(worth.getItemValue(), -11.0f);

    StatusEffectBase hits;
    EXPECT_FALSE(hits.canCriticalHit() || hits.canCrushingBlow() || hits.canDeepWound());
    // The magic variants count as well as the plain ones, but a multiplier must be above zero:
    // -0.1 does not give deep wounds.
    hits.dynamicStatMult[DynamicCharacterStat::MagicCriticalHit] = 0.1f;
    hits.dynamicStatMult[DynamicCharacterStat::MagicCrushingBlow] = 0.1f;
    hits.dynamicStatMult[DynamicCharacterStat::DeepWounds] = -0.1f;
    EXPECT_TRUE(hits.canCriticalHit());
    EXPECT_TRUE(hits.canCrushingBlow());
    EXPECT_FALSE(hits.canDeepWound());
}
