// A Meeting the players left: each living leader is spotted alone (a UniqueMonsterSpotted quest
// about it) somewhere in its level and let go, a dead one is not, and the meeting fails as the
// enemy's objective for the players too.
#include "server/creatures/Actor.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Puts one living and one dead leader on the same spot of level 2, ties them to a started meeting
// held by a player, and breaks it off. The outcome is then read from the master, the player's own
// copy, the list of registered quests and the leaders' positions.
const char* const questMeetingsEntries =
    "QuestMeet\n{\n\tType Quest\n\tQuestType Meeting\n}\n"
    "QuestSpotted\n{\n\tType Quest\n\tQuestType UniqueMonsterSpotted\n\tHasWorldLevel 1\n}\n"
    "ArchetypeBeast\n{\n\tType MonsterArchetype\n\tFactionName Beasts\n\tInitChance 1\n\tSpawnChance 1\n"
    "\tCanBeSpawned 1\n}\n"
    "MonsterBeastA\n{\n\tType MonsterType\n\tArchetype ArchetypeBeast\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n"
    "MonsterBeastB\n{\n\tType MonsterType\n\tArchetype ArchetypeBeast\n\tRarity Unique\n\tMinLevel 1\n\tMaxLevel 20\n}\n";

class QuestMeetingsTest : public QuestFixture
{
protected:
    QuestMeetingsTest()
    {
        setUpGame(questMeetingsEntries, 1);
        settings.buildMonsterRegistries();
    }

    // Health is written straight into the actor, so a leader with 0 is dead without any death
    // having been handed to the quests.
    Actor* leader(const char* type, int32_t health)
    {
        auto* actor = spawn<Actor>(2, 50.0f, 50.0f);
        actor->monsterType = settings.findMonsterType(type);
        actor->maxHealth = 10;
        actor->health = health;
        return actor;
    }
};

TEST_F(QuestMeetingsTest, TheLivingLeaderIsSpottedAloneAndTheMeetingFails)
{
    Actor* living = leader("MonsterBeastA", 10);
    Actor* dead = leader("MonsterBeastB", 0);
    Quest* meeting = addQuest("QuestMeet", nullptr, living);
    meeting->thirdEntity.assign(dead);
    meeting->meetingStarted = true;
    // Handed over once both leaders and the started flag are set; being held also keeps the failed
    // master listed, so it can still be read below.
    ASSERT_TRUE(players[0]->giveQuest(meeting->questId));
    const int32_t id = meeting->questId;

    meeting->breakOffMeeting();

    EXPECT_TRUE(meeting->failed);
    EXPECT_EQ(meeting->failReason, Quest::EnemyObjective);
    EXPECT_TRUE(slotOf(players[0], id).failed);
    EXPECT_EQ(meeting->getSecondaryEntity(), nullptr) << "the living leader is let go";
    EXPECT_EQ(meeting->thirdEntity.getAs<Entity>(), dead) << "a dead one is kept";
    // A spotted quest for the dead leader as well would make this 2.
    EXPECT_EQ(countQuests("QuestSpotted"), 1);
    // The fixture's random positions run from 8 to 48 in steps of 8, so none can fall on 50 by
    // chance.
    EXPECT_FALSE(living->position.x == 50.0f && living->position.y == 50.0f) << "moved elsewhere in its level";
    EXPECT_EQ(living->position.zone, 2);
    EXPECT_EQ(dead->position.x, 50.0f);
}
}
