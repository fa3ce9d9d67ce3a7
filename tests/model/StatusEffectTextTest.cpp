// The tooltip of a status effect: the duration against a target's level, the description switch,
// every detail line with its number format, the per-level values with the inflation of damage over
// time, item highlights, and auras that append the text of what they spread (and stop at the
// aura depth limit). Expected texts are written out from the rules by hand.
#include "model/StatusEffectBase.h"

#include "definitions/GameSettings.h"
#include "model/ItemBase.h"
#include "tests/model/ModelDatabaseFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Dot and DotInflated differ only in their per-level entry, and Described and Undescribed only in
// Desc, so a difference in their texts has one cause. Combo, Freeze and Halo have no TotalTime,
// and their expected texts have no duration line.
const char* const statusEffectTextEffectEntries = R"(
Defaults { Type StatusEffect BaseOnly 1 EffectType Normal StatusType Normal DamageType Physical RemoveOnEvent None }
DotMore { Base Defaults HealthChange -5 }
Dot { Base Defaults TickTime 2 TotalTime 10 HealthChange -10 DamageType Fire PerLevel DotMore }
DotMoreInflated { Base DotMore HealthChangeInflation 0.1 }
DotInflated { Base Dot PerLevel DotMoreInflated }
Mend { Base Defaults Forever 1 TickTime 1 HealthChange 5 }
Regrow { Base Defaults TickTime 2 TotalTime 10 HealthChange 3 }
Daze { Base Defaults TotalTime 10 StrengthTime 5 StrengthEffectHard 0.5 StrengthEffectEasy 1 CantMove 1 }
Described { Base Defaults TotalTime 4 Desc "$$Calm$$" StatChangeArmor 5 }
Undescribed { Base Defaults TotalTime 4 StatChangeArmor 5 }
Combo { Base Defaults ItemDamageChance 0.1 StatChangeExtraMoney 5 StatChangeHealthRegen 150 StatMultAttack -0.5
        DynamicStatChangeSkillDamage 0.125 DynamicStatMultEscapeNotice 0.25
        DefendingDynamicStatChangeCriticalHit 2.5 LifeSteal 0.2 AbsorbDamage 30 DamageMultFire 0.5 CantAttack 1
        CantMove 1 DamageBreaks 1 EntityState Stealthed EntityState Hit OnlyWhenRaiding 1 }
Drain { Base Defaults TickTime 0.5 TotalTime 4 PowerChange -2 PowerChangePercent -0.01 ShieldsChangePercent 0.02
        HealthChangePercent -0.005 StaminaChange 3 PowerLeechPerHit 4 DamageOnHit 7 DamageOnHitPercent 0.15
        PowerBurnPerHitPercent 0.1 ExtraMinDamagePercentCold 5 ExtraMaxDamagePercentCold 10
        ExtraMaxDamagePercentElemental 8 }
Freeze { Base Defaults CantAttack 1 CantUseSkills 1 CantMove 1 CantUseSpells 1 }
Warm { Base Defaults TotalTime 3 StatChangeArmor 2 }
Halo { Base Defaults StatChangeArmor 1 Aura 1 AuraDistance 160 AuraStatusEffect Warm }
Loop { Base Defaults StatChangeArmor 1 Aura 1 AuraDistance 16 AuraStatusEffect Loop }
)";

class StatusEffectTextTest : public testing_support::ModelDatabaseFixture
{
protected:
    // Details are switched on for all tests, and the test of the description switch turns them off
    // itself.
    void SetUp() override { build(statusEffectTextEffectEntries, "ShowStatusEffectDetails 1"); }

    // The text of an effect loaded at level 1, described at `level` with its per-level entry.
    std::string describe(const char* name, int32_t level = 1, int32_t targetLevel = 0, const ItemBase* item = nullptr)
    {
        // The effect is loaded at level 1 although another level may be described, because
        // describe() adds the growth itself. Loading Dot at 3 would already give -20, and
        // describing that at 3 would count the two steps again.
        StatusEffectBase effect;
        effect.setDefinition(entry(name), 1);
        StatusEffectBase perLevel;
        const bool hasPerLevel = effect.getPerLevelEntry() != nullptr;
        // A null pointer tells describe() that there is no growth. The per-level effect is a local
        // that needs to live just until the call returns.
        if (hasPerLevel)
            perLevel.setDefinition(effect.getPerLevelEntry(), 1);
        std::string text;
        effect.describe(text, hasPerLevel ? &perLevel : nullptr, level, targetLevel, nullptr, item);
        return text;
    }

    // Counts how often a part occurs, moving on by one character after each hit, so overlapping
    // hits would count too.
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }
};
}

TEST_F(StatusEffectTextTest, DamageOverTimeGrowsPerLevelAndWithItsInflation)
{
    // -10 + 2 x -5 at level 3; an inflation of 0.1 a level makes that x 1.2.
    EXPECT_EQ(describe("Dot", 3),
              "$$Duration$$: 10 $$Seconds$$\n$$XDamageEveryYTypeZ~<20.0@@2 $$Seconds$$@@$$Fire$$@@>~$$\n");
    // The inflation is read from the per-level entry, not from the effect: 20 x (1 + 0.1 x 2) =
    // 24. The amount is what one tick deals, shown without its minus sign.
    EXPECT_EQ(describe("DotInflated", 3),
              "$$Duration$$: 10 $$Seconds$$\n$$XDamageEveryYTypeZ~<24.0@@2 $$Seconds$$@@$$Fire$$@@>~$$\n");
    // At level 1 there are no steps to add, so the per-level entry changes nothing.
    EXPECT_EQ(describe("Dot", 1),
              "$$Duration$$: 10 $$Seconds$$\n$$XDamageEveryYTypeZ~<10.0@@2 $$Seconds$$@@$$Fire$$@@>~$$\n");
}

TEST_F(StatusEffectTextTest, HealingShowsItsTotalOrItsTickForEver)
{
    EXPECT_EQ(describe("Mend"), "$$XHealthEachSecond~<+5.0@@>~$$\n") << "no duration for ever";
    // A limited effect shows its sum, 10 / 2 = 5 ticks of 3, while an endless one has no sum and
    // shows its rate.
    EXPECT_EQ(describe("Regrow"), "$$Duration$$: 10 $$Seconds$$\n$$XHealthOverY~<+15.0@@10 $$Seconds$$@@>~$$\n")
        << "5 ticks of 3";
}

TEST_F(StatusEffectTextTest, StrengthShortensTheDurationAgainstAStrongerTarget)
{
    // 0.5 ^ (7 - 5) x 10 seconds.
    EXPECT_EQ(describe("Daze", 1, 7),
              "$$Duration$$: 2.50 $$Seconds$$ ($$LevelXEnemy~<7@@>~$$)\n$$PreventsMovement$$\n");
}

TEST_F(StatusEffectTextTest, TheDescriptionAloneShowsWhenDetailsAreOff)
{
    // The switch lives in the global settings, so describe() sees the change at once without a
    // reload of the effect.
    g_gameSettings->showStatusEffectDetails = false;
    EXPECT_EQ(describe("Described"), "$$Duration$$: 4 $$Seconds$$\n$$Calm$$\n");
    EXPECT_EQ(describe("Undescribed"), "$$Duration$$: 4 $$Seconds$$\n+5 $$Armor$$\n") << "no description, every line";
    g_gameSettings->showStatusEffectDetails = true;
    // With details on, the description does not replace the stat lines but stands before them.
    EXPECT_EQ(describe("Described"), "$$Duration$$: 4 $$Seconds$$\n$$Calm$$\n+5 $$Armor$$\n");
}

TEST_F(StatusEffectTextTest, DetailLinesInTheirOrderAndFormats)
{
    struct Case
    {
        const char* effect;
        const char* text;
    };
    // The lines follow a fixed order and not that of the keys: Combo lists ExtraMoney before
    // HealthRegen and Stealthed before Hit, and both come out reversed. Drain ticks every 0.5
    // seconds for 4 seconds, so flat amounts are summed over 8 ticks, 3 x 8 = 24 stamina, while
    // percentages are turned into a rate per second, 0.02 / 0.5 = 4%. A maximum without a minimum
    // prints +0 for the lower end. Freeze gets one line in place of separate ones for each thing
    // it prevents.
    const Case cases[] = {
        {"Combo",
         "$$DamagesItems$$\n"
         "-33% $$Attack$$\n"     // a factor of 1 / 1.5
         "+1.5 $$HealthRegen$$\n" // hundredths
         "+5% $$ExtraMoney$$\n"
         "$$XChanceOfDynamicStat~<2.5%@@$$CriticalHit$$@@>~$$\n"
         "+12.50% $$SkillDamage$$\n"
         "-25% $$EscapeNotice$$\n" // being noticed less reads as a gain
         "20% $$LifeStolenPerHit$$\n"
         "+50% $$Fire$$ $$damage$$\n"
         "$$AbsorbsUpToXDamage~<30@@>~$$\n"
         "$$PreventsMovement$$\n" // no freeze without CantUseSkills
         "$$AnyDamageBreaksEffect$$\n"
         "$$Causes$$: $$Hit$$ $$Stealthed$$\n"
         "$$OnlyActiveWhenRaiding$$\n"},
        {"Drain",
         "$$Duration$$: 4 $$Seconds$$\n"
         "-1.0% $$DamagePerSecond$$\n"
         "$$XPowerOverY~<-16.0@@$$Power$$@@4 $$Seconds$$@@>~$$\n" // 8 ticks
         "$$DrainsPowerPerSecond~<2.0%@@>~$$\n"
         "$$RegeneratesShieldsPerSecond~<4.0%@@>~$$\n"
         "$$XStaminaOverY~<24.0@@4 $$Seconds$$@@>~$$\n"
         "$$LeachesXPowerPerHit~<4@@$$Power$$@@>~$$\n"
         "$$CausesXDamageEachTimeHit~<7@@>~$$\n"
         "$$CausesXPercentDamageEachTimeHit~<15%@@>~$$\n"
         "$$BurnsXPowerEachSuccessfulHit~<10%@@>~$$\n"
         "$$SkillXToYDamageType~<+5@@10%@@$$Cold$$@@>~$$\n"
         "$$XToYRandomElementalDamage~<+0@@8%@@>~$$\n"},
        {"Freeze", "$$FreezesTarget$$\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.effect), c.text) << c.effect;
}

TEST_F(StatusEffectTextTest, AnAuraAppendsItsEffectWithoutTheItemsHighlights)
{
    ItemBase item;
    // Armor is highlighted in Halo's own line, but the same stat in the text of Warm stays plain,
    // so the item is not handed down to the spread effect. The distance of 160 prints as 10 feet,
    // 16 units to a foot.
    item.highlightStats = {CharacterStat::Armor};
    EXPECT_EQ(describe("Halo", 1, 0, &item),
              "^f001^c061+1 $$Armor$$\n^c145^f002"
              "$$AuraRangeInFeet~<10@@>~$$\n"
              "$$Duration$$: 3 $$Seconds$$\n+2 $$Armor$$\n");
}

TEST_F(StatusEffectTextTest, AnAuraThatSpreadsItselfStopsAtTheDepthLimit)
{
    const std::string text = describe("Loop");
    // The innermost effect has no further aura built, so it prints its Armor line but no range
    // line. That is why Armor occurs once more than the range.
    EXPECT_EQ(count(text, "$$AuraRangeInFeet~<1@@>~$$\n"), static_cast<size_t>(StatusEffectBase::MaxAuraDepth));
    EXPECT_EQ(count(text, "+1 $$Armor$$\n"), static_cast<size_t>(StatusEffectBase::MaxAuraDepth) + 1);
}
