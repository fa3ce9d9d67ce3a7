// Outside events settle quests: a destroyed covenant completes the quest against it and voids the
// one protecting it; a treaty completes the quest waiting for it; food handed to the quest NPC and
// infestation objects destroyed in the town count; a town attacker's raised creature joins it.
#include "server/covenants/ActorCovenant.h"
#include "server/objects/Item.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace
{
// Passes outside events to quests by calling their handlers directly, so each test shows which
// events a quest accepts for itself. The fixture's one player holds the quests, which keeps them
// in the list and their pointers usable after they complete or fail. Each test pairs an event that
// counts with near misses that differ in one point, such as the covenant, the receiver or the
// level.
const char* const questOutsideEventsEntries =
    "QuestDestroy\n{\n\tType Quest\n\tQuestType DestroyCovenant\n}\n"
    "QuestProtect\n{\n\tType Quest\n\tQuestType ProtectCovenant\n}\n"
    "QuestStopWar\n{\n\tType Quest\n\tQuestType StopWar\n}\n"
    "QuestFeed\n{\n\tType Quest\n\tQuestType Delivery\n\tSolveConditionFood 1\n}\n"
    "QuestInfestation\n{\n\tType Quest\n\tQuestType Infestation\n\tCount 3\n}\n"
    "QuestAttack\n{\n\tType Quest\n\tQuestType TownAttack\n}\n";

class QuestOutsideEventsTest : public QuestFixture
{
protected:
    QuestOutsideEventsTest() { setUpGame(questOutsideEventsEntries, 1); }

    // Uses EXPECT_TRUE because the fatal ASSERT macros only work in functions that return void.
    Quest* held(const char* name, Entity* primary = nullptr)
    {
        Quest* quest = addQuest(name, primary);
        EXPECT_TRUE(players[0]->giveQuest(quest->questId)) << name;
        return quest;
    }
};

TEST_F(QuestOutsideEventsTest, ADestroyedCovenantCompletesOrVoidsTheQuestsAboutIt)
{
    auto* target = new ActorCovenant();
    game->addCovenant(target);
    auto* other = new ActorCovenant();
    game->addCovenant(other);
    Quest* destroy = held("QuestDestroy");
    Quest* protect = held("QuestProtect");
    Quest* elsewhere = held("QuestProtect");
    destroy->secondCovenantIndex = target->covenantIndex;
    protect->secondCovenantIndex = target->covenantIndex;
    elsewhere->secondCovenantIndex = other->covenantIndex;
    // All three get the same event and must sort it out by secondCovenantIndex. The third has the
    // type of the second but names another covenant, so it stays open.
    for (Quest* quest : {destroy, protect, elsewhere})
        quest->onCovenantDestroyed(target);
    EXPECT_TRUE(destroy->completed);
    EXPECT_FALSE(destroy->failed);
    EXPECT_TRUE(protect->failed);
    EXPECT_EQ(protect->failReason, Quest::NpcDied);
    EXPECT_FALSE(elsewhere->failed || elsewhere->completed);
}

TEST_F(QuestOutsideEventsTest, StopWarCompletesOnPeaceNotOnCeasefire)
{
    struct Case
    {
        int32_t treaty;
        bool completes;
    };
    for (const Case c : {Case{CovenantTreaty::Ceasefire, false}, Case{CovenantTreaty::War, false},
                         Case{CovenantTreaty::Raid, false}, Case{CovenantTreaty::Peace, true},
                         Case{CovenantTreaty::NonAggressionPact, true}})
    {
        // A completed quest stays completed, so each case needs a fresh one.
        Quest* quest = held("QuestStopWar");
        quest->covenantIndex = 2;
        quest->secondCovenantIndex = 5;
        // The treaty names the pair as 5 and 2 while the quest holds 2 and 5: the order of the two
        // covenants must not matter. These are plain numbers, and no covenants are created for
        // them.
        quest->onCovenantRelation(5, 2, c.treaty);
        EXPECT_EQ(quest->completed, c.completes) << c.treaty;
        // Another pair does not count.
        Quest* other = held("QuestStopWar");
        other->covenantIndex = 2;
        other->secondCovenantIndex = 6;
        other->onCovenantRelation(5, 2, c.treaty);
        EXPECT_FALSE(other->completed) << c.treaty;
    }
}

TEST_F(QuestOutsideEventsTest, FoodForTheQuestNpcAndInfestationsInTheTownCount)
{
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* feed = held("QuestFeed", npc);
    auto food = std::make_unique<Item>();
    food->itemType = ItemType::Food;
    auto tool = std::make_unique<Item>();
    tool->itemType = ItemType::Other;
    // First the wrong item for the right NPC, then food for the wrong receiver, and only then both
    // right. The completing call has to come last, as the flag would hide the refusals.
    feed->onFoodGiven(tool.get(), npc, true);
    EXPECT_FALSE(feed->completed);
    feed->onFoodGiven(food.get(), players[0], true);
    EXPECT_FALSE(feed->completed);
    feed->onFoodGiven(food.get(), npc, true);
    EXPECT_TRUE(feed->completed);

    Quest* infestation = held("QuestInfestation");
    infestation->requiredCount = 3;
    // Both stand at the same coordinates and differ only in level: level 0 is the town.
    auto* inTown = spawn<Entity>(0, 20.0f, 20.0f);
    auto* outside = spawn<Entity>(1, 20.0f, 20.0f);
    infestation->onInfestationHit(outside, true);
    EXPECT_EQ(infestation->progress, 0);
    infestation->onInfestationHit(inTown, true);
    // One of the three required, so the quest counts the hit without completing.
    EXPECT_EQ(infestation->progress, 1);
}

TEST_F(QuestOutsideEventsTest, ACreatureRaisedByATownAttackerJoinsTheAttack)
{
    Quest* attack = held("QuestAttack");
    auto* attacker = spawn<Actor>(1, 20.0f, 20.0f);
    auto* stranger = spawn<Actor>(1, 30.0f, 20.0f);
    // Being in the quest's entity list is what makes this actor an attacker; the stranger is
    // identical but not listed.
    attack->addQuestEntity(attacker);
    auto* raised = spawn<Actor>(1, 21.0f, 20.0f);
    auto* raisedByStranger = spawn<Actor>(1, 31.0f, 20.0f);
    attack->onMonsterRaised(stranger, raisedByStranger);
    attack->onMonsterRaised(attacker, raised);
    EXPECT_EQ(attack->findQuestEntity(raisedByStranger), -1);
    // The search gives a position in the list, or -1 when the entity is not there, so 0 is already
    // a hit.
    EXPECT_GE(attack->findQuestEntity(raised), 0);
    EXPECT_TRUE(raised->specialMonster);
}
}
