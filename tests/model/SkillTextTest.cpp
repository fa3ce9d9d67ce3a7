// The tooltip of a skill: title, power and stamina in the header when they stay the same and per
// level when they grow, target, range in feet, the requirement lists with their "or" layout, the
// attribute bonus, the current and the next level, the maximum, and the costs of raising (in
// skill points and money, none for crew) and of lowering. Expected texts are written out from
// the rules by hand.
#include "model/SkillText.h"

#include "definitions/SkillDefinition.h"
#include "tests/model/SkillFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using skill_testing::LoadedSkills;

// A PerLevel entry holds what each further level adds to the skill that names it, so Rising costs
// 5 power at level 1 and 5 + 3 = 8 at level 2.
const char* const skills = R"(
ZapMore { Base Defaults MinDamage 2 MaxDamage 4 }
Zap { Base Defaults BaseName "$$Zap$$" Desc "$$ZapDesc$$" Power 10 NeedsEnemy 1 MaxRange 320 MaxRangeDamageMult 1
      MinDamage 10 MaxDamage 20 DamageType Fire ReuseTime 2 MaxSkillLevel 3 BaseCost 1 CostIncreasePerLevel 1
      PerLevel ZapMore }
Ward { Base Defaults BaseName "$$Ward$$" Desc "$$WardDesc$$" Passive 1 BaseCost 1 CostIncreasePerLevel 1
       StatMultAttack 0.25 MaxRangeDamageMult 1 }
RisingMore { Base Defaults Power 3 }
Rising { Base Defaults Power 5 MaxRangeDamageMult 1 MaxSkillLevel 2 PerLevel RisingMore }
Free { Base Defaults MaxRangeDamageMult 1 MaxSkillLevel 1 }
FreePassive { Base Defaults Passive 1 MaxRangeDamageMult 1 MaxSkillLevel 1 }
Guarded { Base Defaults MaxRangeDamageMult 1 RequiredEntityState-One Block RequiredEntityState-One Parry
          RequiredEntityState-One Dodge RequiredEntityState-All Hit }
Opportune { Base Defaults MaxRangeDamageMult 1 RequiredEntityState-One EnemyMinorDistraction
            RequiredEntityState-One EnemyDecentDistraction }
Trained { Base Defaults MaxRangeDamageMult 1 StatChangeDisarmTrap 12 StatChangeHealthRegen 250
          StatChangePerAttributeChange 0.05 StatChangePerAttributeStat Attack StatChangePerAttributeAttribute Dexterity }
Brawn { Base Defaults MaxRangeDamageMult 1 StatChangePerAttributeChange 0.5 StatChangePerAttributeStat Defense
        StatChangePerAttributeAttribute Strength }
Heft { Base Defaults MaxRangeDamageMult 1 StatChangePerAttributeChange 0.02 StatChangePerAttributeStat MaxDamage
       StatChangePerAttributeAttribute Strength }
)";

class SkillTextTest : public ::testing::Test
{
protected:
    SkillTextTest() : loaded(skills)
    {
        // Details are switched on for each test, and one that wants the short form turns them off
        // itself. The training value makes a skill point cost 10 in money, and the level is what
        // the chance to disarm is measured against.
        loaded.settings.showSkillDetails = true;
        loaded.settings.valueEachPoint[ItemAttribute::Training] = 10.0f;
        stats.set(CharacterStat::Level, 10);
    }

    // The tooltip of a skill whose level is its tree place Skill1's value.
    std::string describe(const char* name, int32_t level, bool compact = false, bool isCrew = false)
    {
        // This writes into the stats shared by the whole test, so each call replaces the level of
        // the one before. Points and money set earlier stay and affect the cost lines.
        stats.set(CharacterStat::Skill1, level);
        std::string text;
        skillDescription(loaded.skill(name), stats, nullptr, CharacterStat::Skill1, isCrew, -1, compact, nullptr, text);
        return text;
    }

    LoadedSkills loaded;
    IntArray stats{CharacterStat::Num};
};
}

TEST_F(SkillTextTest, ADamageSkillAtItsFirstLevel)
{
    // Only the skill points are set, so the two cost lines get different colours: ^c002 for what
    // the character can pay and ^c001 for what it can't, with ^c001 around the whole. The damage
    // per second follows a three-digit colour code, so ^c0617.5 reads as ^c061 and 7.5, the
    // average of 10 and 20 over 2 seconds. The next level gives (12 + 24) / 2 / 2 = 9.0. The range
    // of 320 units appears as 20 feet.
    stats.set(CharacterStat::SkillPointsLeft, 5);
    EXPECT_EQ(describe("Zap", 1),
              "^f007$$Zap$$ - $$SkillLevel~<1@@>~$$\n"
              "\n$$ZapDesc$$\n"
              "\n"
              "$$PowerNeededX~<$$Power$$@@10@@>~$$\n"
              "$$TargetCurrentEnemy$$\n"
              "$$RangeInFeet~<0@@20@@>~$$\n"
              "\n"
              "$$AtCurrentSkillLevel$$ (1)\n"
              "$$SkillXToYDamageType~<10@@20@@$$Fire$$@@>~$$\n"
              "$$ReuseTime$$: 2 $$Seconds$$\n"
              "^f001^c0617.5 $$DamagePerSecond$$^c145^f002\n"
              "\n$$AtNextSkillLevel$$ (2)\n"
              "$$SkillXToYDamageType~<12@@24@@$$Fire$$@@>~$$\n"
              "$$ReuseTime$$: 2 $$Seconds$$\n"
              "^f001^c0619.0 $$DamagePerSecond$$^c145^f002\n"
              "$$MaxSkillLevel$$: 3\n"
              // 2 points (level 1 + base 1) the character has, 20 copper it has not.
              "$$CostForNextPoint$$: ^c002\n  $$SkillPoints$$: 2^c145^c001\n  $$Money$$: ^c02620$$CP$$^c145^c145");
}

TEST_F(SkillTextTest, WithoutDetailsAPassiveSkillShowsTitleDescriptionAndCost)
{
    // Without details the level in the title and the sections for the current and next level
    // disappear, while the cost stays. From level 2 it is 2 x 1 + 1 = 3 points and 3 x 10 = 30 in
    // money. The character has neither, so both lines carry ^c001.
    loaded.settings.showSkillDetails = false;
    EXPECT_EQ(describe("Ward", 2),
              "^f007$$Ward$$\n\n$$WardDesc$$\n\n^c121$$PassiveSkill$$\n^c145"
              "$$CostForNextPoint$$: ^c001\n  $$SkillPoints$$: 3^c145^c001\n  $$Money$$: ^c02630$$CP$$^c145^c145");
}

TEST_F(SkillTextTest, PowerShowsOnceWhenConstantAndPerLevelWhenItGrows)
{
    const std::string rising = describe("Rising", 1);
    // The power grows with the level, so it must not stand in the header above the level sections.
    // The next two checks find it inside them, with 5 and then 8.
    EXPECT_EQ(rising.find("$$PowerNeededX~<$$Power$$@@5@@>~$$\n$$AtCurrentSkillLevel$$"), std::string::npos);
    EXPECT_NE(rising.find("$$AtCurrentSkillLevel$$ (1)\n$$PowerNeededX~<$$Power$$@@5@@>~$$\n"), std::string::npos)
        << rising;
    EXPECT_NE(rising.find("$$AtNextSkillLevel$$ (2)\n$$PowerNeededX~<$$Power$$@@8@@>~$$\n"), std::string::npos)
        << rising;

    EXPECT_EQ(describe("Free", 1), "^f007\n$$PowerNeededX~<$$Power$$@@0@@>~$$\n\n$$AtCurrentSkillLevel$$ (1)\n"
                                   "^c061\n$$SkillMaxed$$^c145")
        << "a cost of 0 still shows for an active skill; at the maximum no cost follows";
    // The passive counterpart of Free shows the passive line where the power line would be, so the
    // zero cost appears only for active skills.
    EXPECT_EQ(describe("FreePassive", 1), "^f007\n^c121$$PassiveSkill$$\n^c145\n$$AtCurrentSkillLevel$$ (1)\n"
                                          "^c061\n$$SkillMaxed$$^c145");
}

TEST_F(SkillTextTest, RequirementListsJoinTheirStatesWithOr)
{
    const std::string guarded = describe("Guarded", 1, true);
    // The states are joined with commas, the line breaks after the second, and the word for "or"
    // stands before the last. The list that must be complete gets a line of its own.
    EXPECT_NE(guarded.find("$$RequiresOne$$: $$Block$$, $$Parry$$,\n  $$or$$ $$Dodge$$\n$$RequiresAll$$: $$Hit$$\n"),
              std::string::npos)
        << guarded;
    // The decent distraction is implied by the minor one and does not count.
    const std::string opportune = describe("Opportune", 1, true);
    // With one state left the heading changes from RequiresOne to plain Requires, so the implied
    // state must be dropped before the states are counted.
    EXPECT_NE(opportune.find("$$Requires$$: $$AtLeast$$ $$EnemyMinorDistraction$$\n"), std::string::npos) << opportune;
    EXPECT_EQ(opportune.find("EnemyDecentDistraction"), std::string::npos);
}

// The three skills cover three number formats for the attribute bonus. Trained also shows that
// health regeneration is stored in hundredths, as 250 appears as 2.50.
TEST_F(SkillTextTest, StatLinesAndAttributeBonusFormats)
{
    // 12 points of disarming against user level 10: 0.5 + 2 x 0.05.
    EXPECT_EQ(describe("Trained", 1, true),
              "^f007\n$$PowerNeededX~<$$Power$$@@0@@>~$$\n\n"
              "$$StatChangePerAttribute~<+0.05@@$$Attack$$@@$$Dexterity$$@@>~$$\n"
              "+2.50 $$HealthRegen$$\n"
              "+12 $$DisarmTrap$$\n  $$ChanceToDisarmTrap~<60.0%@@10@@>~$$\n");
    // The bonus of 0.5 is written with one decimal, whereas the 0.05 of Trained keeps two.
    const std::string brawn = describe("Brawn", 1, true);
    EXPECT_NE(brawn.find("$$StatChangePerAttribute~<+0.5@@$$Defense$$@@$$Strength$$@@>~$$\n"), std::string::npos);
    // A bonus to MaxDamage is a share and is shown as a percentage, so 0.02 becomes 2.0, under a
    // message key of its own.
    const std::string heft = describe("Heft", 1, true);
    EXPECT_NE(heft.find("$$MaxDamagePerAttribute~<+2.0@@$$MaxDamage$$@@$$Strength$$@@>~$$\n"), std::string::npos);
}

TEST_F(SkillTextTest, ASkillNotLearnedShowsWhatItsFirstLevelGives)
{
    // At level 0 the text warns that the skill is not known and then lists the values of level 1,
    // here 0.25 shown as +25%.
    const std::string text = describe("Ward", 0);
    EXPECT_NE(text.find("^c001$$DontHaveThisSkill$$\n^c145+25% $$Attack$$\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("+100%"), std::string::npos) << "level 0 multiplies nothing twice over";
}

TEST_F(SkillTextTest, CrewPaysNoMoneyAndLoweringCostsThreeTimesTheTraining)
{
    // Ward at level 2 costs 3 points to raise, exactly what the character has, so the line counts
    // as affordable. The money of 100 is there as well, so the missing money line comes from the
    // crew flag alone.
    stats.set(CharacterStat::Skill1, 2);
    stats.set(CharacterStat::SkillPointsLeft, 3);
    stats.set(CharacterStat::Money, 100);
    std::string crew;
    skillNextPointCostText(CharacterStat::Skill1, loaded.skill("Ward"), stats, true, crew);
    EXPECT_EQ(crew, "$$CostForNextPoint$$: ^c002\n  $$SkillPoints$$: 3^c145");

    // Level 2 gives back 1 x 1 + 1 points and costs 3 x floor(10 x 2) copper.
    std::string lower;
    // The price of 3 x 20 = 60 is within the 100 set above, which gives the line its ^c002. The 2
    // points returned are what the step from level 1 to 2 cost.
    skillDecreaseCostText(loaded.skill("Ward"), stats, CharacterStat::Skill1, lower);
    EXPECT_EQ(lower, "$$CostToDecrease$$:^c002\n  $$Money$$: ^c02660$$CP$$^c145^c145\n  $$SkillPointsRegained$$: 2");
}
