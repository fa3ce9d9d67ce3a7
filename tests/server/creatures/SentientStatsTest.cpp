// The stat passes against values worked out by hand from the rules in single precision.
#include "tests/server/creatures/CreatureFixture.h"

#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;

// Each test builds a creature, attaches effects, items or flags, runs updateStats and reads the
// stats back. Changes to ordinary stats show only after that call, so the setup has to come before
// it; dynamic stats are computed when they are asked for.
class SentientStatsTest : public CreatureFixture
{
protected:
    // The golden creature: ClassTest with the hull, attributes 14 10 13 7 9 8 at Level 3.
    Creature* golden()
    {
        Creature* made = creature("ClassTest");
        made->hull = testHull();
        setAttributes(*made);
        return made;
    }

    // One row of a table of wanted values; stat is the index used both for getStat and for
    // characterStatNames.
    struct Expected
    {
        int32_t stat;
        int32_t value;
    };
    // Uses EXPECT rather than ASSERT, so one run reports every stat that differs, each by its
    // name.
    static void expectStats(const Sentient& who, std::initializer_list<Expected> expected)
    {
        for (const Expected& e : expected)
            EXPECT_EQ(who.getStat(e.stat), e.value) << characterStatNames[e.stat];
    }
};

// Attributes: the bases, Strength +2 and Vitality +1 from the hull. MaxHealth 40 + floor(6 x 14) +
// 12 x 3; MaxPower floor(1 x 7) + floor(2 x 9) + 5; Defense 5 + floor(1.5 x 10) and the avoidances
// ceil(0.375 x 20); damage 1-4 x (1 + 0.025 x 16).
TEST_F(SentientStatsTest, ThePassesDeriveEveryValueFromClassHullAndAttributes)
{
    Creature* c = golden();
    // Passing true also brings the current values up to their maxima, which is why Power, Stamina
    // and health are expected equal to MaxPower, MaxStamina and maxHealth. Passing false can lower
    // them but does not raise them.
    c->updateStats(true);
    expectStats(*c, {
                        {CharacterStat::Strength, 16},
                        {CharacterStat::Dexterity, 10},
                        {CharacterStat::Vitality, 14},
                        {CharacterStat::Intelligence, 7},
                        {CharacterStat::Spirit, 9},
                        {CharacterStat::Captain, 8},
                        {CharacterStat::MaxHealth, 160},
                        {CharacterStat::MaxPower, 30},
                        {CharacterStat::Power, 30},
                        {CharacterStat::MaxStamina, 121},
                        {CharacterStat::Stamina, 121},
                        {CharacterStat::Size, 100},
                        {CharacterStat::Defense, 20},
                        {CharacterStat::Block, 8},
                        {CharacterStat::Parry, 8},
                        {CharacterStat::Deflection, 8},
                        {CharacterStat::Dodge, 8},
                        {CharacterStat::Evade, 8},
                        {CharacterStat::Attack, 24},
                        {CharacterStat::Radar, 5},
                        {CharacterStat::XpNeeded, 400},
                        {CharacterStat::ReputationPointsNeeded, 50},
                        {CharacterStat::MinDamage, 1},
                        {CharacterStat::MaxDamage, 5},
                        {CharacterStat::HealthRegen, 2},
                        {CharacterStat::Movement, 7},
                        {CharacterStat::ResistancePhysical, 0},
                        {CharacterStat::ResistanceFire, 4},
                        {CharacterStat::ResistanceLightning, 4},
                        {CharacterStat::ResistanceMagic, 0},
                        {CharacterStat::AttackSpeed, 1500},
                        {CharacterStat::Perception, 3},
                        {CharacterStat::Happiness, 40},
                        {CharacterStat::Thrust, 6},
                        {CharacterStat::MaxPowerLoad, 20},
                        {CharacterStat::Weight, 120},
                        {CharacterStat::Class, 0},
                        {CharacterStat::Level, 3},
                    });
    // The maximum is held both as a stat and as the entity's own maxHealth, and the two have to
    // agree after a pass. Size 100 corresponds to scale 1.
    EXPECT_EQ(c->maxHealth, 160);
    EXPECT_EQ(c->health, 160);
    EXPECT_EQ(c->scale, 1.0f);
}

// One effect and one item on the golden creature: Strength +4 (pass 0) and Vitality +2 (the item's
// own value) feed the derived values; Defense +10 comes after Block was derived; MaxHealth
// 40 + 96 + 36 is halved by -1000 thousandths to ceil(86); Level and Power take nothing.
TEST_F(SentientStatsTest, BonusesCountInTheirPassesAndNeverOnStoredStats)
{
    Creature* c = golden();
    StatusEffect& effect = attachEffect(*c);
    effect.statChange.set(CharacterStat::Strength, 4);
    effect.statChange.set(CharacterStat::Defense, 10);
    // Multipliers are in thousandths, so -1000 is a factor of -1. A negative factor divides by one
    // plus its size: 172 / (1 + 1) = 86.
    effect.statMult.set(CharacterStat::MaxHealth, -1000);
    // These stats are inputs or running values kept between passes. If a pass added bonuses to
    // them, the gain would pile up with each updateStats, so both a flat bonus and a doubling must
    // leave them unchanged.
    for (const int32_t stored : {CharacterStat::Level, CharacterStat::Power, CharacterStat::BaseStrength,
                                 CharacterStat::Skill1, CharacterStat::Class})
    {
        effect.statChange.set(stored, 5);
        effect.statMult.set(stored, 1000);
    }
    Item* item = equip(*c, 3);
    item->statBonuses.set(CharacterStat::Vitality, 2);
    item->statBonuses.set(CharacterStat::Radar, 3);
    // A value other than 0 lets the doubling show as well: 2 would not stay 2 if either bonus were
    // applied.
    c->setStat(CharacterStat::Skill1, 2);

    c->updateStats(true);
    // Strength is 14 + 2 + 4 = 20, so the top damage is 4 x (1 + 0.025 x 20) = 6. Block stays
    // ceil(0.375 x 20) = 8; had it been derived from the raised Defense of 30, it would be 12.
    expectStats(*c, {
                        {CharacterStat::Strength, 20},
                        {CharacterStat::Vitality, 16},
                        {CharacterStat::MaxHealth, 86},
                        {CharacterStat::MaxStamina, 124},
                        {CharacterStat::Defense, 30},
                        {CharacterStat::Block, 8},
                        {CharacterStat::Radar, 8},
                        {CharacterStat::MinDamage, 1},
                        {CharacterStat::MaxDamage, 6},
                        {CharacterStat::Level, 3},
                        {CharacterStat::Power, 30},
                        {CharacterStat::BaseStrength, 14},
                        {CharacterStat::Skill1, 2},
                        {CharacterStat::Class, 0},
                    });
}

TEST_F(SentientStatsTest, AFactorOfMinusOneHalvesAndAQuarterMoreRoundsUp)
{
    struct Case
    {
        int32_t thousandths;
        int32_t maxHealth;
    };
    // From 75: -1000 gives 75 / 2 = 37.5, up to 38; 250 gives 75 x 1.25 = 93.75, up to 94; -3000
    // gives 75 / 4 = 18.75, up to 19. Dividing for negative factors keeps the result above 0
    // however large the penalty.
    const Case cases[] = {{-1000, 38}, {250, 94}, {1000, 150}, {0, 75}, {-3000, 19}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.thousandths);
        // A new creature for each case, so the effects of earlier cases do not add up.
        Creature* c = creature(nullptr);
        const Hull* hull = testHull();
        c->hull = hull;
        // No class: MaxHealth is the hull's structure alone, raised to 75 by a flat bonus.
        attachEffect(*c).statChange.set(CharacterStat::MaxHealth, 35);
        // The factor sits on a different effect from the flat bonus, so the flat amounts of all
        // effects must be summed before the factor is applied.
        StatusEffect& effect = attachEffect(*c);
        effect.statMult.set(CharacterStat::MaxHealth, k.thousandths);
        effect.statChange.set(CharacterStat::Level, 4);
        effect.statMult.set(CharacterStat::Power, 500);
        c->setStat(CharacterStat::Power, 3);
        c->updateStats(false);
        EXPECT_EQ(c->getStat(CharacterStat::MaxHealth), k.maxHealth);
        EXPECT_EQ(c->getStat(CharacterStat::Level), 1);
        EXPECT_EQ(c->getStat(CharacterStat::Power), 0) << "lowered to MaxPower 0, never raised";
    }
}

TEST_F(SentientStatsTest, AFixedMaxPowerTakesNoBonusWhileAComputedOneDoes)
{
    Creature* fixed = creature("ClassFixedPower");
    Creature* computed = creature("ClassTest");
    for (Creature* c : {fixed, computed})
    {
        setAttributes(*c);
        // The same bonus goes to both creatures; only the one whose MaxPower is derived from
        // attributes, floor(1 x 7) + floor(2 x 9) + 5 = 30, rises, to 37.
        attachEffect(*c).statChange.set(CharacterStat::MaxPower, 7);
        c->updateStats(false);
    }
    EXPECT_EQ(fixed->getStat(CharacterStat::MaxPower), 60) << "50 + 10 whatever Intelligence and Spirit";
    EXPECT_EQ(computed->getStat(CharacterStat::MaxPower), 25 + 5 + 7);
}

TEST_F(SentientStatsTest, FragileAndClumsyHalveAfterEverythingWasDerived)
{
    Creature* c = golden();
    // Fills health to 160 first, so that the second pass has something to lower.
    c->updateStats(true);
    c->fragile = true;
    c->clumsy = true;
    c->updateStats(false);
    EXPECT_EQ(c->getStat(CharacterStat::MaxHealth), 80);
    EXPECT_EQ(c->maxHealth, 80);
    EXPECT_EQ(c->health, 80) << "lowered to the new maximum";
    EXPECT_EQ(c->getStat(CharacterStat::Dexterity), 5);
    // Defense is 5 + floor(1.5 x 10) = 20. Halving Dexterity before the derivation would give 5 +
    // floor(7.5) = 12.
    EXPECT_EQ(c->getStat(CharacterStat::Defense), 20) << "from the full Dexterity";
    EXPECT_EQ(c->getStat(CharacterStat::Attack), 24);
}

TEST_F(SentientStatsTest, SizeSetsTheEntityScale)
{
    Creature* c = creature(nullptr);
    attachEffect(*c).statChange.set(CharacterStat::Size, 50);
    c->updateStats(false);
    EXPECT_EQ(c->getStat(CharacterStat::Size), 150);
    EXPECT_EQ(c->scale, 1.5f);
    // The size is worked out anew in each pass, so removing the effect brings the scale back
    // without any undo step.
    c->statusEffects.clear();
    c->updateStats(false);
    EXPECT_EQ(c->scale, 1.0f);
}

// CriticalHit: base 5 + 7 x 0.25, then (6.75 + 1.25) / (1 + 1); PowerGainMult starts at 1 and
// InCombatPowerGainMult at the class's 0.5 whatever their bases are.
TEST_F(SentientStatsTest, DynamicStatsStartFromTheirRuleAndPassTheBonuses)
{
    settings.dynamicStatBase[DynamicCharacterStat::CriticalHit] = 5.0f;
    settings.dynamicStatBase[DynamicCharacterStat::PowerGainMult] = 9.0f;
    settings.dynamicStatBase[DynamicCharacterStat::InCombatPowerGainMult] = 9.0f;
    settings.dynamicStatBase[DynamicCharacterStat::CrushingBlow] = 1.0f;
    Creature* c = golden();
    // Needed before the dynamic stats are read, since their rules use computed attributes such as
    // Strength 16. The effect and item added afterwards count without another pass.
    c->updateStats(false);
    StatusEffect& effect = attachEffect(*c);
    effect.dynamicStatChange[DynamicCharacterStat::CriticalHit] = 1.25f;
    effect.dynamicStatMult[DynamicCharacterStat::CriticalHit] = -1.0f;
    effect.dynamicStatMult[DynamicCharacterStat::CrushingBlow] = 0.5f;
    Item* item = equip(*c, 0);
    item->dynamicStatBonuses[DynamicCharacterStat::CrushingBlow] = 1.0f;

    EXPECT_FLOAT_EQ(c->getDynamicStatValue(DynamicCharacterStat::CriticalHit, nullptr, 0), 4.0f);
    // (1 + 16 x 0.125 + 1) x 1.5
    EXPECT_FLOAT_EQ(c->getDynamicStatValue(DynamicCharacterStat::CrushingBlow, nullptr, 0), 6.0f);
    EXPECT_FLOAT_EQ(c->getDynamicStatValue(DynamicCharacterStat::PowerGainMult, nullptr, 0), 1.0f);
    EXPECT_FLOAT_EQ(c->getDynamicStatValue(DynamicCharacterStat::InCombatPowerGainMult, nullptr, 0), 0.5f);
    // The given 10 takes the place of the rule's starting value: (10 + 1.25) / 2 = 5.625, cut to
    // 5.
    EXPECT_EQ(c->applyDynamicStat(DynamicCharacterStat::CriticalHit, nullptr, 0, 10), 5) << "toward zero";

    // With bonuses off only the rule's own value remains: 5 + 1.75 = 6.75 and 1 + 16 x 0.125 = 3.
    // The defensive variant then returns its input unchanged.
    c->bonuses = false;
    EXPECT_FLOAT_EQ(c->getDynamicStatValue(DynamicCharacterStat::CriticalHit, nullptr, 0), 6.75f);
    EXPECT_FLOAT_EQ(c->getDynamicStatValue(DynamicCharacterStat::CrushingBlow, nullptr, 0), 3.0f);
    EXPECT_FLOAT_EQ(c->applyDefensiveDynamicStat(DynamicCharacterStat::CriticalHit, 2.0f), 2.0f);
}

TEST_F(SentientStatsTest, AClassSetsItsSkillPlacesAndAnUnknownIndexIsAnError)
{
    Creature* c = creature(nullptr);
    c->setCharacterClass(classIndex("ClassFixedPower"), true);
    EXPECT_EQ(c->getStat(CharacterStat::Class), 1);
    EXPECT_EQ(c->getCharacterClass(), g_gameSettings->getCharacterClass(1));
    EXPECT_FALSE(c->isMale());
    c->setCharacterClass(0, true);
    EXPECT_TRUE(c->isMale());
    EXPECT_EQ(c->baseMovement, 7);

    // Created after the valid class changes, so the single expected line belongs to the unknown
    // index.
    CapturedLog log;
    c->setCharacterClass(9, false);
    EXPECT_EQ(c->getCharacterClass(), nullptr);
    // An ASSERT, because the checks below index the first line and must not run on an empty log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text, "Unknown class index 9\n");
}
} // namespace
