// Kinds of planets: how many people they hold, what they produce and what they turn into when
// ruined. "DegradePlanetType" names another entry of this file.

PlanetTypeTerran
{
	Type			PlanetType
	Name			"$$PlanetTypeTerran$$"
	MaxPopulationMult	1.5
	BaseFoodProduced	4
	FoodProducedPerPop	1.2
	BaseMineralsProduced	2
	MineralsProducedPerPop	0.4
	MineralsMultPerLevel	0.05
	BaseTechnologyProduced	1
	TechnologyProducedPerPop	0.3
	TechnologyMultPerLevel	0.1
	BaseMoneyProduced	3
	MoneyProducedPerPop	0.5
	MoneyMultPerLevel	0.1
	DegradePlanetType	PlanetTypeBarren
	MinLevel		1
}

PlanetTypeOcean
{
	Type			PlanetType
	Name			"$$PlanetTypeOcean$$"
	MaxPopulationMult	1.2
	BaseFoodProduced	6
	FoodProducedPerPop	1.4
	BaseMineralsProduced	0
	MineralsProducedPerPop	0.1
	MineralsMultPerLevel	0
	BaseTechnologyProduced	1
	TechnologyProducedPerPop	0.4
	TechnologyMultPerLevel	0.1
	BaseMoneyProduced	2
	MoneyProducedPerPop	0.4
	MoneyMultPerLevel	0.05
	DegradePlanetType	PlanetTypeToxic
	MinLevel		2
}

PlanetTypeDesert
{
	Type			PlanetType
	Name			"$$PlanetTypeDesert$$"
	MaxPopulationMult	0.7
	BaseFoodProduced	1
	FoodProducedPerPop	0.6
	BaseMineralsProduced	4
	MineralsProducedPerPop	0.8
	MineralsMultPerLevel	0.15
	BaseTechnologyProduced	0
	TechnologyProducedPerPop	0.2
	TechnologyMultPerLevel	0.05
	BaseMoneyProduced	1
	MoneyProducedPerPop	0.3
	MoneyMultPerLevel	0.05
	DegradePlanetType	PlanetTypeBarren
	MinLevel		1
}

PlanetTypeToxic
{
	Type			PlanetType
	Name			"$$PlanetTypeToxic$$"
	MaxPopulationMult	0.4
	BaseFoodProduced	0
	FoodProducedPerPop	0.3
	BaseMineralsProduced	3
	MineralsProducedPerPop	0.6
	MineralsMultPerLevel	0.1
	BaseTechnologyProduced	2
	TechnologyProducedPerPop	0.5
	TechnologyMultPerLevel	0.15
	BaseMoneyProduced	0
	MoneyProducedPerPop	0.2
	MoneyMultPerLevel	-0.05
	DegradePlanetType	PlanetTypeBarren
	MinLevel		3
}

PlanetTypeBarren
{
	Type			PlanetType
	Name			"$$PlanetTypeBarren$$"
	MaxPopulationMult	0.2
	BaseFoodProduced	0
	FoodProducedPerPop	0.1
	BaseMineralsProduced	5
	MineralsProducedPerPop	0.5
	MineralsMultPerLevel	0.1
	BaseTechnologyProduced	0
	TechnologyProducedPerPop	0.1
	TechnologyMultPerLevel	0
	BaseMoneyProduced	0
	MoneyProducedPerPop	0.1
	MoneyMultPerLevel	-0.1
	MinLevel		4
}
