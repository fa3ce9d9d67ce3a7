// One game step of a quest: the deadline (failure with its reason, or completion), the late text,
// a town attack's wave countdown announced once per whole minute, a debt paid off, and hidden
// quests.
#include "core/LocalizationText.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
const char* const entries =
    "QuestHunt\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMaxTime 60\n\tLateText \"TooLate\"\n"
    "\tCount 5\n}\n"
    "QuestMeteor\n{\n\tType Quest\n\tQuestType IncomingObject\n\tMaxTime 60\n\tCount 5\n}\n"
    "QuestHold\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMaxTime 60\n\tCompleteOnTimeOut 1\n\tCount 5\n}\n"
    "QuestTimeless\n{\n\tType Quest\n\tQuestType KillMonsters\n\tCount 5\n}\n"
    "QuestSiege\n{\n\tType Quest\n\tQuestType TownAttack\n\tNumWaves 2\n\tCount 5\n}\n"
    "QuestDebt\n{\n\tType Quest\n\tQuestType Debt\n\tCount 5\n}\n";

class QuestUpdateTest : public QuestFixture
{
protected:
    QuestUpdateTest() { setUpGame(entries, 1); }

    // A registered master the player holds (so that failing it does not delete it).
    Quest* held(const char* entryName, Entity* primary = nullptr)
    {
        Quest* quest = addQuest(entryName, primary);
        quest->requiredCount = 5;
        EXPECT_NE(players[0]->acceptQuest(quest->questId), nullptr) << entryName;
        return quest;
    }
};

TEST_F(QuestUpdateTest, ADeadlineThatPassedFailsOrCompletesTheQuest)
{
    struct Case
    {
        const char* entryName;
        bool failed;
        bool completed;
        int32_t reason;
    };
    const Case cases[] = {{"QuestHunt", true, false, 3},
                          {"QuestMeteor", true, false, 9},
                          {"QuestHold", false, true, 0},
                          {"QuestTimeless", false, false, 0}};
    for (const Case& c : cases)
    {
        game->clock = TimeSpan(0, 0, 1, 0.0f);
        Quest* quest = held(c.entryName);
        quest->deadline = TimeSpan(0, 0, 1, 0.0f);
        quest->update(0.05f);
        EXPECT_FALSE(quest->failed || quest->completed) << c.entryName << ": the deadline is not yet earlier";
        game->clock = TimeSpan(0, 0, 1, 0.05f);
        quest->update(0.05f);
        EXPECT_EQ(quest->failed, c.failed) << c.entryName;
        EXPECT_EQ(quest->completed, c.completed) << c.entryName;
        EXPECT_EQ(quest->failReason, c.reason) << c.entryName;
        const Quest& copy = slotOf(players[0], quest->questId);
        EXPECT_EQ(copy.failed, c.failed) << c.entryName << ": the holder's copy follows";
        EXPECT_EQ(copy.failReason, c.reason) << c.entryName;
    }
    EXPECT_EQ(countLines(players[0], "TooLate"), 1);
}

// 2.5 minutes left: steps of 20 s go 150 -> 130 (still 3 whole minutes) -> 110 (2): one text.
TEST_F(QuestUpdateTest, AWaveCountdownIsAnnouncedWhenItsWholeMinutesChange)
{
    Quest* quest = held("QuestSiege");
    quest->secondaryEntity.assign(spawn<Actor>(1, 20.0f, 20.0f));
    quest->wavesLeft = 1;
    quest->waveTimer = 150.0f;
    quest->update(20.0f);
    EXPECT_EQ(countLines(players[0], "QuestInvasionWaveTime"), 0);
    quest->update(20.0f);
    quest->update(1.0f);
    EXPECT_EQ(countLines(players[0], "QuestInvasionWaveTime"), 1);
    EXPECT_EQ(countLines(players[0], makeLocKey("QuestInvasionWaveTime", "%d %s", 2, "s")), 1) << "2 minutes";
    EXPECT_FLOAT_EQ(quest->waveTimer, 109.0f);
    EXPECT_FALSE(quest->waveFlag) << "something is left to fight";
}

TEST_F(QuestUpdateTest, ADebtEndsOnceTheDebtorsMoneyIsNoLongerNegative)
{
    auto* debtor = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* quest = held("QuestDebt", debtor);
    debtor->setStat(CharacterStat::Money, -5);
    quest->update(0.05f);
    EXPECT_FALSE(quest->failed);
    debtor->setStat(CharacterStat::Money, 0);
    quest->update(0.05f);
    EXPECT_TRUE(quest->failed);
    EXPECT_TRUE(quest->obsolete);
}

TEST_F(QuestUpdateTest, HiddenQuestsShowOnlyOnceCompleted)
{
    Quest* failed = held("QuestTimeless");
    failed->isHidden = true;
    failed->failed = true;
    failed->update(0.05f);
    EXPECT_TRUE(failed->isHidden);

    Quest* done = held("QuestTimeless");
    done->isHidden = true;
    done->completed = true;
    done->update(0.05f);
    EXPECT_FALSE(done->isHidden);
}
}
