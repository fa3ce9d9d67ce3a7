// Level-ups of a player: the skill points of the raise rule, the attribute points, the cap at level
// 100 whatever "MaxLevel" says, and the message naming what the level brought.
#include "tests/server/player/FightFixture.h"

#include "core/LocalizationText.h"

#include <gtest/gtest.h>

#include <string>

using namespace player_testing;

namespace
{
class PlayerLevelsTest : public FightFixture
{
protected:
    PlayerLevelsTest()
    {
        settings.attributePointsPerLevel = 5;
        settings.baseSkillPointsPerLevel = 2;
        settings.levelsBetweenSkillPointRaises = 5;
        settings.skillPointRaise = 1;
    }
};

TEST_F(PlayerLevelsTest, SkillPointsFollowTheRaiseRule)
{
    struct Case
    {
        int32_t between;
        int32_t from;
        int32_t points;
    };
    const Case cases[] = {
        {5, 9, 4},  // level 10: 10 / 5 x 1 + 2
        {5, 8, 3},  // level 9: 9 / 5 x 1 + 2
        {5, 3, 2},  // level 4: below the first raise
        {0, 20, 2}, // no raises: the base alone
    };
    for (const Case& c : cases)
    {
        settings.levelsBetweenSkillPointRaises = c.between;
        FightingPlayer* p = fighter();
        p->setStat(CharacterStat::Level, c.from);
        EXPECT_TRUE(p->levelUp(false)) << c.from;
        EXPECT_EQ(p->getStat(CharacterStat::Level), c.from + 1);
        EXPECT_EQ(p->getStat(CharacterStat::SkillPointsLeft), c.points) << c.between << " " << c.from;
        EXPECT_EQ(p->getStat(CharacterStat::AttributePointsLeft), 5);
    }
}

TEST_F(PlayerLevelsTest, LevelOneHundredIsTheEnd)
{
    settings.maxLevel = 200;
    FightingPlayer* p = fighter();
    p->setStat(CharacterStat::Level, 100);
    EXPECT_FALSE(p->levelUp(false));
    EXPECT_EQ(p->getStat(CharacterStat::Level), 100);
    EXPECT_EQ(p->getStat(CharacterStat::SkillPointsLeft), 0);
    EXPECT_EQ(countLines(p, "msg 2"), 0);
}

TEST_F(PlayerLevelsTest, AClassWithoutRewardsSaysThePlainLevel)
{
    FightingPlayer* p = fighter();
    p->setStat(CharacterStat::Level, 9);
    p->levelUp(false);
    EXPECT_EQ(countLines(p, "msg 2 \"" + makeLocKey("NowLevelX", "%d %d %d", 10, 5, 4) + "\""), 1);
}
}
