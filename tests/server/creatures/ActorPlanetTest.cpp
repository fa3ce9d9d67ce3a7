// A planet's production by its covenant's level and corruption, its growth and starvation with
// the last planet's floor, the population limit of a type the covenant may not yet settle, the
// health its people give it, and its worth to a covenant.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

namespace
{
const char* const planetDefinitions = R"(
PlanetTypeTerran
{
	Type			PlanetType
	MaxPopulationMult	2
	BaseFoodProduced	1
	FoodProducedPerPop	3
	BaseMineralsProduced	2
	MineralsProducedPerPop	4
	MineralsMultPerLevel	-0.1
	TechnologyProducedPerPop	1
	TechnologyMultPerLevel	0.5
	MoneyProducedPerPop	2
	MinLevel		1
}

PlanetTypeRemote
{
	Type			PlanetType
	MaxPopulationMult	2
	MinLevel		10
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

StatusEffectHarvest
{
	Type			StatusEffect
	DynamicStatMultFoodProduction	1
	DynamicStatMultMineralsProduction	0.5
}

MonsterWorldRemote
{
	Type			MonsterType
	Archetype		ArchetypeWorld
	PlanetType		PlanetTypeRemote
	PlanetSize		5
	MinLevel		1
	MaxLevel		20
}
)";

// Zones whose monster level the test sets.
class LeveledWorld : public testing_support::SmallWorld
{
public:
    int32_t getLevelMonsterLevel(int32_t level) const override { return level == 2 ? zoneLevel : 1; }
    int32_t zoneLevel = 1;
};

class ActorPlanetTest : public testing_support::ActorFixture
{
protected:
    ActorPlanetTest() : ActorFixture(std::string(planetDefinitions) + testing_support::planetMonsterDefinitions), savedWorld(g_worldServices)
    {
        // The monster types were read before the planet types existed: they take theirs now.
        settings.buildPlanetTypeRegistry();
        const_cast<MonsterType*>(type("MonsterWorldTerran"))->planetType = settings.findPlanetType("PlanetTypeTerran");
        const_cast<MonsterType*>(type("MonsterWorldRemote"))->planetType = settings.findPlanetType("PlanetTypeRemote");
        g_worldServices = &leveled;
        game->addCovenant(owner);
        settings.planetHealthMult = 50.0f;
        settings.planetHealthMultPerLevel = 0.25f;
        settings.difficultyPlanetHealthMult.fill(1.0f);
    }
    ~ActorPlanetTest() override { g_worldServices = savedWorld; }

    Actor* planet(const char* typeName, float persons)
    {
        Actor* made = monster(typeName, 1);
        made->setCovenantIndex(owner->covenantIndex);
        made->setStat(CharacterStat::Population, static_cast<int32_t>(persons));
        return made;
    }

    WorldServices* savedWorld;
    LeveledWorld leveled;
    ActorCovenant* owner = new ActorCovenant();
};
}

TEST_F(ActorPlanetTest, ProductionByLevelAndCorruption)
{
    Actor* world = planet("MonsterWorldTerran", 2000.0f);
    ASSERT_TRUE(world->isPlanet());
    struct Case
    {
        int32_t level;
        float corruption;
        float food, minerals, technology, money;
    };
    // pop 2: food 3 x 2 + 1 = 7 (no level, no corruption); minerals 4 x 2 + 2 = 10, at level 3
    // divided by 1 + 0.2; technology 2, at level 3 times 1 + 1; money 4, no per-level growth.
    const Case cases[] = {
        {1, 1.0f, 7.0f, 10.0f, 2.0f, 4.0f},
        {3, 1.0f, 7.0f, 10.0f / 1.2f, 4.0f, 4.0f},
        {3, 0.5f, 7.0f, 5.0f / 1.2f, 2.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        owner->level = c.level;
        owner->corruptionFactor = c.corruption;
        EXPECT_FLOAT_EQ(world->getFoodProduction(2.0f), c.food) << c.level;
        EXPECT_FLOAT_EQ(world->getMineralsProduction(2.0f, true), c.minerals) << c.level;
        EXPECT_FLOAT_EQ(world->getTechnologyProduction(2.0f, true), c.technology) << c.level;
        EXPECT_FLOAT_EQ(world->getMoneyProduction(2.0f, true), c.money) << c.level;
    }
    EXPECT_FLOAT_EQ(world->getMineralsProduction(2.0f, false), 5.0f) << "without the level";
}

TEST_F(ActorPlanetTest, StarvationAndGrowth)
{
    settings.foodEatenPerPopulation = 1.5f; // need 3 for 2,000 persons
    settings.missingFoodPopulationGrowthMult = -0.1f;
    settings.minMissingFoodPopulationGrowth = -0.15f;
    settings.basePopulationGrowth = 0.1f;
    settings.extraFoodPopulationGrowthMult = 0.05f;
    settings.maxExtraPopulationGrowth = 0.1f;
    Actor* world = planet("MonsterWorldTerran", 2000.0f);

    // Food -6: emptied, growth max(2 x -0.1, -0.15) = -0.15: 2,000 becomes 1,700.
    world->setStat(CharacterStat::Food, -6);
    world->growPopulation();
    EXPECT_EQ(world->getStat(CharacterStat::Food), 0);
    EXPECT_FLOAT_EQ(world->getPopulationGrowth(), -0.15f);
    EXPECT_EQ(world->getStat(CharacterStat::Population), 1700);

    // Food 60 for a need of 2.55: extra 0.05 x 60 / 2.55 = 1.18 is capped at 0.1, using
    // ceil(60 x 0.1 / 1.18) = 6 of it; growth 0.1 + 0.1.
    world->setStat(CharacterStat::Food, 60);
    world->growPopulation();
    EXPECT_EQ(world->getStat(CharacterStat::Food), 54);
    EXPECT_FLOAT_EQ(world->getPopulationGrowth(), 0.2f);
    EXPECT_EQ(world->getStat(CharacterStat::Population), 2040);

    // The covenant's only planet does not starve below 250 persons.
    settings.missingFoodPopulationGrowthMult = -10.0f;
    settings.minMissingFoodPopulationGrowth = -10.0f;
    world->setStat(CharacterStat::Food, -1000);
    world->growPopulation();
    EXPECT_EQ(world->getStat(CharacterStat::Population), 250);
    world->setStat(CharacterStat::Food, -1000);
    world->growPopulation();
    EXPECT_EQ(world->getStat(CharacterStat::Population), 250);
    // With a second planet it does.
    planet("MonsterWorldTerran", 2000.0f);
    world->setStat(CharacterStat::Food, -1000);
    world->growPopulation();
    EXPECT_EQ(world->getStat(CharacterStat::Population), 0);
}

TEST_F(ActorPlanetTest, PopulationLimitAndHealth)
{
    Actor* world = planet("MonsterWorldTerran", 2500.0f);
    Actor* remote = monster("MonsterWorldRemote", 1);
    owner->level = 5;
    EXPECT_FLOAT_EQ(world->getMaxPopulationFor(owner), 10.0f);
    EXPECT_FLOAT_EQ(remote->getMaxPopulationFor(owner), 0.0f) << "MinLevel 10 and not its own";
    remote->setCovenantIndex(owner->covenantIndex);
    EXPECT_FLOAT_EQ(remote->getMaxPopulationFor(owner), 10.0f) << "already its own";

    // Zone level 5: ((5 - 1) x 0.25 + 1) x 50 x 1 = 100 health per thousand.
    leveled.zoneLevel = 5;
    EXPECT_EQ(world->getPlanetHealthForPopulation(2.5f), 250);
    EXPECT_FLOAT_EQ(world->getPopulationForPlanetHealth(250), 2.5f);
    world->setPopulation(2.5f, true);
    EXPECT_EQ(world->health, 250);
    world->setPopulation(40.0f, false);
    EXPECT_EQ(world->getStat(CharacterStat::Population), 10000) << "held to the limit";
}

// Its health follows its population at the zone's health per thousand, and so does its maximum:
// a stats update keeps the health its people give it.
TEST_F(ActorPlanetTest, AStatsUpdateKeepsThePlanetsHealthFromItsPeople)
{
    Actor* world = planet("MonsterWorldTerran", 2500.0f);
    owner->level = 5;
    leveled.zoneLevel = 5; // 100 health per thousand, 10 thousand at most
    world->setPopulation(2.5f, true);
    world->updateStats(false);
    EXPECT_EQ(world->maxHealth, 1000);
    EXPECT_EQ(world->health, 250);
    EXPECT_EQ(world->getStat(CharacterStat::Population), 2500);
}

TEST_F(ActorPlanetTest, APlanetsWorthToACovenant)
{
    settings.planetKnowledgeValueBase = 10.0f;
    settings.planetKnowledgeValuePopulationMult = 0.0f;
    settings.planetKnowledgeValueDistanceMult = -0.5f;
    settings.planetKnowledgeValueDestroyedMult = -1.0f;
    Actor* world = planet("MonsterWorldTerran", 0.0f);
    const float base = 10.0f * settings.levelDifferenceMultiplier(1, 1, true);
    EXPECT_FLOAT_EQ(owner->ratePlanet(world, false, nullptr, false), 0.0f) << "uninhabited";
    EXPECT_FLOAT_EQ(owner->ratePlanet(world, true, nullptr, false), base) << "no terms: score 0";
    // Two jumps away (zone 0 to zone 2): score -1, half the base.
    Actor* home = planet("MonsterWorldTerran", 1000.0f);
    home->position.zone = 0;
    EXPECT_FLOAT_EQ(owner->ratePlanet(world, true, home, false), base / 2.0f);
    world->timesDestroyed = 3;
    EXPECT_FLOAT_EQ(owner->ratePlanet(world, true, nullptr, false), base / 4.0f) << "three destructions: -3";
}

// A finished station's production bonuses count after the planet's own, as the planet's would;
// a station still being built gives none.
TEST_F(ActorPlanetTest, AFinishedStationAddsItsProductionBonuses)
{
    Actor* world = planet("MonsterWorldTerran", 2000.0f);
    const float food = world->getFoodProduction(2.0f);
    const float minerals = world->getMineralsProduction(2.0f, true);
    world->addStatusEffectByName("StatusEffectHarvest", world, 1, 0);
    const float foodWithBonus = world->getFoodProduction(2.0f);
    const float mineralsWithBonus = world->getMineralsProduction(2.0f, true);
    ASSERT_GT(foodWithBonus, food);
    ASSERT_GT(mineralsWithBonus, minerals);
    world->endStatusEffectByName("StatusEffectHarvest");
    world->update(0.0f);
    ASSERT_FLOAT_EQ(world->getFoodProduction(2.0f), food);

    Actor* station = monster("MonsterStation", 1, 12.0f, 10.0f);
    ASSERT_TRUE(station->isStarbase());
    Sentient::addFollower(-1, station, world);
    ASSERT_EQ(world->getStarbase(), station);
    station->addStatusEffectByName("StatusEffectHarvest", station, 1, 0);
    EXPECT_FLOAT_EQ(world->getFoodProduction(2.0f), foodWithBonus);
    EXPECT_FLOAT_EQ(world->getMineralsProduction(2.0f, true), mineralsWithBonus);

    const_cast<MonsterType*>(station->monsterType)->buildingModelNames = {"Objects/stationFrame.mdl"};
    station->constructionStage = 0;
    ASSERT_FALSE(station->appliesBonuses());
    EXPECT_FLOAT_EQ(world->getFoodProduction(2.0f), food) << "still being built";
}

// A computer covenant without a member keeps its planets' money in its own purse, the one its
// ships are paid from, whether or not crystals count as gold.
TEST_F(ActorPlanetTest, AComputerCovenantsPlanetPaysItsMoneyIntoTheCovenantsPurse)
{
    for (const bool crystalsAsGold : {false, true})
    {
        settings.useCrystalsAsGold = crystalsAsGold;
        owner->level = 1;
        owner->stats.set(CovenantStat::Money, 10);
        Actor* world = planet("MonsterWorldTerran", 2000.0f);
        world->updatePlanetProduction(); // the first call only starts the timer
        world->productionTimer.remaining = 0.0f;
        world->updatePlanetProduction();
        EXPECT_EQ(owner->stats.get(CovenantStat::Money), 14) << "money 4 for 2,000 persons; crystals " << crystalsAsGold;
    }
}

// A fight ends both ways when one side changes covenant: a monster that joins the planet's
// covenant (recruited, or handed over with a planet it took) and a planet taken by its attacker's
// covenant no longer fight each other, so a covenant's ships never turn on its own planets.
TEST_F(ActorPlanetTest, ChangingCovenantEndsTheFightsWithTheNewSide)
{
    auto* rival = new ActorCovenant();
    game->addCovenant(rival);
    for (const bool monsterJoins : {true, false})
    {
        Actor* world = planet("MonsterWorldTerran", 2000.0f);
        Actor* raider = monster("MonsterBrute", 5, 12.0f, 10.0f);
        const_cast<MonsterArchetype*>(world->archetype)->canBeAttacked = true;
        if (!monsterJoins)
            raider->setCovenantIndex(rival->covenantIndex);
        raider->addOpponent(world);
        ASSERT_TRUE(raider->isEnemy(world)) << "joins " << monsterJoins;
        ASSERT_FALSE(world->getAttackers().empty());

        if (monsterJoins)
            raider->setCovenantIndex(owner->covenantIndex);
        else
            world->setCovenantIndex(rival->covenantIndex);
        EXPECT_FALSE(raider->isEnemy(world)) << "joins " << monsterJoins;
        EXPECT_TRUE(raider->opponents.empty());
        EXPECT_TRUE(world->getAttackers().empty());
        EXPECT_EQ(raider->getTarget(), nullptr);
    }
}
