// A computer covenant's reactions and diplomacy lines on a small fixture: the quest jealousy by
// relation, first contact spoken only to players, protection praise not repeated, the leading
// rival's quiet start, the holding hooks of an eliminated covenant and a split covenant's plans.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/covenants/FleetFixture.h"
#include "tests/server/covenants/RelationRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives a computer covenant's reactions on real game objects and reads the outcome in two places:
// the relation changes its Recorder collects, and the lines sent to a connected player. Chances
// are set to 1 and random ranges to a single value here, so the expected amounts can be worked out
// by hand. Tests first use meet to give two covenants a treaty and a relation where the reaction
// depends on them, then call the hook directly. The later tests use a fixture of their own, whose
// ship prices and mineral production are fixed to make waiting times exact.
const char* const reactionDefinitions = R"(
Home
{
	Type			Covenant
	Name			Home
}

Korr
{
	Type			Covenant
	Name			Korr
	QuestJealousyNeutral	-1
	QuestJealousyFriend	2
	QuestJealousyEnemy	-5
	PraiseStatementChance	1
	StatementMinRepeatTime	300
	RelationChangeMinKilledThreateningMonster	2
	RelationChangeMaxKilledThreateningMonster	2
	DesiredWarLeaderMult	1
	DesiredWarWeakRaceMult	1
	MoodMaxValue		50
	MoodMaxValue		101
	MoodName		Hostile
	MoodName		Friendly
	DiplomacyTextFirstContact	"$$KorrHello$$"
	DiplomacyTextFirstContactFriendly	"$$KorrHelloFriend$$"
	DiplomacyTextProtectingPlanet	"$$KorrThanks$$"
	MaxRelationChangePersistentTrade	3
	RelationChangePersistentTradeMult	1
	RelationChangeCrapItemsMult	0.5
	MinComparisionGold	200
	ComparisionStartGoldMult	0
}
)";

using Recorder = testing_support::RelationRecorder;

class ActorCovenantReactionHooksTest : public testing_support::FleetFixture
{
protected:
    ActorCovenantReactionHooksTest() : FleetFixture(reactionDefinitions), savedFactions(g_factionSystem)
    {
        // The tests answer attitude questions from their own table. The previous system was saved
        // in the initializer list, before this line replaces the global.
        g_factionSystem = &factions;
        home->setDefinitionByName("Home");
        game->addCovenant(home);
        // Both computer covenants take the same definition, so they differ only by index and by
        // what a test sets on them. The cast gives the list one element type; a Recorder pointer
        // beside an ActorCovenant pointer would not deduce.
        for (ActorCovenant* covenant : {static_cast<ActorCovenant*>(korr), vash})
        {
            covenant->setDefinitionByName("Korr");
            game->addCovenant(covenant);
        }
        player = connectPlayer("Anna", 2, 60.0f, 60.0f);
        player->setCovenantIndex(home->covenantIndex);
    }
    // The global must be put back here, because the table is a member and is destroyed right after
    // this body. The base destructor then already sees the earlier system.
    ~ActorCovenantReactionHooksTest() override { g_factionSystem = savedFactions; }

    // Writes treaty and relation on both sides, since each covenant holds its own view of the
    // other. These direct settings add nothing to the Recorder's changes, so tests can count
    // entries afterwards.
    void meet(Covenant* a, Covenant* b, int32_t treaty, float relation)
    {
        a->setTreatyAt(b->covenantIndex, treaty, game->clock, true);
        b->setTreatyAt(a->covenantIndex, treaty, game->clock, true);
        a->setRelation(b->covenantIndex, relation);
        b->setRelation(a->covenantIndex, relation);
    }
    std::vector<std::string> statements() const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a prefix test and a line that merely contains the word is left out.
        for (const std::string& line : linesOf(player))
            if (line.rfind("covenantStatement", 0) == 0)
                out.push_back(line);
        return out;
    }

    FactionSystem* savedFactions;
    testing_support::TestFactions factions;
    PlayerCovenant* home = new PlayerCovenant();
    Recorder* korr = new Recorder();
    ActorCovenant* vash = new ActorCovenant();
    Player* player = nullptr;
};
}

TEST_F(ActorCovenantReactionHooksTest, QuestJealousyFollowsTheRelationTowardTheSolver)
{
    struct Case
    {
        float relation;
        float change;
        bool positive;
        // Cause 2 goes with a gain and cause 3 with a loss, so the sign of the change picks the
        // cause.
        int32_t cause;
    };
    // Neutral -1, friend 2, enemy -5: 75 lies halfway to the friend, 25 halfway to the enemy.
    const Case cases[] = {
        {100.0f, 2.0f, true, 2}, {75.0f, 0.5f, true, 2}, {50.0f, -1.0f, false, 3},
        {25.0f, -3.0f, false, 3}, {0.0f, -5.0f, false, 3},
    };
    // The change is blended between the neutral value at relation 50 and the value at the near
    // end. At 75 it is -1 + 0.5 x (2 + 1) = 0.5, at 25 it is -1 + 0.5 x (-5 + 1) = -3.
    for (const Case& c : cases)
    {
        korr->changes.clear();
        korr->setRelation(vash->covenantIndex, c.relation);
        korr->onQuestSolvedBy(true, vash);
        ASSERT_EQ(korr->changes.size(), 1u) << c.relation;
        EXPECT_EQ(korr->changes[0].index, vash->covenantIndex);
        EXPECT_FLOAT_EQ(korr->changes[0].amount, c.change) << c.relation;
        EXPECT_EQ(korr->changes[0].positive, c.positive);
        EXPECT_EQ(korr->changes[0].cause, c.cause);
    }
    korr->changes.clear();
    korr->onQuestSolvedBy(false, vash);
    korr->onQuestSolvedBy(true, korr);
    korr->onQuestSolvedBy(true, nullptr);
    EXPECT_TRUE(korr->changes.empty()) << "a quest that does not count, its own, or nobody's";
}

TEST_F(ActorCovenantReactionHooksTest, FirstContactIsSpokenOnlyToAKnownPlayerCovenantInItsMood)
{
    // Korr knows vash through this treaty, so the silence toward it comes from vash being a
    // computer covenant and not from being unmet.
    meet(korr, vash, CovenantTreaty::Peace, 50.0f);
    korr->onFirstContact(vash);
    korr->onFirstContact(home);
    EXPECT_TRUE(statements().empty()) << "not to a computer covenant, nor to players it has not met";

    // A relation of 80 is past the first mood limit of 50 and below 101, so the mood is Friendly
    // and the text key with that suffix is used instead of the plain one.
    meet(korr, home, CovenantTreaty::Peace, 80.0f);
    korr->onFirstContact(home);
    EXPECT_EQ(statements(), (std::vector<std::string>{"covenantStatement " + std::to_string(korr->covenantIndex) +
                                                      " \"$$KorrHelloFriend$$\""}));
}

TEST_F(ActorCovenantReactionHooksTest, ProtectionPraiseForOnePlanetIsNotRepeatedSoon)
{
    // At relation 20 the mood is Hostile, for which the definitions hold no protection text of its
    // own, so the plain text is spoken.
    meet(korr, home, CovenantTreaty::Peace, 20.0f);
    Actor* world = planetOf(korr, 10.0f, 10.0f);
    // The multiplier sits on the shared monster type, not on this planet, so the cast changes it
    // for whatever else uses that type.
    const_cast<MonsterType*>(world->monsterType)->savedRelationMult = 1.5f;
    Actor* brute = monster("MonsterBrute", 2, 20.0f, 20.0f);
    for (float& mult : settings.xpMultMonster)
        mult = 2.0f;
    const_cast<MonsterArchetype*>(brute->archetype)->xpMult = 1.5f; // worth 2 x 1.5
    // The key is the one who feels, then the one felt about: the planet hates the brute. Without
    // this entry the kill earns no thanks, as the last step of the test shows.
    factions.attitudes[{world, brute}] = Attitude::Hate;

    korr->onEnemyNearPlanet(brute, player, world);
    // The same event again. The relation changes a second time, 1.5 x 2 x 3 = 9 like the first,
    // while the 300 seconds between equal statements hold back only the spoken line.
    korr->onEnemyNearPlanet(brute, player, world);
    ASSERT_EQ(korr->changes.size(), 2u);
    EXPECT_EQ(korr->changes[0].index, home->covenantIndex);
    EXPECT_FLOAT_EQ(korr->changes[0].amount, 1.5f * 2.0f * 3.0f) << "saved mult x the draw x the worth";
    EXPECT_EQ(korr->changes[0].cause, 6);
    const std::vector<std::string> said = statements();
    ASSERT_EQ(said.size(), 1u) << "the second praise of the same planet waits";
    EXPECT_NE(said[0].find("KorrThanks"), std::string::npos);

    korr->changes.clear();
    factions.attitudes[{world, brute}] = Attitude::Neutral;
    korr->onEnemyNearPlanet(brute, player, world);
    EXPECT_TRUE(korr->changes.empty()) << "no thanks for killing what the planet did not fear";
}

TEST_F(ActorCovenantReactionHooksTest, NoLeadingRivalInTheFirst900SecondsOrWhileAttacked)
{
    meet(korr, vash, CovenantTreaty::Peace, 0.0f);
    meet(korr, home, CovenantTreaty::Peace, 50.0f);
    // With each factor at 1, the 500 people given to vash below are enough to make it the
    // strongest.
    for (float& mult : settings.covenantPowerMult)
        mult = 1.0f;
    vash->stats.set(CovenantStat::People, 500);
    // 14:59 is 899 seconds, one short of the limit; 15:00 is 900 and already counts as past it.
    // Passing true skips this quiet start.
    game->clock = TimeSpan(0, 0, 14, 59.0f);
    EXPECT_EQ(korr->findLeadingCovenant(false), nullptr);
    EXPECT_EQ(korr->findLeadingCovenant(true), vash) << "the stronger leader, hated";
    game->clock = TimeSpan(0, 0, 15, 0.0f);
    EXPECT_EQ(korr->findLeadingCovenant(false), vash);
    // The war is with home, which is not the leader, so a war with another covenant is enough to
    // leave no leading rival.
    meet(korr, home, CovenantTreaty::War, 50.0f);
    EXPECT_EQ(korr->findLeadingCovenant(false), nullptr) << "at war with someone";
}

TEST_F(ActorCovenantReactionHooksTest, AnEliminatedCovenantLetsGoOfItsShipsPlanetsAndStations)
{
    Actor* world = planetOf(korr, 10.0f, 10.0f);
    Actor* ship = monster("MonsterBruteRaider", 1, 30.0f, 30.0f);
    ship->setCovenantIndex(korr->covenantIndex);
    // Following a planet of the same covenant is what keeps this ship from being spare while the
    // covenant lives.
    Sentient::addFollower(-1, ship, world);
    EXPECT_FALSE(korr->isSpareShip(ship)) << "its leader is the covenant's";
    // An idle member waiting at home follows nobody, but it is crew: the leader of a covenant
    // that had recruited it was scrapped as a spare ship.
    Actor* crew = monster("MonsterBruteRaider", 1, 34.0f, 30.0f);
    crew->setCovenantIndex(korr->covenantIndex);
    ASSERT_GE(korr->addMember(crew), 0);
    EXPECT_FALSE(korr->isSpareShip(crew)) << "a member";
    EXPECT_FALSE(korr->isEliminatedPlanet(world));
    EXPECT_FALSE(korr->isSpareShip(world));
    // Only the flag is set, and nothing else about the ship or planet changes. The same ship with
    // the same leader now counts as spare, so the flag outweighs the leader.
    korr->eliminated = true;
    EXPECT_TRUE(korr->isSpareShip(ship));
    EXPECT_TRUE(korr->isEliminatedPlanet(world));
    EXPECT_FALSE(korr->isSpareStarbase(ship)) << "no station";
    korr->recycleShip(ship);
    EXPECT_TRUE(ship->isBeingRemoved());
}

TEST_F(ActorCovenantReactionHooksTest, ASplitCovenantTakesOverItsParentsExplorationAndGuardPlans)
{
    // The zones have block lists of different lengths, so the copy has to keep each list's own
    // size as well as its values.
    vash->exploredSystems = {{true, false}, {false}};
    vash->fullyExploredZones = {false, true};
    // The target list owns its entries through unique pointers, so the list cannot simply be
    // assigned: each target must be created anew for the covenant that takes over, or the two
    // would share one.
    auto target = std::make_unique<ExplorationTarget>();
    target->position = at(2, 5.0f, 6.0f);
    target->kind = 3;
    vash->explorationTargets.push_back(std::move(target));
    vash->desiredScoutGuardPower = 10.0f;
    vash->desiredColonyGuardPower = 20.0f;
    vash->desiredAttackGuardPower = 30.0f;

    korr->copyPlansFrom(vash);
    EXPECT_EQ(korr->exploredSystems, vash->exploredSystems);
    EXPECT_EQ(korr->fullyExploredZones, vash->fullyExploredZones);
    ASSERT_EQ(korr->explorationTargets.size(), 1u);
    EXPECT_NE(korr->explorationTargets[0].get(), vash->explorationTargets[0].get()) << "a copy of its own";
    EXPECT_EQ(korr->explorationTargets[0]->kind, 3);
    EXPECT_FLOAT_EQ(korr->explorationTargets[0]->position.y, 6.0f);
    EXPECT_FLOAT_EQ(korr->desiredScoutGuardPower, 10.0f);
    EXPECT_FLOAT_EQ(korr->desiredColonyGuardPower, 20.0f);
    EXPECT_FLOAT_EQ(korr->desiredAttackGuardPower, 30.0f);
}

TEST_F(ActorCovenantReactionHooksTest, MoneyChangingHandsSwaysByItsShareOfTheWealthUpToTheCap)
{
    struct Case
    {
        int32_t amount;
        bool donation;
        float change; // wealth 200 (the comparison base: no leader, no money), x 1 x 0.5, at most 3
        const char* text;
    };
    // The share of the wealth is halved by the trade factor: 100 / 200 x 0.5 = 0.25, and the same
    // with a minus for a negative amount. The donation would give 2000 / 200 x 0.5 = 5 and is held
    // to the cap of 3.
    const Case cases[] = {
        {100, false, 0.25f, "RelationChangeBuyingSelling"},
        {-100, false, -0.25f, "RelationChangeBuyBack"},
        {2000, true, 3.0f, "RelationChangeDonation"},
    };
    for (const Case& c : cases)
    {
        korr->changes.clear();
        linesOf(player);
        korr->onMoneyExchange(c.amount, c.donation, player);
        ASSERT_EQ(korr->changes.size(), 1u) << c.amount;
        EXPECT_EQ(korr->changes[0].index, home->covenantIndex);
        EXPECT_FLOAT_EQ(korr->changes[0].amount, c.change) << c.amount;
        EXPECT_EQ(korr->changes[0].positive, c.change > 0.0f);
        EXPECT_EQ(korr->changes[0].cause, 1) << "trade";
        // The text may be in whichever line the player received, so one match among them is
        // enough.
        bool told = false;
        for (const std::string& line : linesOf(player))
            told = told || line.find(c.text) != std::string::npos;
        EXPECT_TRUE(told) << c.text;
    }
    korr->changes.clear();
    korr->onMoneyExchange(0, false, player);
    korr->onMoneyExchange(50, false, nullptr);
    EXPECT_TRUE(korr->changes.empty()) << "no amount or nobody";
}

// ---------------------------------------------------------------------------------------------
// Small services: the guard wait of the planet status report, the last ship cost, a quest taking
// one ship of a planet, the exploration and relation-cause bookkeeping.

namespace
{
// The mine's 6 minerals a production step are the rate behind the waiting times below. Starbase on
// the archetype is what sets the station apart from a ship when a quest takes one.
const char* const serviceDefinitions = R"(
Korr
{
	Type			Covenant
	Name			Korr
	MonsterType		MonsterBrute
}
Vash
{
	Type			Covenant
	Name			Vash
}
PlanetTypeMine
{
	Type			PlanetType
	MaxPopulationMult	2
	BaseMineralsProduced	6
	MinLevel		1
}
MonsterWorldMine
{
	Type			MonsterType
	Archetype		ArchetypeWorld
	PlanetType		PlanetTypeMine
	PlanetSize		5
	MinLevel		1
	MaxLevel		20
}
ArchetypeStation
{
	Type			MonsterArchetype
	Class			ClassMonsterGeneric
	LightType		Normal
	LootRarity		Normal
	HealthMult		1
	Starbase		1
}
MonsterStation
{
	Type			MonsterType
	Archetype		ArchetypeStation
	MinLevel		1
	MaxLevel		20
}
)";

// A covenant whose planets want the guard power the test sets.
class GuardWanting : public ActorCovenant
{
public:
    // Replaces the covenant's own reckoning, so the test alone decides whether a planet wants
    // guards. Ships and a null actor want none.
    float getDesiredGuardPower(const Actor* actor) const override
    {
        return actor && actor->isPlanet() ? planetWants : 0.0f;
    }
    float planetWants = 0.0f;
};

class ActorCovenantServicesTest : public testing_support::FleetFixture
{
protected:
    ActorCovenantServicesTest() : FleetFixture(serviceDefinitions)
    {
        // Ties the mine's monster type to its planet type by hand. It comes before the mine is
        // created at the end of this constructor.
        const_cast<MonsterType*>(type("MonsterWorldMine"))->planetType = settings.findPlanetType("PlanetTypeMine");
        entry("GameSystem")->setKeyValue("ValueEachPointHullLevel", "10");
        settings.raceShipMineralCostMult = 1.0f;
        settings.raceShipCreditsCostMult = 1.0f;
        settings.maxPlanetGuards = 2;
        settings.reduceFleetSizeAfterTotalShips = 100;
        settings.planetResourcesTime = 30.0f;
        game->addCovenant(korr);
        korr->setDefinitionByName("Korr");
        korr->level = 3; // its ships are worth 30
        game->addCovenant(vash);
        vash->setDefinitionByName("Vash");
        mine = monster("MonsterWorldMine", 1, 10.0f, 10.0f);
        mine->setCovenantIndex(korr->covenantIndex);
    }

    // Places the ship 5 units beside its leader and makes it a follower, which is how the covenant
    // finds and counts a planet's ships. The order of calls is the order in the group.
    Actor* shipOf(Actor* leader, int32_t mission, const char* kind = "MonsterBrute")
    {
        Actor* ship = monster(kind, 1, leader->position.x + 5.0f, leader->position.y);
        ship->setCovenantIndex(korr->covenantIndex);
        ship->shipMission = mission;
        Sentient::addFollower(-1, ship, leader);
        return ship;
    }

    GuardWanting* korr = new GuardWanting();
    ActorCovenant* vash = new ActorCovenant();
    Actor* mine = nullptr;
};
}

TEST_F(ActorCovenantServicesTest, AGuardWaitCountsTheMissingMineralsAtTheProductionRate)
{
    // Checked first because each wait below rests on it: 6 minerals in 30 seconds are 0.2 a
    // second.
    ASSERT_FLOAT_EQ(mine->getMineralsProduction(mine->getPopulationThousands(), true), 6.0f);
    struct Case
    {
        const char* what;
        float wanted;
        int32_t guards, minerals, knownCost;
        float turnLeft; // seconds left of the production turn; 0: its timer is not running
        float expected;
    };
    // Six minerals a step of 30 s: 12 a minute. A normal guard costs 30, a smaller one 20.
    const Case cases[] = {
        {"no guard wanted", 0.0f, 0, 0, 30, 0.0f, 0.0f},
        {"all its guards out", 1000.0f, 2, 0, 30, 0.0f, 0.0f},
        {"a guard short by 24", 1000.0f, 1, 6, 30, 0.0f, 120.0f},
        {"the first guard is a smaller one", 1000.0f, 0, 8, 20, 0.0f, 60.0f},
        {"enough minerals, the turn still runs", 1000.0f, 1, 40, 30, 17.0f, 17.0f},
        {"short by 6, a shorter turn", 1000.0f, 1, 24, 30, 10.0f, 30.0f},
    };
    // A wait is the missing minerals at 0.2 a second: 30 - 6 = 24 take 120 seconds, 20 - 8 = 12
    // take 60. With nothing missing, the 17 seconds left of the turn remain. Short by 6, the 30
    // seconds needed outlast the 10 left, so the longer time stands.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        korr->planetWants = c.wanted;
        // The other prices are zeroed, so reading the wrong one would not give the expected wait.
        // A planet without guards uses the smaller ship's price, one that has a guard the normal
        // price.
        korr->lastShipCost.fill(0);
        korr->lastShipCost[c.guards == 0 ? ActorCovenant::LastCostSmaller : ActorCovenant::LastCostNormal] =
            c.knownCost;
        std::vector<Actor*> guards;
        for (int32_t i = 0; i < c.guards; ++i)
            guards.push_back(shipOf(mine, ShipMission::Guard));
        mine->setStat(CharacterStat::Minerals, c.minerals);
        mine->productionTimer.active = c.turnLeft > 0.0f;
        mine->productionTimer.remaining = c.turnLeft;
        EXPECT_FLOAT_EQ(korr->getGuardWaitTime(mine), c.expected);
        // Guards left over would count toward the limit of two in the next case and change which
        // price applies.
        for (Actor* guard : guards)
            game->deleteEntity(guard, true);
    }
    EXPECT_FLOAT_EQ(korr->getGuardWaitTime(nullptr), 0.0f);
}

TEST_F(ActorCovenantServicesTest, AGuardWaitWithoutAKnownPriceLearnsItFromATrialShipThatIsGone)
{
    korr->planetWants = 1000.0f;
    // One guard is already out, so the next would be a normal one and its price is the one to be
    // learnt.
    shipOf(mine, ShipMission::Guard);
    mine->setStat(CharacterStat::Minerals, 0);
    // Counted before the call, because the wait is found by building a real ship and removing it
    // again; the number must be the same afterwards.
    const int32_t entities = game->countEntities();
    const float wait = korr->getGuardWaitTime(mine);
    EXPECT_EQ(korr->lastShipCost[ActorCovenant::LastCostNormal], 30) << "learnt from the trial";
    EXPECT_FLOAT_EQ(wait, 150.0f); // 30 minerals at 12 a minute
    EXPECT_EQ(game->countEntities(), entities) << "the trial ship is removed";
    EXPECT_EQ(game->countGroupMembersOfType(mine, ShipMission::Guard), 1);
    EXPECT_EQ(korr->activity.launches, 0) << "a trial is no launch";
}

TEST_F(ActorCovenantServicesTest, TheLastShipCostIsTheCivilianOneOnlyForCivilianMissions)
{
    // Four different prices show by the returned value which entry was read; 20 and 90 must never
    // come back.
    korr->lastShipCost = {30, 20, 90, 12};
    for (int32_t mission = ShipMission::None; mission <= ShipMission::Transfer; ++mission)
    {
        // Relies on the civilian missions being numbered without a gap from FoodFreighter to
        // Diplomat. A new mission placed among them would be expected to cost the civilian price.
        const bool civilian = mission >= ShipMission::FoodFreighter && mission <= ShipMission::Diplomat;
        EXPECT_EQ(korr->getLastShipCost(mission), civilian ? 12 : 30) << "mission " << mission;
    }
}

TEST_F(ActorCovenantServicesTest, AQuestTakesTheFirstShipOfAPlanetAndNeverAStation)
{
    // The station joins the group first, so the search has to pass over it to reach the ships
    // behind it.
    Actor* station = shipOf(mine, ShipMission::None, "MonsterStation");
    ASSERT_TRUE(station->isStarbase());
    EXPECT_FALSE(korr->removeOneShipOfPlanet(mine)) << "a station alone stays";
    Actor* scout = shipOf(mine, ShipMission::Scout);
    Actor* guard = shipOf(mine, ShipMission::Guard);
    EXPECT_TRUE(korr->removeOneShipOfPlanet(mine));
    EXPECT_TRUE(scout->isBeingRemoved()) << "the first ship goes first";
    EXPECT_FALSE(guard->isBeingRemoved());
    EXPECT_TRUE(korr->removeOneShipOfPlanet(mine));
    EXPECT_TRUE(guard->isBeingRemoved());
    // Both ships are only marked for removal at this point, so the search must skip marked ones
    // and find nothing left.
    EXPECT_FALSE(korr->removeOneShipOfPlanet(mine)) << "ships on their way out are not taken twice";
    EXPECT_FALSE(station->isBeingRemoved());
    EXPECT_FALSE(korr->removeOneShipOfPlanet(nullptr));
}

TEST_F(ActorCovenantServicesTest, OnlyAZoneOfTheWorldIsMarkedFullyExplored)
{
    const int32_t zones = g_worldServices->getLevelCount();
    // Two zones are needed at least: zone 1 is marked and zone 0 shows that its neighbour stays
    // untouched.
    ASSERT_GT(zones, 1);
    korr->exploredSystems.assign(static_cast<size_t>(zones), std::vector<bool>{true, true});
    korr->fullyExploredZones.assign(static_cast<size_t>(zones), false);
    korr->markZoneFullyExplored(1);
    EXPECT_TRUE(korr->fullyExploredZones[1]);
    EXPECT_TRUE(korr->exploredSystems[1].empty()) << "its block set is released";
    EXPECT_FALSE(korr->fullyExploredZones[0]);
    // These are the first indexes beyond either end of the world; they must neither write to the
    // lists nor make them grow.
    for (int32_t zone : {-1, zones})
        korr->markZoneFullyExplored(zone);
    EXPECT_EQ(korr->fullyExploredZones.size(), static_cast<size_t>(zones)) << "nothing outside the world";
}

TEST_F(ActorCovenantServicesTest, AQuestGoesToAPlanetOfAnotherCovenantThanTheChooser)
{
    Actor* other = monster("MonsterWorldMine", 1, 40.0f, 40.0f);
    other->setCovenantIndex(vash->covenantIndex);
    // The choice is random, so it is repeated. Korr's own mine is the only other planet placed
    // here, and it must not come up in any of the five draws.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(korr->randomPlanetOfRandomCovenant(), other);
}
