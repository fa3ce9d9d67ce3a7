// What a solve does beyond the rewards: a Recruit quest's own text to the solver alone, a
// covenant's solve of a Recruit quest, the computer covenants' copies of a Recruit quest, and a
// quest's share of the Game's supply multipliers.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace
{
const char* const questSolvingEntries =
    "QuestRecruit\n{\n\tType Quest\n\tQuestType Recruit\n}\n"
    "QuestVolunteer\n{\n\tType Quest\n\tQuestType Recruit\n\tMaxTime 60\n\tRemoveNpc1 1\n}\n"
    "QuestPlain\n{\n\tType Quest\n\tQuestType KillMonsters\n}\n"
    "QuestFood\n{\n\tType Quest\n\tQuestType PoisonedSupply\n\tTextList \"The food is bad\"\n\tMaxMult 1.5\n}\n"
    "QuestOre\n{\n\tType Quest\n\tQuestType PoisonedSupply\n\tTextList \"The ore is bad\"\n}\n";

class QuestSolvingTest : public QuestFixture
{
protected:
    QuestSolvingTest() { setUpGame(questSolvingEntries, 2); }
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

// A Recruit quest hands the computer covenants their copies while its content is made, before the
// Game numbers it: once it is registered, each copy leads to the quest's recruit, the candidate
// the covenant's recruit attempt takes.
TEST_F(QuestSolvingTest, AComputerCovenantsCopyOfARecruitQuestFindsTheRecruitOnceTheQuestIsRegistered)
{
    auto* rival = new ActorCovenant();
    game->addCovenant(rival);
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    addQuest("QuestPlain"); // the recruit quest is not the first in the list
    auto* recruit = new Quest();
    ASSERT_TRUE(recruit->initialize(game->clock, 1, 5, entry("QuestRecruit"), 0));
    recruit->primaryEntity.assign(npc);
    game->copyQuestToCovenants(recruit); // as the quest's own set-up does
    game->addQuest(recruit, nullptr);

    ASSERT_GE(recruit->questId, 1);
    EXPECT_EQ(rival->adventureQuest.questId, recruit->questId);
    EXPECT_EQ(rival->adventureQuest.getPrimaryEntity(), npc);
}

// A volunteer whose quest says it leaves ("RemoveNpc1") goes when its time runs out, but one that
// signed on, with a captain or with a computer covenant, stays with its crew when the quest ends.
TEST_F(QuestSolvingTest, AVolunteerNobodyTookLeavesButOneThatSignedOnStays)
{
    game->clock = TimeSpan(0, 0, 1, 0.0f);
    auto* waiting = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* late = addQuest("QuestVolunteer", waiting);
    late->requiredCount = 1; // not yet complete
    ASSERT_NE(players[0]->acceptQuest(late->questId), nullptr); // held: the failed quest stays readable
    late->deadline = TimeSpan(0, 0, 0, 30.0f);
    late->update(0.05f);
    EXPECT_TRUE(late->failed);
    EXPECT_TRUE(waiting->isBeingRemoved()) << "the volunteer nobody took leaves town";

    auto* hired = spawn<Actor>(1, 24.0f, 20.0f);
    const int32_t byCaptain = addQuest("QuestVolunteer", hired)->questId;
    own->addMember(hired);
    game->finishSolvedQuest(players[0], byCaptain);
    EXPECT_EQ(game->getQuest(byCaptain), nullptr);
    EXPECT_FALSE(hired->isBeingRemoved()) << "the captain's new crew member stays";

    auto* rival = new Covenant();
    game->addCovenant(rival);
    auto* joined = spawn<Actor>(1, 28.0f, 20.0f);
    const int32_t byCovenant = addQuest("QuestVolunteer", joined)->questId;
    joined->setCovenantIndex(rival->covenantIndex);
    rival->addMember(joined);
    game->onQuestRecruitJoined(byCovenant, joined);
    EXPECT_EQ(game->getQuest(byCovenant), nullptr) << "solved in the covenant's name and closed";
    EXPECT_FALSE(joined->isBeingRemoved()) << "the covenant's new member stays";
}
