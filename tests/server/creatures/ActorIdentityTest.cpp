// An actor's identity: the skill points of its levels and how an NPC spends them, raising it to a
// level with its share of health, and its decorated name.
#include "definitions/SkillDefinition.h"
#include "server/creatures/Skill.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

namespace
{
class ActorIdentityTest : public testing_support::ActorFixture
{
protected:
    ActorIdentityTest()
    {
        settings.baseSkillPointsPerLevel = 1;
        settings.levelsBetweenSkillPointRaises = 5;
        settings.skillPointRaise = 1;
    }

    Actor* npc(int32_t startingPoints)
    {
        Actor* made = monster("MonsterTownsman", 1);
        auto* archetype = const_cast<MonsterArchetype*>(made->archetype);
        archetype->useSkillPoints = true;
        archetype->startingSkillPoints = startingPoints;
        return made;
    }
};
}

TEST_F(ActorIdentityTest, SkillPointsOfTheLevels)
{
    Actor* trader = npc(2);
    const std::pair<int32_t, int32_t> levels[] = {{1, 2}, {4, 5}, {5, 7}, {10, 18}};
    for (const auto& [level, points] : levels)
    {
        trader->setStat(CharacterStat::Level, level);
        EXPECT_EQ(trader->countSkillPoints(), points) << level;
    }
    settings.levelsBetweenSkillPointRaises = 0;
    trader->setStat(CharacterStat::Level, 10);
    EXPECT_EQ(trader->countSkillPoints(), 11) << "no raises: the base per level";
}

TEST_F(ActorIdentityTest, AFreeSkillWithoutAMaximumEndsTheSpending)
{
    Actor* trader = npc(3);
    Skill* shot = trader->learnSkillInNextPlace("SkillShot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->place, 1);
    EXPECT_EQ(trader->learnSkillInNextPlace("NoSuchSkill"), nullptr);
    auto& values = const_cast<SkillDefinitionValues&>(shot->definition->getValues());
    values.basicSkill = false;
    values.maxSkillLevel = 0;
    values.baseCost = 0;
    values.costIncreasePerLevel = 0;
    trader->spendSkillPoints(); // must return
    EXPECT_EQ(trader->getStat(shot->getTreeStat(true)), 0);

    // Cost 2 with 3 points: one raise, then 1 point is not enough.
    values.baseCost = 2;
    values.comparePointsMult = 1.0f;
    trader->spendSkillPoints();
    EXPECT_EQ(trader->getStat(shot->getTreeStat(true)), 1);
}
