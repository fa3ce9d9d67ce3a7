// A quest's world helpers: a treasure map's chest solves the quest the moment it is used (or
// only completes it when the reward waits for the return), a discarded Trigger quest takes its
// objects away, a quest monster without a type fails the set-up, and the victims still alive.
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
const char* const questWorldHelpersEntries =
    "QuestMap\n{\n\tType Quest\n\tQuestType TreasureMap\n}\n"
    "QuestMapReturn\n{\n\tType Quest\n\tQuestType TreasureMap\n\tReturnForReward 1\n}\n"
    "QuestTotems\n{\n\tType Quest\n\tQuestType Trigger\n\tTriggerObject Totem\n}\n"
    "QuestBoss\n{\n\tType Quest\n\tQuestType Boss\n}\n"
    "Totem\n{\n\tType Object\n}\n";

class QuestWorldHelpersTest : public QuestFixture
{
protected:
    QuestWorldHelpersTest() { setUpGame(questWorldHelpersEntries, 1); }
};

TEST_F(QuestWorldHelpersTest, UsingTheMapsChestSolvesTheQuestAtOnce)
{
    Player* player = players[0];
    Entity* chest = spawn<Entity>(1, 20.0f, 20.0f);
    Entity* other = spawn<Entity>(1, 30.0f, 20.0f);
    Quest* quest = addQuest("QuestMap");
    quest->questObject.assign(chest);
    const int32_t id = quest->questId;
    ASSERT_TRUE(player->giveQuest(id));
    game->onTriggerUsed(player, other);
    EXPECT_FALSE(quest->completed) << "another object";
    game->onTriggerUsed(player, chest);
    EXPECT_EQ(game->getQuest(id), nullptr) << "solved and gone";
    EXPECT_EQ(player->findQuestSlot(id), -1);

    Quest* waiting = addQuest("QuestMapReturn");
    waiting->questObject.assign(chest);
    ASSERT_TRUE(player->giveQuest(waiting->questId));
    game->onTriggerUsed(player, chest);
    EXPECT_TRUE(waiting->completed) << "the reward waits for the return";
    EXPECT_GE(player->findQuestSlot(waiting->questId), 0);
}

TEST_F(QuestWorldHelpersTest, ADiscardedTriggerQuestTakesItsObjectsAway)
{
    Entity* totem = spawn<Entity>(1, 20.0f, 20.0f);
    Entity* focus = spawn<Entity>(1, 30.0f, 20.0f);
    Quest* quest = addQuest("QuestTotems");
    quest->addQuestEntity(totem);
    quest->focusObject.assign(focus);
    SafePointer totemLeft(totem);
    SafePointer focusLeft(focus);
    quest->cleanUp();
    EXPECT_EQ(quest->focusObject.get(), nullptr);
    game->updateDelayedEvents(0.05f);
    EXPECT_EQ(totemLeft.get(), nullptr);
    EXPECT_EQ(focusLeft.get(), nullptr);
}

TEST_F(QuestWorldHelpersTest, AQuestMonsterWithoutATypeFailsTheSetUp)
{
    Quest* quest = addQuest("QuestBoss");
    quest->monsterType = nullptr;
    quest->spawnQuestMonster();
    EXPECT_TRUE(quest->aborted);
    EXPECT_EQ(quest->getSecondaryEntity(), nullptr);
}

// A victim lives while it has health, or when it has no health to lose; a missing one does not.
TEST_F(QuestWorldHelpersTest, LivingVictimsAreCounted)
{
    Quest* quest = addQuest("QuestBoss");
    Actor* well = spawn<Actor>(1, 10.0f, 10.0f);
    well->maxHealth = 10;
    well->health = 3;
    Actor* dead = spawn<Actor>(1, 12.0f, 10.0f);
    dead->maxHealth = 10;
    dead->health = 0;
    Actor* statue = spawn<Actor>(1, 14.0f, 10.0f);
    quest->victims.resize(4);
    quest->victims[0].sentient.assign(well);
    quest->victims[1].sentient.assign(dead);
    quest->victims[2].sentient.assign(statue);
    EXPECT_EQ(quest->countLivingVictims(), 2);
    EXPECT_EQ(quest->getFirstVictim().sentient.get(), well);
}
}
