// The player's quest slots: which slots count as empty, the accept order with its one message,
// handing quests in (by id, through the NPC, Recruit quests), every player's count of solved
// quests, gold split among the players, the texts a solve and an accept send, escort and the
// drop of a quest's item.
#include "server/creatures/Actor.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
const char* const playerQuestsEntries =
    "QuestPlain\n{\n\tType Quest\n\tQuestType KillMonsters\n\tDuplicatesAllowed 1\n\tTitleText \"Rats\"\n"
    "\tSolveText \"Hooray\"\n}\n"
    "QuestInPerson\n{\n\tType Quest\n\tQuestType KillMonsters\n\tCanOnlyAcceptInPerson 1\n}\n"
    "QuestRecruit\n{\n\tType Quest\n\tQuestType Recruit\n}\n"
    "QuestEscort\n{\n\tType Quest\n\tQuestType Escort\n\tDuplicatesAllowed 1\n}\n"
    "QuestItem\n{\n\tType Quest\n\tQuestType MonsterQuestItem\n\tDefaultItem Tooth\n\tDefaultItemChance 0.25\n}\n"
    "Tooth\n{\n\tType Item\n}\n";

class PlayerQuestsTest : public QuestFixture
{
protected:
    PlayerQuestsTest()
    {
        setUpGame(playerQuestsEntries, 3);
        settings.maxMoney = 1000000;
    }

    // Fills the player's slots with accepted copies of new plain quests, leaving the given number free.
    void fillSlots(Player* player, int32_t leaveFree)
    {
        while (player->countHeldQuests() < Player::QuestSlotCount - leaveFree)
            ASSERT_NE(player->acceptQuest(addQuest("QuestPlain")->questId), nullptr);
    }
};

TEST_F(PlayerQuestsTest, EmptySlotsAreThoseWithoutLevelOrDefinition)
{
    Player& p = *players[0];
    fillSlots(&p, 0);
    EXPECT_EQ(p.firstFreeQuestSlot(), -1);
    EXPECT_FALSE(p.hasFreeQuestSlot());
    p.questSlots[7]->clear();
    p.questSlots[3]->level = -1;
    EXPECT_EQ(p.firstFreeQuestSlot(), 3);
    EXPECT_EQ(p.countHeldQuests(), 8);
    // A level without a definition is as empty as no level.
    p.questSlots[3]->level = 4;
    p.questSlots[1]->definition = nullptr;
    EXPECT_EQ(p.firstFreeQuestSlot(), 1);
    EXPECT_EQ(p.findQuestSlot(p.questSlots[1]->questId), -1);
}

TEST_F(PlayerQuestsTest, AcceptRunsItsStepsInOrder)
{
    Player& p = *players[0];
    Quest* quest = addQuest("QuestPlain");
    Quest* record = p.acceptQuest(quest->questId);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, p.questSlots[0].get());
    EXPECT_EQ(countLines(&p, "msg 3 \"$$QuestAccepted"), 1);

    // Held already: nothing, not even a message.
    const size_t lines = linesOf(&p).size();
    EXPECT_EQ(p.acceptQuest(quest->questId), nullptr);
    EXPECT_EQ(linesOf(&p).size(), lines);
    EXPECT_EQ(p.countHeldQuests(), 1);
    for (int32_t id : {-1, 999})
        EXPECT_EQ(p.acceptQuest(id), nullptr) << id;

    // With every slot held, a quest that fails its rules says only why; one that passes says the
    // slots are full.
    fillSlots(&p, 0);
    Quest* inPerson = addQuest("QuestInPerson", spawn<Actor>(1, 30.0f, 30.0f));
    EXPECT_EQ(p.acceptQuest(inPerson->questId), nullptr);
    EXPECT_EQ(countLines(&p, "$$CanOnlyAcceptInPerson$$"), 1);
    EXPECT_EQ(countLines(&p, "$$FullQuestSlots$$"), 0);
    EXPECT_EQ(p.acceptQuest(addQuest("QuestPlain")->questId), nullptr);
    EXPECT_EQ(countLines(&p, "msg 4 \"$$FullQuestSlots$$\" 1 0 -1 -1"), 1);
}

// Three players, one solves: every player counts it, the gold is split rounding up, and the solve
// is announced to everybody.
TEST_F(PlayerQuestsTest, ASolveCountsForEveryPlayerAndSplitsTheGold)
{
    settings.shouldSplitGold = true;
    Quest* quest = addQuest("QuestPlain");
    quest->moneyReward = 100;
    ASSERT_NE(players[0]->acceptQuest(quest->questId), nullptr);
    const int32_t id = quest->questId;
    game->completeQuest(id);
    players[0]->turnInQuest(id);
    EXPECT_EQ(game->getQuest(id), nullptr);
    for (Player* player : players)
    {
        EXPECT_EQ(player->getFunStat(CharacterFunStat::QuestsSolved), 1);
        EXPECT_EQ(player->getStat(CharacterStat::Money), 34);
        EXPECT_EQ(countLines(player, "msg 3 \"$$QuestSolved"), 1);
        EXPECT_EQ(countLines(player, "msg 2 \"$$Hooray$$\""), 1);
    }
    EXPECT_EQ(players[0]->findQuestSlot(id), -1);

    // Without splitting each gets the whole amount.
    settings.shouldSplitGold = false;
    Quest* next = addQuest("QuestPlain");
    next->moneyReward = 100;
    ASSERT_NE(players[1]->acceptQuest(next->questId), nullptr);
    game->completeQuest(next->questId);
    players[1]->turnInQuest(next->questId);
    EXPECT_EQ(players[2]->getStat(CharacterStat::Money), 134);
    EXPECT_EQ(players[2]->getFunStat(CharacterFunStat::QuestsSolved), 2);
}

TEST_F(PlayerQuestsTest, OnlyChatMessagesKeepTheAnnouncementsButNotTheSolveText)
{
    settings.sendOnlyChatMessages = true;
    Quest* quest = addQuest("QuestPlain");
    ASSERT_NE(players[0]->acceptQuest(quest->questId), nullptr);
    game->completeQuest(quest->questId);
    players[0]->turnInQuest(quest->questId);
    EXPECT_EQ(countLines(players[0], "QuestAccepted"), 0);
    EXPECT_EQ(countLines(players[0], "QuestSolved"), 0);
    EXPECT_EQ(countLines(players[0], "msg 2 \"$$Hooray$$\""), 1);
}

// Mended: a client names a quest by id only for one it holds, or one the NPC it deals with takes;
// any other completed quest stays where it is and pays nothing.
TEST_F(PlayerQuestsTest, AnExplicitIdSolvesOnlyAHeldQuest)
{
    Quest* quest = addQuest("QuestPlain");
    quest->moneyReward = 100;
    ASSERT_NE(players[0]->acceptQuest(quest->questId), nullptr);
    game->completeQuest(quest->questId);
    players[1]->turnInQuest(quest->questId);
    EXPECT_NE(game->getQuest(quest->questId), nullptr);
    EXPECT_EQ(players[1]->getStat(CharacterStat::Money), 0);

    // An open quest is never solved, held or not.
    Quest* open = addQuest("QuestPlain");
    ASSERT_NE(players[1]->acceptQuest(open->questId), nullptr);
    players[1]->turnInQuest(open->questId);
    EXPECT_NE(game->getQuest(open->questId), nullptr);
    EXPECT_EQ(players[1]->getFunStat(CharacterFunStat::QuestsSolved), 0);

    // Nothing once the game has ended.
    game->gameOver = true;
    players[0]->turnInQuest(quest->questId);
    EXPECT_NE(game->getQuest(quest->questId), nullptr);
}

TEST_F(PlayerQuestsTest, ARecruitQuestNamedByIdHasNoRecruitAtHand)
{
    settings.maxRecruits = 5;
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* quest = addQuest("QuestRecruit", npc);
    ASSERT_NE(players[0]->acceptQuest(quest->questId), nullptr);
    game->completeQuest(quest->questId);
    players[0]->turnInQuest(quest->questId);
    EXPECT_EQ(countLines(players[0], "msg 4 \"$$AlreadyHaveMaxCovenantRecruits$$\""), 1);
    EXPECT_NE(game->getQuest(quest->questId), nullptr) << "still completed, to hand in later";

    // A player without a covenant hears nothing.
    players[1]->covenantIndex = -1;
    ASSERT_NE(players[1]->acceptQuest(quest->questId), nullptr);
    players[1]->turnInQuest(quest->questId);
    EXPECT_EQ(countLines(players[1], "AlreadyHaveMaxCovenantRecruits"), 0);
}

TEST_F(PlayerQuestsTest, EscortNeedsAFreeSlotUnlessTheEscortIsHeld)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* escort = addQuest("QuestEscort", npc);
    Player& p = *players[0];
    p.escort(npc);
    EXPECT_NE(p.findQuestSlot(escort->questId), -1) << "taken with the escort";
    fillSlots(&p, 0);
    p.escort(npc);
    EXPECT_EQ(countLines(&p, "$$NoFreeQuestSlots$$"), 0) << "the held escort starts again";

    auto* stranger = spawn<Actor>(1, 40.0f, 20.0f);
    addQuest("QuestEscort", stranger);
    p.escort(stranger);
    EXPECT_EQ(countLines(&p, "msg 4 \"$$NoFreeQuestSlots$$\""), 1);
}

TEST_F(PlayerQuestsTest, AQuestItemDropsOnlyWhileTheCountIsOpen)
{
    Quest* quest = addQuest("QuestItem");
    quest->requiredCount = 2;
    ASSERT_NE(players[0]->acceptQuest(quest->questId), nullptr);
    Quest& copy = slotOf(players[0], quest->questId);
    copy.requiredCount = 2;
    copy.monsterType = settings.findMonsterType("Rat");
    const MonsterType* wanted = copy.monsterType;
    DatabaseEntry* item = nullptr;
    float chance = 0.0f;
    players[0]->questItemFor(wanted, item, chance);
    EXPECT_TRUE(players[0]->needsQuestItemFrom(wanted));
    EXPECT_EQ(item, entry("Tooth"));
    EXPECT_FLOAT_EQ(chance, 0.25f);

    copy.progress = 2;
    EXPECT_FALSE(players[0]->needsQuestItemFrom(wanted));
    players[0]->questItemFor(wanted, item, chance);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(chance, 0.0f);
}
}
