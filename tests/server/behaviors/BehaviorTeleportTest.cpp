// The behaviours that kill or move a creature at once, on the monsters' small world: the enemy
// distance that starts Suicide, Teleport and Spawner (strictly inside their range), Teleport's jump
// and its wait, a player's follower brought back beside its leader, and the guard limit and the
// square arrival of a transferred ship.
#include "server/behaviors/BehaviorTeleport.h"

#include "server/behaviors/BehaviorCorpse.h"
#include "server/covenants/ActorCovenant.h"
#include "server/player/Player.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using testing_support::ActorFixture;

// Both entries are needed: MonsterJumper names ArchetypeJumper, which builds on the brute's
// archetype and adds the two values the tests read back, TeleportTime 2 and MinRange 10. They
// reach a behaviour only through loadOwnerSettings, so a test that skips that call sets its ranges
// by hand.
const char* const jumperDefinitions = R"(
ArchetypeJumper { Type MonsterArchetype Base ArchetypeBrute TeleportTime 2 MinRange 10 CanMove 1 }
MonsterJumper { Type MonsterType Archetype ArchetypeJumper Name "$$MonsterJumper$$" MinLevel 1 MaxLevel 20 }
)";

class BehaviorTeleportTest : public ActorFixture
{
protected:
    // The definitions go in with the constructor because SetUp already creates a MonsterJumper
    // from them.
    BehaviorTeleportTest() : ActorFixture(jumperDefinitions) {}
    void SetUp() override
    {
        settings.useCollision = false;
        // The tests place creatures at coordinates up to 800 and the jump below ends at (220,
        // 260), so the sides of 1000 leave room for all of them.
        setZoneGeometry(1000.0f, 1000.0f, false);
        owner = monster("MonsterJumper", 1, 100.0f, 100.0f);
    }

    // The caller owns the behaviour, which holds the actor only as a plain pointer. No settings
    // are loaded here and start() is not called, so each test drives the steps itself.
    template <class T>
    std::unique_ptr<T> behaviorOf(Actor* actor)
    {
        auto made = std::make_unique<T>();
        made->owner = actor;
        return made;
    }

    Actor* owner = nullptr;
};

TEST_F(BehaviorTeleportTest, SuicideTeleportAndSpawnerStartOnlyForAnEnemyStrictlyInsideTheirRange)
{
    // The kinds differ only in the setting that holds the range.
    struct Kind
    {
        const char* name;
        std::function<std::unique_ptr<BehaviorBase>(float range)> make;
    };
    // Each range sits in a differently named field of its own class, so every factory fills the
    // concrete type first and only then hands it over as a BehaviorBase.
    const Kind kinds[] = {
        {"Suicide",
         [](float range) {
             auto b = std::make_unique<BehaviorSuicide>();
             b->maxSuicideRange = range;
             return std::unique_ptr<BehaviorBase>(std::move(b));
         }},
        {"Teleport",
         [](float range) {
             auto b = std::make_unique<BehaviorTeleport>();
             b->minRange = range;
             return std::unique_ptr<BehaviorBase>(std::move(b));
         }},
        {"Spawner",
         [](float range) {
             auto b = std::make_unique<BehaviorSpawner>();
             b->maxRange = range;
             return std::unique_ptr<BehaviorBase>(std::move(b));
         }},
    };
    struct Case
    {
        float range;
        float distance;
        bool starts;
    };
    Actor* enemy = monster("MonsterBrute", 1, 100.0f, 100.0f);
    // The second case stands exactly on the bound, 30 against 30, and must not start. The third
    // shows that a range of 0 never starts, even with the enemy on the same spot, since 0 is not
    // less than 0.
    for (const Kind& kind : kinds)
        for (const Case& c : {Case{30.0f, 29.0f, true}, Case{30.0f, 30.0f, false}, Case{0.0f, 0.0f, false}})
        {
            // The shift is along x alone, so the distance is exactly the case's number: 29 puts
            // the enemy at 129 against the owner's 100.
            enemy->position = at(2, 100.0f + c.distance, 100.0f);
            auto behavior = kind.make(c.range);
            behavior->owner = owner;
            // The owner is shared by all rounds and still has the enemy as its target from the
            // previous one.
            owner->setTarget(nullptr);
            EXPECT_FALSE(behavior->wantsToStart()) << kind.name << ": no target";
            owner->setTarget(enemy);
            EXPECT_EQ(behavior->wantsToStart(), c.starts) << kind.name << " range " << c.range << " at " << c.distance;
        }
}

TEST_F(BehaviorTeleportTest, SuicideSetsHealthToNothingWithoutAnAttacker)
{
    auto suicide = behaviorOf<BehaviorSuicide>(owner);
    suicide->start();
    EXPECT_EQ(owner->health, 0);
    EXPECT_TRUE(suicide->finished);
    EXPECT_FALSE(suicide->wantsToContinue());
    EXPECT_EQ(owner->getRecordedKiller(), nullptr);
}

TEST_F(BehaviorTeleportTest, TeleportJumpsStraightAwayFromTheEnemyAndThenWaits)
{
    // The offset of 3 and 4 gives a distance of 5, inside the MinRange of 10, and a direction of
    // (0.6, 0.8) whose jump of 200 has round parts.
    Actor* enemy = monster("MonsterBrute", 1, 97.0f, 96.0f);
    owner->setTarget(enemy);
    auto jump = behaviorOf<BehaviorTeleport>(owner);
    jump->loadOwnerSettings(*entry("ArchetypeJumper"));
    ASSERT_TRUE(jump->wantsToStart()) << "the first jump needs no wait";
    jump->start();
    // Away along (3, 4) / 5 by 200.
    EXPECT_NEAR(owner->position.x, 100.0f + 120.0f, 1e-3f);
    EXPECT_NEAR(owner->position.y, 100.0f + 160.0f, 1e-3f);

    // After the jump the old enemy would be about 205 away and out of range. Put back at distance
    // 1, it leaves the wait as the only reason to refuse.
    enemy->position = at(2, owner->position.x + 1.0f, owner->position.y);
    jump->stop();
    EXPECT_FALSE(jump->wantsToStart()) << "the wait runs";
}

TEST_F(BehaviorTeleportTest, TheTeleportTimerRunsBetweenTeleportTimeAndATenthMore)
{
    auto jump = std::make_unique<BehaviorTeleport>();
    jump->loadOwnerSettings(*entry("ArchetypeJumper"));
    EXPECT_FLOAT_EQ(jump->minRange, 10.0f);
    jump->owner = owner;
    // stop() sets the timer anew on each call, so the bounds are checked over twenty waits.
    for (int32_t i = 0; i < 20; ++i)
    {
        jump->stop();
        EXPECT_GE(jump->getTimer().remaining, 2.0f);
        EXPECT_LE(jump->getTimer().remaining, 2.2f + 1e-5f);
    }
}

TEST_F(BehaviorTeleportTest, AFallenBehindFollowerLandsBesideItsPlayerLeader)
{
    Player* leader = connectPlayer("Leader", 2, 500.0f, 500.0f);
    Sentient::addFollower(-1, owner, leader);
    auto back = behaviorOf<BehaviorTeleportToLeader>(owner);
    back->maxOptimalRange = 20.0f;
    // Measuring with positionDistance makes the range equal to the real distance, about 565.7, so
    // the bound itself is tested.
    back->maxRange = positionDistance(owner->position, leader->position);
    EXPECT_FALSE(back->wantsToStart()) << "exactly at MaxRange it stays";
    back->maxRange -= 1.0f;
    ASSERT_TRUE(back->wantsToStart());
    for (int32_t i = 0; i < 10; ++i)
    {
        back->start();
        EXPECT_EQ(owner->position.zone, leader->position.zone);
        // The limit holds for each axis apart, so a landing in the corner may be up to about 28.3
        // away in a straight line.
        EXPECT_LE(std::fabs(owner->position.x - leader->position.x), 20.0f);
        EXPECT_LE(std::fabs(owner->position.y - leader->position.y), 20.0f);
    }
    auto monsterLeader = monster("MonsterBrute", 1, 800.0f, 800.0f);
    Sentient::addFollower(-1, owner, monsterLeader);
    EXPECT_FALSE(back->wantsToStart()) << "only a player's followers jump to it";
}

TEST_F(BehaviorTeleportTest, TheGuardLimitShrinksForABigFleetAndArrivalIsASquare)
{
    settings.maxShipGuards = 4;
    settings.reduceFleetSizeAfterTotalShips = 20;
    // The smaller limit begins above the setting of 20: 21 ships get 3 guards, while exactly 20
    // still get the full 4.
    EXPECT_EQ(ActorCovenant::guardLimitOf(21, false), 3);
    EXPECT_EQ(ActorCovenant::guardLimitOf(20, false), 4);

    const WorldPosition planet = at(2, 300.0f, 300.0f);
    const float d = 50.0f;
    // 45 off on both axes is about 63.6 in a straight line, yet neither axis passes 50. Below, 55
    // on x alone is too far.
    EXPECT_TRUE(BehaviorTransfer::hasArrived(at(2, 300.0f + 0.9f * d, 300.0f - 0.9f * d), planet, d))
        << "farther than the distance in a straight line, inside the square";
    EXPECT_FALSE(BehaviorTransfer::hasArrived(at(2, 300.0f + 1.1f * d, 300.0f), planet, d));
}

TEST_F(BehaviorTeleportTest, ATransferShipWithoutAGuardGoalGivesUp)
{
    auto transfer = behaviorOf<BehaviorTransfer>(owner);
    EXPECT_FALSE(transfer->wantsToStart()) << "no covenant";
    // Updating it although it refused to start shows that one update without a goal is enough to
    // finish it.
    transfer->update(0.1f);
    EXPECT_TRUE(transfer->finished);
    EXPECT_FALSE(transfer->isUnderWay());
}
}
