// The skill-tree screens' layout: each tree's skills in rows by their "BaseCost", spread evenly
// across a row in list order and the non-empty rows evenly down; and the client's skill answers
// (maximum level, the enemies-in-view refusal).
#include "client/objects/SkillListClient.h"

#include "definitions/SkillDefinition.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The digit in a SkillCost name equals its BaseCost, which decides the row the skill is laid out
// in.
const char* const treeSkills = R"(
SkillCost1
{
	Type			Skill
	BaseCost		1
	AlwaysWorks		1
}
SkillCost2
{
	Type			Skill
	BaseCost		2
}
SkillCost3
{
	Type			Skill
	BaseCost		3
}
SkillCost4
{
	Type			Skill
	BaseCost		4
	MaxSkillLevel		12
}
SkillBasicShot
{
	Type			Skill
	BasicSkill		1
	MaxSkillLevel		12
}
SkillHide
{
	Type			Skill
	NoAttackers		1
	AlwaysWorks		1
}
)";

// Opens layoutTrees() to the tests and builds skills from definition names. The list takes over
// each skill; the cast in add() relies on appendSkill() returning the object it was just given.
class LaidOutList : public SkillListClient
{
public:
    SkillClient& add(const char* name, int32_t tree)
    {
        auto skill = std::make_unique<SkillClient>();
        skill->definition = g_gameSettings->findSkillDefinition(name);
        skill->tree = tree;
        return static_cast<SkillClient&>(*appendSkill(std::move(skill)));
    }
    using SkillListClient::layoutTrees;
};

class SkillListClientTest : public player_testing::PlayerFixture
{
protected:
    SkillListClientTest() : PlayerFixture(treeSkills) {}
};

TEST_F(SkillListClientTest, RowsByBaseCostAndColumnsInListOrder)
{
    struct Placed
    {
        const char* skill;
        float column;
        float row;
    };
    // Places are k / (n + 1) in both directions. In the first case costs 2 and 4 fill two rows, at
    // 1/3 and 2/3, and the unused cost 3 takes no room; the three skills of cost 4 stand at 1/4,
    // 2/4 and 3/4. In the second, the cost 3 skill between the two of cost 1 does not disturb
    // their columns, 1/3 and 2/3.
    const struct
    {
        std::vector<const char*> skills;
        std::vector<Placed> expected;
    } cases[] = {
        {{"SkillCost2", "SkillCost4", "SkillCost4", "SkillCost4"},
         {{"2", 1.0f / 2, 1.0f / 3}, {"4", 1.0f / 4, 2.0f / 3}, {"4", 2.0f / 4, 2.0f / 3}, {"4", 3.0f / 4, 2.0f / 3}}},
        {{"SkillCost1", "SkillCost3", "SkillCost1"},
         {{"1", 1.0f / 3, 1.0f / 3}, {"3", 1.0f / 2, 2.0f / 3}, {"1", 2.0f / 3, 1.0f / 3}}},
        {{"SkillCost4"}, {{"4", 1.0f / 2, 1.0f / 2}}},
    };
    for (const auto& c : cases)
    {
        LaidOutList list;
        std::vector<SkillClient*> skills;
        for (const char* name : c.skills)
            skills.push_back(&list.add(name, 1));
        SkillClient& other = list.add("SkillCost1", 2); // another tree lays out alone
        // Runs after all skills are added, because every position depends on how many skills share
        // the row and how many rows are filled.
        list.layoutTrees();
        for (size_t i = 0; i < skills.size(); ++i)
        {
            EXPECT_FLOAT_EQ(skills[i]->column, c.expected[i].column) << c.skills.size() << " skill " << i;
            EXPECT_FLOAT_EQ(skills[i]->row, c.expected[i].row) << c.skills.size() << " skill " << i;
        }
        // The only skill of its tree sits in the middle, 1 / (1 + 1), whatever the first tree
        // holds.
        EXPECT_FLOAT_EQ(other.column, 0.5f);
        EXPECT_FLOAT_EQ(other.row, 0.5f);
    }
}

TEST_F(SkillListClientTest, ABasicSkillHasLevelOneAtMost)
{
    LaidOutList list;
    // Both definitions set MaxSkillLevel to 12, so the 1 comes from BasicSkill alone.
    EXPECT_EQ(list.add("SkillBasicShot", 0).getMaxLevel(), 1);
    EXPECT_EQ(list.add("SkillCost4", 0).getMaxLevel(), 12);
}

TEST_F(SkillListClientTest, ANoAttackersSkillIsRefusedWithEnemiesInView)
{
    LaidOutList list;
    SkillClient& hide = list.add("SkillHide", 0);
    hide.fixedLevel = 1;
    const IntArray stats(CharacterStat::Num);
    auto* user = player(0, 10.0f, 10.0f);
    // The same call without the bit must succeed first, so that the refusal below can be put down
    // to enemies in view.
    ASSERT_EQ(hide.checkUse(user, stats, nullptr, 0), SkillUseResult::Success);
    EXPECT_EQ(hide.checkUse(user, stats, nullptr, SkillClient::EnemiesInViewBit), SkillUseResult::InViewOfEnemies);
    SkillClient& plain = list.add("SkillCost1", 0);
    plain.fixedLevel = 1;
    // Without NoAttackers the same bit changes nothing.
    EXPECT_EQ(plain.checkUse(user, stats, nullptr, SkillClient::EnemiesInViewBit), SkillUseResult::Success);
}
}
