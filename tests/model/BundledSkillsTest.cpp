// The bundled skills as a character meets them: every class's list lays out with its links joined,
// and the stat-driven skill climbs with its stat.
#include "definitions/GameSettings.h"
#include "model/SkillListBase.h"
#include "tests/model/SkillFixtures.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The smallest list that can be created: it makes plain skills and lays out no trees, so what is
// tested is the work of the base class.
class PlainSkillList : public SkillListBase
{
public:
    ~PlainSkillList() = default;

protected:
    std::unique_ptr<SkillBase> createSkill() override { return std::make_unique<SkillBase>(); }
    void layoutTrees() override {}
};
}

TEST(BundledSkillsTest, ListsLayOutWithTheirLinksAndStatDrivenLevels)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);

    int linked = 0;
    for (const auto& characterClass : g_gameSettings->characterClasses().records())
    {
        // Each class gets a new owner and list. The owner is declared first and so outlives the
        // list that was handed its address.
        skill_testing::Creature owner;
        PlainSkillList list;
        list.update(&owner, characterClass.get(), 0.0f);
        for (const auto& skill : list.getSkills())
        {
            // Skills that name no link have nothing to join and are not counted.
            if (skill->definition->getValues().linked.empty())
                continue;
            EXPECT_NE(skill->linkedSkill, nullptr) << characterClass->getEntryName() << " "
                                                   << skill->definition->getEntry()->name();
            ++linked;
        }
    }
    // Without this the loop could pass with no linked skill in it.
    EXPECT_GT(linked, 0);

    const SkillDefinition* computer = g_gameSettings->findSkillDefinition("SkillTargetingComputer");
    ASSERT_NE(computer, nullptr);
    // The edges of the climb: 9 is one short of the first level, 10 reaches it, 15 reaches the
    // second, and 500 stops at the skill's maximum.
    EXPECT_EQ(skillLevelFromStat(9, *computer), 0);
    EXPECT_EQ(skillLevelFromStat(10, *computer), 1);
    EXPECT_EQ(skillLevelFromStat(15, *computer), 2);
    EXPECT_EQ(skillLevelFromStat(500, *computer), computer->getMaxSkillLevel());

    const SkillDefinition* hull = g_gameSettings->findSkillDefinition("SkillReinforcedHull");
    ASSERT_NE(hull, nullptr);
    EXPECT_TRUE(hull->enhances(nullptr, g_database->findEntry("EffectHardenedPlating"), true));
    app.quit();
}
