// Power gains and the regeneration tick. Amounts are whole where the draw of a random rounding
// must not matter; each rounding still makes its draw.
#include "tests/server/creatures/CreatureFixture.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;

class SentientPowerTest : public CreatureFixture
{
protected:
    // A creature of the class with its stats computed and its power at the value.
    Creature* powered(const char* className, int32_t power)
    {
        Creature* c = creature(className);
        setAttributes(*c);
        c->updateStats(false);
        c->health = c->maxHealth;
        c->setStat(CharacterStat::Power, power);
        return c;
    }

    // The class's own values; each test builds its registry afresh, so a test may change them.
    CharacterClassValues& classValues(const char* name)
    {
        return const_cast<CharacterClassValues&>(g_gameSettings->getCharacterClass(classIndex(name))->getValues());
    }
};

TEST_F(SentientPowerTest, AGainWithoutMultiplierStillGainsWhenTheExtraRollSucceeds)
{
    settings.dynamicStatBase[DynamicCharacterStat::ExtraPowerGainChance] = 101.0f;
    Creature* c = powered("ClassTest", 3);
    attachEffect(*c).dynamicStatChange[DynamicCharacterStat::PowerGainMult] = -1.0f;
    c->setStat(CharacterStat::PowerRising, 0);
    c->gainPower(7.0f);
    EXPECT_EQ(c->getStat(CharacterStat::Power), 10);
    EXPECT_EQ(c->getStat(CharacterStat::PowerRising), 1);

    settings.dynamicStatBase[DynamicCharacterStat::ExtraPowerGainChance] = 0.0f;
    c->gainPower(7.0f);
    EXPECT_EQ(c->getStat(CharacterStat::Power), 10) << "a multiplier of 0 and no extra gain";
    c->statusEffects.clear();
    c->gainPower(50.0f);
    EXPECT_EQ(c->getStat(CharacterStat::Power), 30) << "up to MaxPower";
    c->gainPower(-5.0f);
    EXPECT_EQ(c->getStat(CharacterStat::Power), 30);
}

// "PowerDirection": gains keep power rising for "PowerTimer" seconds; once the timer ran out with
// no gain, the tick marks it falling and each regeneration takes "PowerDecay".
TEST_F(SentientPowerTest, PowerWithADirectionFallsOnceGainsStop)
{
    CharacterClassValues& values = classValues("ClassTest");
    values.powerDirection = true;
    values.powerTimer = 2.0f;
    values.powerDecay = 3.0f;
    Creature* c = powered("ClassTest", 20);
    c->gainPower(1.0f);
    EXPECT_EQ(c->getStat(CharacterStat::PowerRising), 1);
    c->update(1.5f);
    EXPECT_EQ(c->getStat(CharacterStat::PowerRising), 1);
    c->regenerate();
    EXPECT_EQ(c->getStat(CharacterStat::Power), 21);
    c->update(1.0f);
    EXPECT_EQ(c->getStat(CharacterStat::PowerRising), 0);
    c->regenerate();
    EXPECT_EQ(c->getStat(CharacterStat::Power), 18);
    c->gainPower(1.0f);
    EXPECT_EQ(c->getStat(CharacterStat::PowerRising), 1);
    c->update(1.0f);
    EXPECT_EQ(c->getStat(CharacterStat::PowerRising), 1) << "the gain restarted the timer";
}

// Health regenerates by base + HealthRegen / 100, doubled in combat by the class; shields by their
// base, halved in combat; plating by its base; nothing for the dead or planets.
TEST_F(SentientPowerTest, RegenerationRestoresHealthShieldsAndPlating)
{
    settings.dynamicStatBase[DynamicCharacterStat::HealthRegen] = 1.0f;
    settings.dynamicStatBase[DynamicCharacterStat::ShieldsRegen] = 4.0f;
    settings.dynamicStatBase[DynamicCharacterStat::ArmorRegen] = 3.0f;
    struct Case
    {
        bool inCombat;
        bool dead;
        bool planet;
        int32_t health;
        int32_t shields;
        int32_t plating;
    };
    // Health 100 of 160 with HealthRegen 2: 1 + 0.02 rounds to 1 or 2; 4 shields; 3 plating.
    const Case cases[] = {
        {false, false, false, 101, 14, 8},
        {true, false, false, 102, 12, 8},
        {false, true, false, 0, 10, 5},
        {false, false, true, 100, 10, 5},
    };
    for (const Case& k : cases)
    {
        Creature* c = powered("ClassTest", 30);
        c->setStat(CharacterStat::HealthRegen, 0);
        c->health = k.dead ? 0 : 100;
        c->inCombat = k.inCombat;
        c->planet = k.planet;
        c->setStat(CharacterStat::MaxShields, 20);
        c->setStat(CharacterStat::Shields, 10);
        c->setStat(CharacterStat::MaxArmorPlating, 40);
        c->setStat(CharacterStat::ArmorPlating, 5);
        c->regenerate();
        EXPECT_EQ(c->health, k.health) << "combat " << k.inCombat << " dead " << k.dead << " planet " << k.planet;
        EXPECT_EQ(c->getStat(CharacterStat::Shields), k.shields);
        EXPECT_EQ(c->getStat(CharacterStat::ArmorPlating), k.plating);
    }
}

// Power regenerates from the class and the PowerRegen stat; a draining class loses it, never
// below 0; outside combat "PowerRegenOutsideCombat" adds or takes its own amount.
TEST_F(SentientPowerTest, PowerRegeneratesOrDrainsAndStopsAtZero)
{
    CharacterClassValues& values = classValues("ClassTest");
    struct Case
    {
        const char* what;
        bool regen;
        bool drain;
        float base;
        int32_t classRegen;
        float outsideCombat;
        bool inCombat;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        {"regenerates", true, false, 4.0f, 0, 0.0f, false, 10, 14},
        {"in combat at the class's half", true, false, 4.0f, 0, 0.0f, true, 10, 12},
        {"with the class's own regeneration", true, false, 4.0f, 3, 0.0f, false, 10, 17},
        {"capped at MaxPower", true, false, 4.0f, 0, 0.0f, false, 28, 30},
        {"full: nothing runs", true, false, 4.0f, 3, 5.0f, false, 30, 30},
        {"drains", false, true, -4.0f, 0, 0.0f, false, 10, 6},
        {"drains to 0 and no further", false, true, -4.0f, 0, 0.0f, false, 3, 0},
        {"empty: nothing runs", false, true, -4.0f, 0, -5.0f, false, 0, 0},
        {"a drain that regenerates does nothing", false, true, 4.0f, 0, 0.0f, false, 10, 10},
        {"loses outside combat", true, false, 4.0f, 0, -6.0f, false, 10, 8},
        {"keeps it in combat", true, false, 4.0f, 0, -6.0f, true, 10, 12},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        values.canRegenPower = k.regen;
        values.canDrainPower = k.drain;
        values.powerRegen = k.classRegen;
        values.powerRegenOutsideCombat = k.outsideCombat;
        settings.dynamicStatBase[DynamicCharacterStat::PowerRegen] = k.base;
        Creature* c = powered("ClassTest", k.from);
        c->inCombat = k.inCombat;
        c->attacked = k.inCombat;
        c->regenerate();
        EXPECT_EQ(c->getStat(CharacterStat::Power), k.to);
    }
}
} // namespace
