// The skill list's flat and percent stat sums: a stat that only the per-level skill names counts
// from level 2 on, passes other than 0 and 1 add nothing, and the sums follow the list when it is
// rebuilt for another class and when a skill is added to it.
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "tests/server/creatures/CombatFixture.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::CombatFixture;
using testing_support::Fighter;

// SkillRising gives Armor only through its per-level skill (3 flat and 0.2 a level above 1);
// SkillKnack is a basic skill (always level 1) added by name.
const char* const sumDefinitions = R"(
SkillRisingPerLevel	{ Base Defaults StatChangeArmor 3 StatMultArmor 0.2 StatChangeStrength 1 }
SkillRising		{ Base Defaults Passive 1 PerLevel SkillRisingPerLevel StatChangeStrength 4 }
SkillSteady		{ Base Defaults Passive 1 StatChangeArmor 2 StatMultMaxHealth 0.1 }
SkillSturdy		{ Base Defaults Passive 1 StatChangeArmor 7 }
SkillKnack		{ Base Defaults Passive 1 BasicSkill 1 StatChangeArmor 5 StatMultArmor 0.5 }
SkillTreeRise		{ Type SkillTree Skill SkillSteady Skill SkillRising }
SkillTreeSturdy		{ Type SkillTree Skill SkillSturdy }
ClassRiser		{ Type Class Name "$$ClassRiser$$" SkillTree SkillTreeRise }
ClassSturdy		{ Type Class Name "$$ClassSturdy$$" SkillTree SkillTreeSturdy }
)";

class SkillListTest : public CombatFixture
{
protected:
    SkillListTest() : CombatFixture(sumDefinitions) {}

    Fighter* holderOf(const char* className)
    {
        Fighter* holder = fighter("Holder", 30.0f, 30.0f);
        holder->setCharacterClass(classIndex(className), true);
        holder->update(0.0f);
        return holder;
    }

    static double flat(const SkillList& skills, int32_t stat, int32_t pass)
    {
        double value = 10.0;
        skills.addStatBonus(stat, pass, value);
        return value - 10.0;
    }
};
}

TEST_F(SkillListTest, AStatOnlyThePerLevelSkillNamesCountsFromLevelTwo)
{
    Fighter* holder = holderOf("ClassRiser");
    const SkillList& skills = holder->getSkills();
    ASSERT_EQ(skills.getSkills().size(), 2u);

    struct Case
    {
        int32_t risingLevel;
        int32_t stat;
        int32_t pass;
        double flat;    // the change added in the pass
        float percent;  // the stat's multiplier sum
    };
    // Steady (level 1): Armor +2, MaxHealth x0.1. Rising at level L: Strength 4 + (L - 1),
    // Armor 0 + (L - 1) x 3 and x(0 + (L - 1) x 0.2).
    const Case cases[] = {
        {1, CharacterStat::Armor, 1, 2.0, 0.0f},     {1, CharacterStat::Strength, 0, 4.0, 0.0f},
        {3, CharacterStat::Armor, 1, 8.0, 0.4f},     {3, CharacterStat::Strength, 0, 6.0, 0.0f},
        {3, CharacterStat::MaxHealth, 1, 0.0, 0.1f}, {3, CharacterStat::Armor, 2, 0.0, 0.4f},
        {3, CharacterStat::Armor, 3, 0.0, 0.4f},     {3, CharacterStat::Defense, 1, 0.0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.risingLevel << " stat " << c.stat << " pass " << c.pass);
        holder->setStat(CharacterStat::Skill1, 1);
        holder->setStat(CharacterStat::Skill1 + 1, c.risingLevel);
        EXPECT_EQ(flat(skills, c.stat, c.pass), c.flat);
        EXPECT_FLOAT_EQ(skills.getStatPercent(c.stat), c.percent);
    }
}

TEST_F(SkillListTest, TheSumsFollowARebuildAndAnAddedSkill)
{
    Fighter* holder = holderOf("ClassRiser");
    const SkillList& skills = holder->getSkills();
    EXPECT_EQ(flat(skills, CharacterStat::Armor, 1), 2.0);

    // Another class: its skills alone count.
    holder->setCharacterClass(classIndex("ClassSturdy"), true);
    holder->update(0.0f);
    ASSERT_EQ(skills.getSkills().size(), 1u);
    EXPECT_EQ(flat(skills, CharacterStat::Armor, 1), 7.0);
    EXPECT_EQ(flat(skills, CharacterStat::Strength, 0), 0.0);
    EXPECT_FLOAT_EQ(skills.getStatPercent(CharacterStat::MaxHealth), 0.0f);

    // A skill added after the sums were asked counts at once.
    ASSERT_NE(holder->addSkillByName("SkillKnack", -1), nullptr);
    EXPECT_EQ(flat(skills, CharacterStat::Armor, 1), 12.0);
    EXPECT_FLOAT_EQ(skills.getStatPercent(CharacterStat::Armor), 0.5f);
}
