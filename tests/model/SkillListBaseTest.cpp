// A character's skill list: laid out from its class's trees, rebuilt on a change of class, found
// by place and name, walked for its usable skills and summed; and the skills' cooldowns.
#include "model/SkillListBase.h"

#include "definitions/CharacterClass.h"
#include "definitions/SkillDefinition.h"
#include "tests/model/SkillFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using skill_testing::Creature;
using skill_testing::LoadedSkills;

namespace
{
// The order of the names in a tree gives the places, and Nobody names no skill on purpose. The
// PowerGainOnKill values 5, 100 and 1000 differ in magnitude, so a sum shows which skills went
// into it.
const char* const classes = R"(
Alpha { Base Defaults Linked Gamma }
Beta { Base Defaults PowerGainOnHit 1 PowerGainOnCriticalHit 2 PowerGainWhenBlock 3 PowerGainWhenParry 4
       PowerGainOnKill 5 PowerGainWhenHit 6 StatChangePerAttributeChange 0.5 StatChangePerAttributeStat Attack
       StatChangePerAttributeAttribute Strength }
Gamma { Base Defaults Linked alpha ReuseTime 10 }
Delta { Base Defaults WeaponType WeaponSword PowerGainOnKill 100 }
Drive { Base Defaults StatReq Intelligence PointsReq 10 PowerGainOnKill 1000 }
TreeOne { Type SkillTree Skill Alpha Skill Nobody Skill Beta }
TreeTwo { Type SkillTree Skill Gamma Skill Delta Skill Drive }
Ship { Type Class SkillTree TreeOne SkillTree TreeTwo }
Other { Type Class SkillTree TreeTwo }
)";

// A skill that counts the list's calls.
class CountingSkill : public SkillBase
{
public:
    void initialise() override { initialised = true; }
    bool initialised = false;
};

// Supplies the two hooks the base list calls while it builds itself, and counts the layouts so
// that a test can see how often that happened.
class TestSkillList : public SkillListBase
{
public:
    ~TestSkillList() = default;
    int layouts = 0;

protected:
    // Each skill of the list is made here, which is what makes the cast to CountingSkill in the
    // layout test valid.
    std::unique_ptr<SkillBase> createSkill() override { return std::make_unique<CountingSkill>(); }
    void layoutTrees() override { ++layouts; }
};

class SkillListBaseTest : public ::testing::Test
{
protected:
    SkillListBaseTest() : loaded(classes)
    {
        // The registries must be built before the classes can be looked up by name.
        loaded.buildCharacterRegistries();
        ship = loaded.settings.findCharacterClass("Ship");
        other = loaded.settings.findCharacterClass("Other");
    }

    const SkillBase* at(int32_t tree, int32_t place) const { return list.findByTreeAndIndex(tree, place); }

    LoadedSkills loaded;
    const CharacterClass* ship = nullptr;
    const CharacterClass* other = nullptr;
    Creature owner;
    // Declared last and therefore destroyed first, while the owner and the definitions its skills
    // point to still exist.
    TestSkillList list;
};
}

TEST_F(SkillListBaseTest, LaidOutFromTheClassTrees)
{
    ASSERT_NE(ship, nullptr);
    // Without a class there is nothing to lay out, and update reports that nothing changed.
    EXPECT_FALSE(list.update(&owner, nullptr, 1.0f));
    EXPECT_TRUE(list.getSkills().empty());

    EXPECT_TRUE(list.update(&owner, ship, 0.0f));
    // The two trees name six skills, and the one that was not found is left out instead of being
    // stored as an empty entry.
    ASSERT_EQ(list.getSkills().size(), 5u);
    EXPECT_EQ(list.layouts, 1);
    EXPECT_EQ(at(0, 1), nullptr) << "a name that found no skill leaves its place empty";
    ASSERT_NE(at(0, 2), nullptr);
    EXPECT_EQ(at(0, 2)->definition, &loaded.skill("Beta"));
    EXPECT_EQ(at(1, 2)->definition, &loaded.skill("Drive"));
    for (const auto& skill : list.getSkills())
    {
        EXPECT_TRUE(static_cast<const CountingSkill&>(*skill).initialised);
        EXPECT_EQ(skill->owner, &owner);
        EXPECT_EQ(skill->fixedLevel, -1);
    }
    // Alpha links to a skill of a later tree, so links can only be resolved once that tree's
    // skills exist too.
    EXPECT_EQ(at(0, 0)->linkedSkill, at(1, 0));
    EXPECT_EQ(at(1, 0)->linkedSkill, nullptr) << "names differing in case do not link";

    EXPECT_EQ(list.findByName("Beta"), at(0, 2));
    EXPECT_EQ(list.findByName("beta"), nullptr);
    EXPECT_EQ(list.findByDefinition(&loaded.skill("Delta")), at(1, 1));
    EXPECT_FALSE(list.update(&owner, ship, 0.0f)) << "the same class keeps the list";
}

TEST_F(SkillListBaseTest, ClassChangesLockingAndInactiveOwners)
{
    list.update(&owner, ship, 0.0f);
    SkillBase* gamma = list.findByName("Gamma");
    // The cooldown is started by hand. An update of 2 seconds then takes 5 down to 3.
    gamma->cooldown.active = true;
    gamma->cooldown.remaining = 5.0f;
    list.update(&owner, ship, 2.0f);
    EXPECT_FLOAT_EQ(gamma->getCooldownLeft(), 3.0f);

    owner.active = false;
    list.update(&owner, ship, 2.0f);
    EXPECT_FLOAT_EQ(gamma->getCooldownLeft(), 3.0f) << "an inactive owner's skills wait";
    // The new class has only TreeTwo and its three skills. The list was rebuilt, so the old gamma
    // pointer must not be used any more and is looked up again below.
    EXPECT_TRUE(list.update(&owner, other, 2.0f)) << "but its list follows a new class";
    EXPECT_EQ(list.getSkills().size(), 3u);
    EXPECT_EQ(list.getCharacterClass(), other);

    owner.active = true;
    list.locked = true;
    gamma = list.findByName("Gamma");
    gamma->cooldown.active = true;
    gamma->cooldown.remaining = 5.0f;
    // The lock stops the change to ship, but time still passes for the skills that stay: 5 - 4 =
    // 1.
    EXPECT_FALSE(list.update(&owner, ship, 4.0f));
    EXPECT_EQ(list.findByName("Gamma"), gamma) << "a locked list keeps its skills";
    EXPECT_FLOAT_EQ(gamma->getCooldownLeft(), 1.0f);
    list.update(&owner, ship, 4.0f);
    // Another 4 seconds would take the remaining 1 below zero. It stops at 0 and the skill is
    // ready.
    EXPECT_EQ(gamma->getCooldownLeft(), 0.0f);
    EXPECT_TRUE(gamma->isReady());
}

TEST_F(SkillListBaseTest, UsableSkillsAndTheirSums)
{
    list.update(&owner, ship, 0.0f);
    // Tree 1, place 0 is Skill1 + 20. Alpha's own stat stays 0, so it is usable only because its
    // level is read from the end of its link.
    owner.stats.set(CharacterStat::Skill1 + 20, 2); // Gamma, and Alpha through its link
    owner.stats.set(CharacterStat::Skill3, 3);      // Beta
    owner.stats.set(CharacterStat::Intelligence, 12);

    std::vector<const SkillBase*> usable;
    // The walk starts before the first entry. Position and skill are passed back in on each call,
    // so both must be left alone between calls.
    int32_t position = -1;
    SkillBase* skill = nullptr;
    while (list.nextUsableSkill(&owner, position, skill))
        usable.push_back(skill);
    EXPECT_EQ(usable, (std::vector<const SkillBase*>{at(0, 0), at(0, 2), at(1, 0), at(1, 2)})) << "Delta lacks a sword";
    EXPECT_FALSE(list.nextUsableSkill(&owner, position, skill));

    // Beta gives 5 and Drive 1000. Delta's 100 is absent because it is not usable.
    EXPECT_FLOAT_EQ(list.sumPowerGainOnKill(&owner), 1005.0f);
    // The second flag adds the gain for a critical hit to that for a plain hit: 1 + 2 = 3. Without
    // it only the 1 remains.
    EXPECT_FLOAT_EQ(list.sumPowerGainOnHit(&owner, true, true, false, false), 3.0f);
    EXPECT_FLOAT_EQ(list.sumPowerGainOnHit(&owner, true, false, false, false), 1.0f);
    EXPECT_FLOAT_EQ(list.sumPowerGainWhenHit(&owner), 6.0f);
    // The second argument chooses the kind of defence: 1 takes the block gain, 2 the parry gain,
    // and a value that is neither adds nothing.
    EXPECT_FLOAT_EQ(list.sumPowerGainWhenDefending(&owner, 1), 3.0f);
    EXPECT_FLOAT_EQ(list.sumPowerGainWhenDefending(&owner, 2), 4.0f);
    EXPECT_EQ(list.sumPowerGainWhenDefending(&owner, 3), 0.0f);
    // Both the raised stat and the attribute must match the skill's definition, so asking for
    // Dexterity finds nothing.
    EXPECT_FLOAT_EQ(list.sumAttributeStatBonus(&owner, CharacterStat::Attack, CharacterStat::Strength), 0.5f);
    EXPECT_EQ(list.sumAttributeStatBonus(&owner, CharacterStat::Attack, CharacterStat::Dexterity), 0.0f);

    owner.stats.set(CharacterStat::Skill3, 0);
    EXPECT_FLOAT_EQ(list.sumPowerGainWhenHit(&owner), 0.0f) << "Beta without a level";

    // Intelligence 12 already covers Drive's 10 points, so no skill is waiting for more. With 8 it
    // falls short and Drive is returned.
    EXPECT_EQ(list.findSkillNeedingStatPoints(owner.stats, CharacterStat::Intelligence), nullptr);
    owner.stats.set(CharacterStat::Intelligence, 8);
    EXPECT_EQ(list.findSkillNeedingStatPoints(owner.stats, CharacterStat::Intelligence), at(1, 2));
}

TEST(SkillCooldownTest, ScaledCooldownsAndTheShareLeft)
{
    LoadedSkills loaded(R"(
Wait { Base Defaults ReuseTime 10 }
Swing { Base Defaults ReuseTime 3 ReuseTimeBasedOnAttackTime 1 }
Free { Base Defaults }
)");
    Creature owner;
    SkillBase skill;
    skill.definition = &loaded.skill("Wait");
    skill.fixedLevel = 1;
    // The share left is the remaining time divided by the full cooldown, so 5 of 10 seconds gives
    // 0.5.
    EXPECT_EQ(skill.getCooldownFraction(), 0.0f) << "idle";
    skill.cooldown.active = true;
    skill.cooldown.remaining = 5.0f;
    EXPECT_FLOAT_EQ(skill.getCooldownFraction(), 0.5f);
    EXPECT_FALSE(skill.isReady());

    skill.definition = &loaded.skill("Swing");
    skill.setOwner(&owner);
    // The stat is divided by 1000 and the attack time is the 1.5 a Creature starts with. A speed
    // of 0 leaves the cooldown unscaled at 3.
    owner.stats.set(CharacterStat::AttackSpeed, 750);
    EXPECT_FLOAT_EQ(skill.getScaledCooldown(), 1.5f); // 3 x 0.75 / 1.5
    owner.stats.set(CharacterStat::AttackSpeed, 0);
    EXPECT_FLOAT_EQ(skill.getScaledCooldown(), 3.0f);

    // The cooldown is still active with 5 seconds left from above, so only the missing reuse time
    // can make the share 0.
    skill.definition = &loaded.skill("Free");
    EXPECT_EQ(skill.getCooldownFraction(), 0.0f) << "no reuse time, no division by zero";
}
