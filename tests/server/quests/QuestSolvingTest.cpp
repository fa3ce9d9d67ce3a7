// What a solve does beyond the rewards: a Recruit quest's own text to the solver alone, a
// covenant's solve of a Recruit quest, and a quest's share of the Game's supply multipliers.
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace
{
const char* const entries =
    "QuestRecruit\n{\n\tType Quest\n\tQuestType Recruit\n}\n"
    "QuestPlain\n{\n\tType Quest\n\tQuestType KillMonsters\n}\n"
    "QuestFood\n{\n\tType Quest\n\tQuestType PoisonedSupply\n\tTextList \"The food is bad\"\n\tMaxMult 1.5\n}\n"
    "QuestOre\n{\n\tType Quest\n\tQuestType PoisonedSupply\n\tTextList \"The ore is bad\"\n}\n";

class QuestSolvingTest : public QuestFixture
{
protected:
    QuestSolvingTest() { setUpGame(entries, 2); }
};

TEST_F(QuestSolvingTest, ARecruitSolveTellsOnlyTheSolver)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* quest = addQuest("QuestRecruit", npc);
    quest->onSolved(players[0]);
    EXPECT_EQ(countLines(players[0], "msg 3 \"$$QuestSolvedRecruit"), 1);
    EXPECT_EQ(countLines(players[1], "QuestSolvedRecruit"), 0);
    EXPECT_EQ(countLines(players[0], "QuestSolved"), 1) << "no QuestSolved beside it";
    EXPECT_TRUE(quest->wasSolved);

    // Another kind of quest is announced to everybody.
    addQuest("QuestPlain")->onSolved(players[0]);
    EXPECT_EQ(countLines(players[1], "msg 3 \"$$QuestSolved"), 1);
}

TEST_F(QuestSolvingTest, ACovenantThatSolvesARecruitQuestTakesTheRecruit)
{
    auto* rival = new Covenant();
    game->addCovenant(rival);
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* recruit = addQuest("QuestRecruit", npc);
    recruit->onSolvedByCovenant(rival);
    EXPECT_EQ(recruit->primaryEntity.get(), nullptr);
    EXPECT_TRUE(recruit->wasSolved);

    Quest* plain = addQuest("QuestPlain", npc);
    plain->onSolvedByCovenant(rival);
    EXPECT_EQ(plain->primaryEntity.get(), npc);
    EXPECT_TRUE(plain->wasSolved);
}

// The share replaces the old one in the food multiplier (lower-case "food" counts), capped at
// MaxMult; without MaxMult there is no cap, and an old share of 0 is not divided out.
TEST_F(QuestSolvingTest, ASupplyShareReplacesItsOldShare)
{
    game->priceFactors = {1.0f, 1.0f, 1.0f};
    Quest* food = addQuest("QuestFood");
    food->textIndex = 0;
    food->setSupplyMult(1.0f, 1.2f);
    EXPECT_FLOAT_EQ(game->priceFactors[0], 1.2f);
    food->setSupplyMult(food->effectMult, 3.0f);
    EXPECT_FLOAT_EQ(food->effectMult, 1.5f);
    EXPECT_FLOAT_EQ(game->priceFactors[0], 1.5f);
    EXPECT_FLOAT_EQ(game->priceFactors[2], 1.0f);

    Quest* ore = addQuest("QuestOre");
    ore->textIndex = 0;
    ore->setSupplyMult(1.0f, 4.0f);
    EXPECT_FLOAT_EQ(game->priceFactors[2], 4.0f) << "no MaxMult: no cap";
    ore->setSupplyMult(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(game->priceFactors[2], 8.0f) << "nothing divided by a share of 0";
    EXPECT_TRUE(std::isfinite(game->priceFactors[2]));
}
}
