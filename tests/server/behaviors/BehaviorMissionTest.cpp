// The ship missions and the strategy behaviours with a fake world of two covenants and their
// planets: what a delivery gives and to whom, a colony ship's arrival at a free planet and at one
// taken before it came, an attack announced once its enemy's planet is in sight and one on a
// planet that is gone, an adventurer's failed paths and a member healing at its lifestone.
#include "server/behaviors/BehaviorAdventure.h"
#include "server/behaviors/BehaviorMission.h"
#include "server/covenants/ActorCovenant.h"
#include "tests/server/covenants/FleetFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const char* const missionDefinitions = R"(
RaceDefaults
{
	Type			Covenant
	BaseOnly		1
	PositiveRelationMultEasy	1
	PositiveRelationMultAverage	1
	PositiveRelationMultHard	1
	PositiveRelationMultVeryHard	1
	NegativeRelationMultEasy	1
	NegativeRelationMultAverage	1
	NegativeRelationMultHard	1
	NegativeRelationMultVeryHard	1
	MaxRelationAboveMinNeeded	100
}

Korr
{
	Base			RaceDefaults
	Name			Korr
	RelationChangeDiplomatShip	2
	RelationMultStolenPlanet	10
}

Vash
{
	Base			RaceDefaults
	Name			Vash
	RelationChangeDiplomatShip	1
}
)";

class BehaviorMissionTest : public testing_support::FleetFixture
{
protected:
    BehaviorMissionTest() : FleetFixture(missionDefinitions)
    {
        settings.moneyPerCruiseLinerBase = 100.0f;
        settings.foodPerFreighter = 10;
        settings.deliveryNeededItemChance = 0.0f;
        game->addCovenant(korr);
        game->addCovenant(vash);
        korr->setDefinitionByName("Korr");
        vash->setDefinitionByName("Vash");
        // More than 50 apart on both axes, so that each is found alone at its place.
        ownPlanet = planetOf(korr, 5.0f, 5.0f);
        theirPlanet = planetOf(vash, 60.0f, 60.0f);
    }

    // A ship of korr's on the mission next to the planet, running a behaviour of the kind that is
    // already heading for the planet.
    template <class T>
    std::unique_ptr<T> sailTo(int32_t mission, int32_t id, Actor* planet)
    {
        ship = monster("MonsterBrute", 1, planet->position.x - 2.0f, planet->position.y);
        ship->setCovenantIndex(korr->covenantIndex);
        ship->shipMission = mission;
        auto behavior = std::unique_ptr<T>(static_cast<T*>(createBehavior(id).release()));
        behavior->owner = ship;
        behavior->successDistance = 10.0f;
        behavior->hasGoal = true;
        behavior->goal = planet->position;
        behavior->lastPosition = ship->position;
        return behavior;
    }

    // A ship of korr's on the attack mission at (x, y) of level 2, with the behaviour that chooses
    // the planet to strike.
    std::unique_ptr<BehaviorAttackPlanet> attackShip(float x = 10.0f, float y = 10.0f)
    {
        ship = monster("MonsterBrute", 1, x, y);
        ship->setCovenantIndex(korr->covenantIndex);
        ship->shipMission = ShipMission::AttackPlanet;
        auto attack = std::unique_ptr<BehaviorAttackPlanet>(
            static_cast<BehaviorAttackPlanet*>(createBehavior(ActorBehavior::AttackPlanet).release()));
        attack->owner = ship;
        return attack;
    }

    ActorCovenant* korr = new ActorCovenant();
    ActorCovenant* vash = new ActorCovenant();
    Actor* ownPlanet = nullptr;
    Actor* theirPlanet = nullptr;
    Actor* ship = nullptr;
};
}

TEST_F(BehaviorMissionTest, ACruiseLinerToItsOwnPlanetPaysItsCovenantTwiceAndLeaves)
{
    auto liner = sailTo<BehaviorDeliver>(ShipMission::CruiseLiner, ActorBehavior::Deliver, ownPlanet);
    ASSERT_TRUE(liner->wantsToStart());
    korr->stats.set(CovenantStat::Money, 5);
    liner->update(0.1f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 205) << "the ship's covenant and the planet's, the same";
    EXPECT_EQ(korr->freeShipCredits[1], 1) << "a free cruise liner back";
    EXPECT_TRUE(ship->isBeingRemoved());
    EXPECT_TRUE(korr->knowsPlanet(ownPlanet));
}

TEST_F(BehaviorMissionTest, FoodForAPlanetThatChangedHandsIsNotDelivered)
{
    auto freighter = sailTo<BehaviorDeliver>(ShipMission::FoodFreighter, ActorBehavior::Deliver, theirPlanet);
    theirPlanet->setStat(CharacterStat::Food, 3);
    freighter->update(0.1f);
    EXPECT_EQ(theirPlanet->getStat(CharacterStat::Food), 3);
    EXPECT_EQ(korr->freeShipCredits[0], 0) << "no refund";
    EXPECT_FALSE(ship->isBeingRemoved()) << "it stays and asks for a new goal";
    EXPECT_FALSE(freighter->finished);
    EXPECT_TRUE(freighter->wantsToContinue());
}

TEST_F(BehaviorMissionTest, ADiplomatMovesBothRelationsByEachSidesOwnValue)
{
    auto diplomat = sailTo<BehaviorDeliver>(ShipMission::Diplomat, ActorBehavior::Deliver, theirPlanet);
    korr->setRelation(vash->covenantIndex, 50.0f);
    vash->setRelation(korr->covenantIndex, 50.0f);
    diplomat->update(0.1f);
    EXPECT_FLOAT_EQ(korr->getRelation(vash->covenantIndex), 52.0f);
    EXPECT_FLOAT_EQ(vash->getRelation(korr->covenantIndex), 51.0f);
    EXPECT_EQ(korr->freeShipCredits[2], 1);
}

// A colony ship at a free planet takes it, hands its escort over to the planet and leaves; at a
// planet another covenant took first it notes the owner, holds the theft against it and stays
// for a new goal.
TEST_F(BehaviorMissionTest, AColonyShipTakesAFreePlanetButResentsOneTakenBeforeItCame)
{
    Actor* freePlanet = planetOf(nullptr, 5.0f, 60.0f);
    auto colony = sailTo<BehaviorColonize>(ShipMission::Colonize, ActorBehavior::Colonize, freePlanet);
    Actor* guard = monster("MonsterBrute", 1, ship->position.x, ship->position.y - 2.0f);
    guard->setCovenantIndex(korr->covenantIndex);
    guard->shipMission = ShipMission::Guard;
    Sentient::addFollower(-1, guard, ship);
    ASSERT_TRUE(colony->wantsToStart());
    colony->update(0.1f);
    EXPECT_EQ(freePlanet->covenantIndex, korr->covenantIndex);
    EXPECT_EQ(guard->getLeader(), freePlanet) << "the escort guards the new planet";
    EXPECT_TRUE(ship->isBeingRemoved());

    settings.planetKnowledgeValueBase = 1.0f; // planets worth something, the same each
    korr->setRelation(vash->covenantIndex, 50.0f);
    colony = sailTo<BehaviorColonize>(ShipMission::Colonize, ActorBehavior::Colonize, theirPlanet);
    colony->update(0.1f);
    EXPECT_EQ(theirPlanet->covenantIndex, vash->covenantIndex);
    ASSERT_NE(korr->findKnownPlanet(theirPlanet), nullptr);
    EXPECT_EQ(korr->findKnownPlanet(theirPlanet)->kind, vash->covenantIndex);
    EXPECT_LT(korr->getRelation(vash->covenantIndex), 50.0f) << "the planet it wanted was stolen";
    EXPECT_FALSE(ship->isBeingRemoved());
}

// At war, an attack ship takes the best enemy planet its covenant knows, flies there and, once the
// planet is in sight, announces the attack; it keeps to that goal while it flies.
TEST_F(BehaviorMissionTest, AnAttackShipAtWarFliesToTheEnemysPlanetAndAnnouncesItInSight)
{
    settings.onScreenDistance = 20.0f;
    game->setCovenantRelation(korr->covenantIndex, vash->covenantIndex, CovenantTreaty::War, true, nullptr);
    korr->notePlanet(theirPlanet, false);
    auto attack = attackShip(theirPlanet->position.x - 40.0f, theirPlanet->position.y);
    ASSERT_TRUE(attack->wantsToStart());

    attack->update(0.1f);
    EXPECT_TRUE(WorldPosition::equals(attack->goal, theirPlanet->position));
    EXPECT_TRUE(WorldPosition::equals(ship->moveDestination, theirPlanet->position)) << "on its way";
    EXPECT_FALSE(attack->announced) << "the planet is not in sight yet";

    ship->setPosition(at(2, theirPlanet->position.x - 10.0f, theirPlanet->position.y));
    attack->update(0.1f);
    EXPECT_TRUE(attack->announced);
    EXPECT_FALSE(attack->finished);
    EXPECT_TRUE(WorldPosition::equals(attack->goal, theirPlanet->position));
}

TEST_F(BehaviorMissionTest, AnAttackOnAPlanetThatIsGoneIsForgottenAndEnds)
{
    game->setCovenantRelation(korr->covenantIndex, vash->covenantIndex, CovenantTreaty::War, true, nullptr);
    ASSERT_TRUE(korr->isAtWarWithAnyone());
    // Korr remembers a planet of vash's where none stands any more.
    auto record = std::make_unique<ExplorationTarget>();
    record->position = at(1, 30.0f, 30.0f);
    record->kind = vash->covenantIndex;
    korr->explorationTargets.push_back(std::move(record));

    auto attack = attackShip();
    ship->setPosition(at(1, 25.0f, 30.0f));
    ASSERT_TRUE(attack->wantsToStart());
    attack->update(0.1f);
    EXPECT_TRUE(attack->finished);
    EXPECT_TRUE(korr->explorationTargets.empty());
}

TEST_F(BehaviorMissionTest, AnAdventurerTakesANewFinalGoalAfterTooManyFailedPaths)
{
    Actor* wanderer = monster("MonsterBrute", 1);
    wanderer->wanders = true;
    BehaviorAdventure adventure;
    adventure.owner = wanderer;
    adventure.maxFailuresToChangeFinalGoal = 3;
    ASSERT_TRUE(adventure.wantsToStart());
    adventure.hasFinalGoal = true;
    for (int failure = 1; failure <= 4; ++failure)
    {
        adventure.hasStep = true;
        adventure.onEvent(SimpleEvent::PathFindingFailed, 0);
        if (failure < 4)
        {
            EXPECT_FALSE(adventure.hasStep) << "failure " << failure << " drops the step";
        }
        EXPECT_EQ(adventure.hasFinalGoal, failure < 4) << "failure " << failure;
    }
    EXPECT_EQ(adventure.failures, 0);
}

TEST_F(BehaviorMissionTest, AMemberWhoseClassCannotRegainPowerHealsOnlyItsHealth)
{
    Actor* member = monster("MonsterBrute", 1);
    BehaviorLifestoneRegen regen;
    regen.owner = member;
    member->setStat(CharacterStat::MaxPower, 10);
    member->setStat(CharacterStat::Power, 2);
    member->health = member->maxHealth;
    EXPECT_FALSE(regen.wantsToContinue()) << "its class lacks CanRegenPower";
    member->health = member->maxHealth - 1;
    EXPECT_TRUE(regen.wantsToContinue());
}

// A ship flies only in a level whose map is built, and nobody else builds the levels between the
// covenants' planets: a travelling ship in a level without a map has that level built for it.
// Ships that stay with another ship, and every ship in a built level, leave the watchers alone.
TEST_F(BehaviorMissionTest, ATravellingShipInALevelWithoutAMapHasThatLevelBuilt)
{
    struct Case
    {
        const char* what;
        int32_t mission;
        int32_t zone;      // 3 has no map in the fake world, 2 has one
        bool followsShip;  // it follows another ship, not a planet
        bool watches;
    };
    const Case cases[] = {
        {"a colony ship out of a planet's group", ShipMission::Colonize, 3, false, true},
        {"a scout", ShipMission::Scout, 3, false, true},
        {"a food freighter", ShipMission::FoodFreighter, 3, false, true},
        {"a guard transfer", ShipMission::Transfer, 3, false, true},
        {"a colony ship behind another ship", ShipMission::Colonize, 3, true, false},
        {"a colony ship in a built level", ShipMission::Colonize, 2, false, false},
    };
    Actor* flagship = monster("MonsterBrute", 1);
    flagship->setCovenantIndex(korr->covenantIndex);
    for (const Case& c : cases)
    {
        Actor* traveller = monster("MonsterBrute", 1);
        traveller->setPosition(at(c.zone, 20.0f, 20.0f));
        traveller->setCovenantIndex(korr->covenantIndex);
        traveller->shipMission = c.mission;
        if (c.followsShip)
            Sentient::addFollower(-1, traveller, flagship);
        // Awake, and its activity test and the covenant's spare-ship question not due this tick.
        traveller->active = true;
        traveller->activityTimer.start();
        traveller->activityTimer.remaining = 60.0f;
        world.watcherLevels.clear();
        traveller->update(0.5f);
        const auto found = world.watcherLevels.find(traveller->entityNumber);
        EXPECT_EQ(found != world.watcherLevels.end(), c.watches) << c.what;
        if (found != world.watcherLevels.end())
        {
            EXPECT_EQ(found->second, c.zone) << c.what;
        }
    }
}
