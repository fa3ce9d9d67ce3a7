// One game step of a quest: the deadline (failure with its reason, or completion), the late text,
// a town attack's wave countdown announced once per whole minute, a debt paid off, and hidden
// quests.
#include "core/LocalizationText.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// QuestHunt alone has a LateText, so its line can be counted across all deadline cases.
// QuestTimeless has no MaxTime, and QuestLurker is QuestHunter without FollowPlayer; each serves
// as the counterexample to its neighbour.
const char* const questUpdateEntries =
    "QuestHunt\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMaxTime 60\n\tLateText \"TooLate\"\n"
    "\tCount 5\n}\n"
    "QuestMeteor\n{\n\tType Quest\n\tQuestType IncomingObject\n\tMaxTime 60\n\tCount 5\n}\n"
    "QuestHold\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMaxTime 60\n\tCompleteOnTimeOut 1\n\tCount 5\n}\n"
    "QuestTimeless\n{\n\tType Quest\n\tQuestType KillMonsters\n\tCount 5\n}\n"
    "QuestSiege\n{\n\tType Quest\n\tQuestType TownAttack\n\tNumWaves 2\n\tCount 5\n}\n"
    "QuestDebt\n{\n\tType Quest\n\tQuestType Debt\n\tCount 5\n}\n"
    "QuestHunter\n{\n\tType Quest\n\tQuestType MonsterHunter\n\tFollowPlayer 1\n\tCount 5\n}\n"
    "QuestLurker\n{\n\tType Quest\n\tQuestType MonsterHunter\n\tCount 5\n}\n";

// One level link per level, as the test lays it; jumps count the level numbers between.
class LinkedWorld : public QuestWorld
{
public:
    // The plain difference of the level numbers: from level 3 to the players' level 1 it is 2,
    // from level 2 it is 1.
    int32_t jumpDistance(int32_t from, int32_t to) const override { return from > to ? from - to : to - from; }
    int32_t getLevelLinkCount(int32_t level) const override { return level == linkLevel ? 1 : 0; }
    bool getLevelLink(int32_t level, int32_t index, LevelLinkView& out) const override
    {
        // A refused request leaves out untouched, so callers must go by the return value.
        if (level != linkLevel || index != 0)
            return false;
        out = link;
        return true;
    }
    // With -1 no real level has a link until a test sets one.
    int32_t linkLevel = -1;
    LevelLinkView link;
};

class QuestUpdateTest : public QuestFixture
{
protected:
    QuestUpdateTest() { setUpGame(questUpdateEntries, 1); }

    // A registered master the player holds (so that failing it does not delete it).
    Quest* held(const char* entryName, Entity* primary = nullptr)
    {
        Quest* quest = addQuest(entryName, primary);
        // Set by hand so that update() does not find the quest complete and end it before the
        // behaviour under test shows.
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
    // The reasons differ by quest type: the same missed deadline gives 3 for KillMonsters and 9
    // for IncomingObject. A quest completed by its deadline, or without a time limit, keeps reason
    // 0.
    const Case cases[] = {{"QuestHunt", true, false, 3},
                          {"QuestMeteor", true, false, 9},
                          {"QuestHold", false, true, 0},
                          {"QuestTimeless", false, false, 0}};
    for (const Case& c : cases)
    {
        // The previous case left the clock past the deadline, so it is set back to equal it.
        // Equality must not end the quest; only the extra 0.05 below does.
        game->clock = TimeSpan(0, 0, 1, 0.0f);
        Quest* quest = held(c.entryName);
        // The deadline is set for QuestTimeless as well, which shows that without a MaxTime it is
        // ignored.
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
    // A living actor as secondary entity stands for the enemies still in the field, which is why
    // waveFlag stays false at the end.
    quest->secondaryEntity.assign(spawn<Actor>(1, 20.0f, 20.0f));
    quest->wavesLeft = 1;
    quest->waveTimer = 150.0f;
    quest->update(20.0f);
    EXPECT_EQ(countLines(players[0], "QuestInvasionWaveTime"), 0);
    quest->update(20.0f);
    // 110 -> 109 is still 2 whole minutes when rounded up, so this step must not repeat the text.
    quest->update(1.0f);
    EXPECT_EQ(countLines(players[0], "QuestInvasionWaveTime"), 1);
    EXPECT_EQ(countLines(players[0], makeLocKey("QuestInvasionWaveTime", "%d %s", 2, "s")), 1) << "2 minutes";
    // 150 - 20 - 20 - 1 = 109: the timer loses the full step each time, whether or not a text is
    // sent.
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
    // Zero already counts as paid; the debtor need not own anything. The quest then ends as failed
    // and obsolete together.
    debtor->setStat(CharacterStat::Money, 0);
    quest->update(0.05f);
    EXPECT_TRUE(quest->failed);
    EXPECT_TRUE(quest->obsolete);
}

TEST_F(QuestUpdateTest, HiddenQuestsShowOnlyOnceCompleted)
{
    // QuestTimeless keeps deadlines out of this test, so the flags set by hand are what update()
    // reacts to.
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

// The players stand in level 1. A hunter takes a link nearer than 100 when its far end lies fewer
// jumps from them than its own level does, and only from a level without players.
TEST_F(QuestUpdateTest, AHunterFollowsThePlayersThroughANearLink)
{
    struct Case
    {
        const char* what;
        const char* entryName;
        int32_t level;
        float linkX;
        int32_t target;
        bool warps;
    };
    // The hunter stands at x = 20, y = 20, so a link at x = 30 is 10 away and one at x = 120 is
    // exactly 100, which is no longer near enough. Going 3 -> 2 cuts the jumps to the players from
    // 2 to 1, while 2 -> 3 raises them from 1 to 2.
    const Case cases[] = {{"a near link toward them", "QuestHunter", 3, 30.0f, 2, true},
                          {"a link 100 away", "QuestHunter", 3, 120.0f, 2, false},
                          {"a link leading away", "QuestHunter", 2, 30.0f, 3, false},
                          {"a level with a player", "QuestHunter", 1, 30.0f, 0, false},
                          {"without FollowPlayer", "QuestLurker", 3, 30.0f, 2, false}};
    LinkedWorld world;
    // The quest asks g_worldServices for links and jumps, so the linked world must be in place
    // before the first update.
    g_worldServices = &world;
    for (const Case& c : cases)
    {
        world.linkLevel = c.level;
        world.link.position.zone = c.level;
        world.link.position.x = c.linkX;
        world.link.position.y = 20.0f;
        world.link.target = c.target;
        world.link.farEnd.zone = c.target;
        world.link.farEnd.x = 40.0f;
        world.link.farEnd.y = 44.0f;
        auto* hunter = spawn<Actor>(c.level, 20.0f, 20.0f);
        // Unlike held(), this gives the quest to no player: the hunter follows even so.
        Quest* quest = addQuest(c.entryName, nullptr);
        quest->requiredCount = 5; // not yet complete
        // The secondary entity is the one that travels; the primary is left null here.
        quest->secondaryEntity.assign(hunter);
        quest->update(0.05f);
        EXPECT_EQ(hunter->position.zone, c.warps ? c.target : c.level) << c.what;
        if (c.warps)
        {
            EXPECT_FLOAT_EQ(hunter->position.x, 40.0f) << c.what;
            EXPECT_FLOAT_EQ(hunter->position.y, 44.0f) << c.what;
        }
    }
    // world is a local, so the global pointer has to go back to the fixture's world before it is
    // destroyed.
    g_worldServices = &questWorld;
}
