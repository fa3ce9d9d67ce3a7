// What players do to a quest's NPCs: a rescue refused while an enemy is in sight (unless forced)
// and the freed NPC fading out; colonists that found no new race; an escorted NPC left behind
// beyond 400 units of a warp; and the leave-taking that never takes a planet.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
class QuestNpcEventsPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

// A captive that takes exactly one entity for its enemy.
class Captive : public Actor
{
public:
    bool isEnemy(const Entity* other) const override { return other == enemy; }
    const Entity* enemy = nullptr;
};

const char* const questNpcEventsEntries =
    "QuestRescue\n{\n\tType Quest\n\tQuestType RescueNpc\n\tSafeRange 50\n}\n"
    "QuestColonize\n{\n\tType Quest\n\tQuestType Colonize\n\tCrossRaceChance 1\n\tMineralsForShip 1\n}\n"
    "QuestEscort\n{\n\tType Quest\n\tQuestType Escort\n}\n"
    "QuestLeave\n{\n\tType Quest\n\tQuestType Delivery\n\tRemoveNpc1 1\n}\n";

class QuestNpcEventsTest : public QuestFixture
{
protected:
    QuestNpcEventsTest()
    {
        setUpGame(questNpcEventsEntries, 1);
        player = players[0];
    }
    Actor* alive(Actor* actor)
    {
        actor->maxHealth = 10;
        actor->health = 10;
        return actor;
    }
    Player* player = nullptr;
};

TEST_F(QuestNpcEventsTest, ARescueIsRefusedWhileAnEnemyIsInSightUnlessForced)
{
    auto* npc = spawn<Captive>(1, 20.0f, 20.0f);
    alive(npc);
    Actor* hostile = alive(spawn<Actor>(1, 21.0f, 20.0f));
    npc->enemy = hostile;
    Quest* quest = addQuest("QuestRescue", nullptr, npc);
    ASSERT_TRUE(player->giveQuest(quest->questId));

    quest->rescue(npc, player, false);
    EXPECT_EQ(countLines(player, "msg 4 \"$$QuestRescueNotSafe$$\""), 1);
    EXPECT_FALSE(quest->completed);
    EXPECT_FALSE(npc->isBeingRemoved());

    // Forced, the safety test is skipped: the quest completes and the NPC fades out over 5 s.
    SafePointer freed(npc);
    quest->rescue(npc, player, true);
    EXPECT_TRUE(slotOf(player, quest->questId).completed);
    EXPECT_TRUE(npc->isBeingRemoved());
    runSteps(90);
    EXPECT_NE(freed.get(), nullptr) << "still fading at 4.5 s";
    runSteps(20);
    EXPECT_EQ(freed.get(), nullptr) << "gone after 5 s";
}

// No covenant definition is missing from the game, so no new race comes of it: the planet still
// goes to the quest's covenant, the trick is announced, and the minerals are at least the
// covenant's ship cost times RaceShipMineralCostMult although no colonist item was handed over.
TEST_F(QuestNpcEventsTest, AColonizeDeliveryWithoutANewRaceStillColonises)
{
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    race->lastShipCost[ActorCovenant::LastCostNormal] = 100; // its last ordinary ship, not a freighter
    race->lastShipCost[ActorCovenant::LastCostCivilian] = 7;
    settings.raceShipMineralCostMult = 1.5f;
    auto* home = spawn<QuestNpcEventsPlanet>(1, 20.0f, 20.0f);
    home->covenantIndex = race->covenantIndex;
    auto* target = spawn<QuestNpcEventsPlanet>(2, 20.0f, 20.0f);
    Quest* quest = addQuest("QuestColonize", home, target);
    ASSERT_TRUE(player->giveQuest(quest->questId));

    EXPECT_FALSE(quest->deliverColonists(player, home)) << "not the quest's planet";
    EXPECT_TRUE(quest->deliverColonists(player, target));
    EXPECT_TRUE(quest->completed);
    EXPECT_EQ(target->covenantIndex, race->covenantIndex);
    EXPECT_EQ(countLines(player, "msg 3 \"$$NewRaceTrick~<"), 1);
    EXPECT_EQ(target->getStat(CharacterStat::Minerals), 150);
    EXPECT_FALSE(quest->deliverColonists(player, target)) << "once only";
}

// The escort follows through a gate from 399 units away, not from 401.
TEST_F(QuestNpcEventsTest, AnEscortedNpcFarFromTheWarpingPlayerIsLeftBehind)
{
    WorldPosition from = at(1, 10.0f, 10.0f);
    const WorldPosition to = at(2, 30.0f, 30.0f);
    Actor* npc = alive(spawn<Actor>(1, 10.0f, 10.0f));
    Quest* quest = addQuest("QuestEscort", npc);
    ASSERT_TRUE(player->giveQuest(quest->questId));
    slotOf(player, quest->questId).startEscort(npc, player);
    EXPECT_EQ(npc->getLeader(), player);

    from.x = npc->position.x - 401.0f;
    game->bringEscortsThroughGate(player, from, to);
    EXPECT_EQ(npc->position.zone, 1) << "401 units away: left behind";
    from.x = npc->position.x - 399.0f;
    game->bringEscortsThroughGate(player, from, to);
    EXPECT_EQ(npc->position.zone, 2);
    EXPECT_LT(WorldPosition::difference(npc->position, to).length(), 10.0f);
}

TEST_F(QuestNpcEventsTest, APlanetNeverLeavesWithItsQuest)
{
    auto* planet = spawn<QuestNpcEventsPlanet>(1, 20.0f, 20.0f);
    Quest* onPlanet = addQuest("QuestLeave", planet);
    onPlanet->removeQuestNpcs(true);
    EXPECT_EQ(onPlanet->getPrimaryEntity(), planet);
    EXPECT_FALSE(planet->isBeingRemoved());

    Actor* npc = alive(spawn<Actor>(1, 30.0f, 20.0f));
    Quest* quest = addQuest("QuestLeave", npc);
    quest->removeQuestNpcs(false);
    EXPECT_EQ(quest->getPrimaryEntity(), nullptr) << "cleared before it goes";
    EXPECT_TRUE(npc->isBeingRemoved());
}
}
