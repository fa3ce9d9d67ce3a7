// The town-attack position: 0.95 of half a level width from the centre of the quest's level, in
// a direction drawn on stream 0; the town's edge instead when the town is the first level.
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace
{
class QuestTownAttacksTest : public QuestFixture
{
protected:
    QuestTownAttacksTest()
    {
        setUpGame("QuestAssassin\n{\n\tType Quest\n\tQuestType Assassin\n\tHasWorldLevel 1\n}\n", 1);
        settings.levelWidth = 64.0f;
        settings.levelHeight = 64.0f;
        questWorld.targetLevel = 3;
    }
};

TEST_F(QuestTownAttacksTest, TheAttackComesFromNearTheRimOfTheQuestsLevel)
{
    settings.townIsFirstLevel = false;
    Quest* quest = addQuest("QuestAssassin");
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        random.setState(0, seed * 977u);
        const WorldPosition at = quest->getTownAttackPosition();
        EXPECT_EQ(at.zone, 3);
        EXPECT_NEAR(std::hypot(at.x - 32.0f, at.y - 32.0f), 0.95f * 32.0f, 1e-3f) << seed;
        EXPECT_NE(random.getState(0), seed * 977u) << "the direction is drawn on stream 0";
    }
}

TEST_F(QuestTownAttacksTest, AFirstLevelTownIsAttackedFromItsEdge)
{
    settings.townIsFirstLevel = true;
    Quest* quest = addQuest("QuestAssassin");
    random.setState(0, 4242u);
    const WorldPosition edge = game->getRandomBorderPosition();
    random.setState(0, 4242u);
    const WorldPosition at = quest->getTownAttackPosition();
    EXPECT_EQ(at.zone, edge.zone);
    EXPECT_EQ(at.x, edge.x);
    EXPECT_EQ(at.y, edge.y);
}
}
