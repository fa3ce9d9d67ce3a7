// A computer covenant's stations: how many military ones a sector allows, their price, the choice
// and building of a station (never without the expansion data), and the stages it is built in.
#include "tests/support/QuietPlatform.h"
#include "server/covenants/ActorCovenant.h"
#include "tests/server/covenants/FleetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The farm lists two building models at 10 seconds a stage, so it stands at one third, then two
// thirds, before it is finished. The half credit in the fort's base price is there to show
// rounding.
const char* const stationDefinitions = R"(
ArchetypeStation
{
	Type			MonsterArchetype
	Class			ClassMonsterGeneric
	LightType		Normal
	LootRarity		Normal
	HealthMult		1
	Starbase		1
}

MonsterFarmStation
{
	Type			MonsterType
	Archetype		ArchetypeStation
	Name			"$$MonsterFarmStation$$"
	MinLevel		1
	MaxLevel		20
	ModelName		"Models/farm.mdl"
	BuildingModelName	"Models/farm0.mdl"
	BuildingModelName	"Models/farm1.mdl"
	StageBuildTime		10
}

ArchetypeFort
{
	Type			MonsterArchetype
	Class			ClassMonsterGeneric
	LightType		Normal
	LootRarity		Normal
	HealthMult		1
	Starbase		1
	StarbaseMilitary	1
}

MonsterFort
{
	Type			MonsterType
	Archetype		ArchetypeFort
	Name			"$$MonsterFort$$"
	MinLevel		1
	MaxLevel		20
	ModelName		"Models/fort.mdl"
}

Korr
{
	Type			Covenant
	Name			Korr
	StarbaseFood		MonsterFarmStation
	StarbaseMilitary	MonsterFort
	StarbaseCostNonMilitaryBase	400
	StarbaseCostNonMilitaryPerLevel	50
	StarbaseCostMilitaryBase	800.5
	StarbaseCostMilitaryPerLevel	100
	MaxMilitaryStarbases	2
}
)";

// A sector whose size multiplier the test sets.
class SizedWorld : public testing_support::SmallWorld
{
public:
    float getSectionMinLevelsMult() const override { return mult; }
    // At 1 the sector leaves the covenant's own limit as it is.
    float mult = 1.0f;
};

class ActorCovenantStarbaseTest : public testing_support::FleetFixture
{
protected:
    // The old platform is saved in the initializer list, before the body points the global at the
    // fixture's own.
    ActorCovenantStarbaseTest() : FleetFixture(stationDefinitions), savedPlatform(g_platform)
    {
        // With both multipliers at 1 a station's price is taken unchanged from the planet's
        // minerals and from the covenant's money: a price of 400 lowers each by 400.
        settings.raceShipMineralCostMult = 1.0f;
        settings.raceShipCreditsCostMult = 1.0f;
        settings.starbaseDistanceFromPlanet = 20.0f;
        g_worldServices = &sized;
        g_platform = &platform;
        game->addCovenant(korr);
        korr->setDefinitionByName("Korr");
        home = planetOf(korr, 30.0f, 30.0f);
        home->setStat(CharacterStat::Population, 1000);
    }
    // The quiet platform is a member and dies with the fixture, so the global must stop pointing
    // at it here.
    ~ActorCovenantStarbaseTest() override { g_platform = savedPlatform; }

    PlatformSystem* savedPlatform;
    testing_support::QuietPlatform platform;
    SizedWorld sized;
    ActorCovenant* korr = new ActorCovenant();
    Actor* home = nullptr;
};
}

TEST_F(ActorCovenantStarbaseTest, MilitaryStationsGrowWithTheSectorAndPricesWithTheLevel)
{
    struct Case
    {
        int32_t allowed;
        float mult;
        int32_t max;
    };
    // The halves tell rounding up from truncation, which would give 2 and 4. The last row shows
    // that a whole product gains nothing.
    const Case cases[] = {{2, 1.25f, 3}, {3, 1.5f, 5}, {2, 1.0f, 2}}; // ceil(2.5), ceil(4.5)
    for (const Case& c : cases)
    {
        // The limit is written into the definition the covenant already uses, so each row takes
        // effect without loading new data.
        const_cast<CovenantDefinition*>(korr->getDefinition())->MaxMilitaryStarbases = c.allowed;
        sized.mult = c.mult;
        EXPECT_EQ(korr->maxMilitaryStations(), c.max) << c.allowed << " x " << c.mult;
    }
    const CovenantDefinition& d = *korr->getDefinition();
    EXPECT_EQ(ActorCovenant::starbaseCost(d, 1, false), 400);
    // Level 1 pays the bare base and each further level adds one step: 400 + 2 x 50 = 500.
    EXPECT_EQ(ActorCovenant::starbaseCost(d, 3, false), 500);
    EXPECT_EQ(ActorCovenant::starbaseCost(d, 1, true), 801) << "rounded up";
    EXPECT_EQ(ActorCovenant::starbaseCost(d, 3, true), 1001);
}

TEST_F(ActorCovenantStarbaseTest, TheBestFoodPlanetBuildsItsStationOnlyWithTheExpansion)
{
    // Minerals and money both cover the farm's 400 from the start, so the first refusal comes from
    // the expansion data and not from the price.
    home->setStat(CharacterStat::Minerals, 1000);
    korr->stats.set(CovenantStat::Money, 1000);
    EXPECT_FALSE(korr->tryStarbase(home)) << "no expansion data";

    platform.setExpansionPresent(true);
    ASSERT_TRUE(korr->tryStarbase(home));
    EXPECT_TRUE(ActorCovenant::hasFollowerOfType(home, entry("MonsterFarmStation"), false));
    // A null type matches a station of any kind, and the last argument asks for finished ones
    // only, so a farm still being built does not count.
    EXPECT_FALSE(ActorCovenant::hasFollowerOfType(home, nullptr, true)) << "not finished yet";
    EXPECT_EQ(home->getStat(CharacterStat::Minerals), 600);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 600);
    // The 600 left of each would still pay for another farm at 400, so it is the station already
    // there that stops this one.
    EXPECT_FALSE(korr->tryStarbase(home)) << "one station a planet";

    // A second planet of the covenant: the food station is taken.
    Actor* other = planetOf(korr, 40.0f, 50.0f);
    // Minerals are plentiful here, but the purse holds 600, less than the 801 a fort costs at
    // level 1.
    other->setStat(CharacterStat::Minerals, 1000);
    EXPECT_FALSE(korr->tryStarbase(other));
}

TEST_F(ActorCovenantStarbaseTest, AStationIsBuiltStageByStageKeepingItsShareOfHealth)
{
    Actor* station = monster("MonsterFarmStation", 1);
    ASSERT_TRUE(station->isStarbase());
    station->startConstruction();
    EXPECT_EQ(station->constructionStage, 0);
    EXPECT_FALSE(station->appliesBonuses());
    // The fraction is the current stage plus one over the building models plus one: (0 + 1) / (2 +
    // 1).
    EXPECT_FLOAT_EQ(station->getConstructionFraction(), 1.0f / 3.0f);

    station->health = station->maxHealth / 2;
    // Time adds up over calls: 9.5 seconds fall short of the stage's 10, and the next half second
    // completes it. Both values are exact as floats, so the sum reaches 10 without rounding error.
    station->updateConstruction(9.5f);
    EXPECT_EQ(station->constructionStage, 0);
    station->updateConstruction(0.5f);
    EXPECT_EQ(station->constructionStage, 1);
    EXPECT_FLOAT_EQ(station->getConstructionFraction(), 2.0f / 3.0f);
    // The maximum is read again after the stage change, so this checks the share of health and not
    // the old amount. The tolerance of 1 allows for whole-number rounding.
    EXPECT_NEAR(station->health, station->maxHealth / 2, 1);

    station->updateConstruction(10.0f);
    // Stage -1 means that nothing is under construction, and only then do the bonuses apply.
    EXPECT_EQ(station->constructionStage, -1);
    EXPECT_TRUE(station->appliesBonuses());
    EXPECT_FLOAT_EQ(station->getConstructionFraction(), 1.0f);
}

TEST_F(ActorCovenantStarbaseTest, MilitaryStationsStopAtTheSectorsLimit)
{
    // Every civilian kind is the farm here: once the home carries it, the other planets may only
    // have military stations, two allowed x 1.25 = 3.
    auto* d = const_cast<CovenantDefinition*>(korr->getDefinition());
    d->StarbaseMinerals = d->StarbaseTech = d->StarbaseMoney = d->StarbaseFood;
    sized.mult = 1.25f;
    platform.setExpansionPresent(true);
    std::vector<Actor*> planets{home};
    for (int32_t i = 1; i < 6; ++i)
        planets.push_back(planetOf(korr, 30.0f + 100.0f * static_cast<float>(i), 30.0f));
    // Minerals and money far exceed the farm and three forts, 400 + 3 x 801 = 2803 at level 1, so
    // only the limit can end the building.
    for (Actor* planet : planets)
        planet->setStat(CharacterStat::Minerals, 100000);
    korr->stats.set(CovenantStat::Money, 100000);
    ASSERT_TRUE(korr->tryStarbase(home));

    // Rounds of planet turns, the military planet found afresh each round as the update does.
    int32_t built = 0;
    // Five rounds leave two after the third fort, in which every planet must refuse.
    for (int32_t round = 0; round < 5; ++round)
    {
        // Without this reset the planet chosen in an earlier round would be kept, though it may
        // already carry its fort. The break below allows one station a round, so each new one gets
        // a fresh choice.
        korr->militaryStationCached = false;
        for (Actor* planet : planets)
            if (korr->tryStarbase(planet))
            {
                ++built;
                break;
            }
    }
    EXPECT_EQ(built, 3);
    EXPECT_EQ(korr->countMilitaryStations(), 3);
    // Stations still being built count here too. Two bare planets show that the farm and the three
    // forts each stand at a planet of their own.
    const auto bare = std::count_if(planets.begin(), planets.end(), [](const Actor* planet) {
        return !ActorCovenant::hasFollowerOfType(planet, nullptr, false);
    });
    EXPECT_EQ(bare, 2) << "six planets, four stations";
}
