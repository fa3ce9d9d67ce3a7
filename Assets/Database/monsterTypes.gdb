// Monster types: the concrete monsters of the game. Each names its archetype; the unique
// versions take their Base from the ordinary type they are a version of.

// Keys every type starts from; never built on its own.
MonsterTypeBase
{
	Type				MonsterType
	BaseOnly			1
	Rarity				Normal
	CountAsKill			1
	MoraleBase			50
	SavedRelationMult		1.0
	DamagePercentPhysical		1
}

MonsterPirateSkiff
{
	Base				MonsterTypeBase
	Archetype			ArchetypePirate
	Name				"Pirate skiff"
	PluralName			"Pirate skiffs"
	MinLevel			1
	MaxLevel			6
	Music				MusicPirateBattle
}

MonsterPirateRaider
{
	Base				MonsterTypeBase
	Archetype			ArchetypePirate
	Name				"Pirate raider"
	PluralName			"Pirate raiders"
	MinLevel			4
	MaxLevel			12
	Music				MusicPirateBattle
}

MonsterPirateCorsair
{
	Base				MonsterTypeBase
	Archetype			ArchetypePirate
	Name				"Pirate corsair"
	PluralName			"Pirate corsairs"
	MinLevel			10
	MaxLevel			20
	UniqueVersion			MonsterRedbeard
	Music				MusicPirateBattle
}

MonsterPirateDreadnought
{
	Base				MonsterTypeBase
	Archetype			ArchetypePirate
	Name				"Pirate dreadnought"
	PluralName			"Pirate dreadnoughts"
	MinLevel			18
	MaxLevel			30
	Rarity				Rare
	Scale				1.4
	SpawnChance			4
	Music				MusicPirateBattle
}

MonsterScoutDrone
{
	Base				MonsterTypeBase
	Archetype			ArchetypeDrone
	Name				"Scout drone"
	PluralName			"Scout drones"
	MinLevel			1
	MaxLevel			5
}

MonsterGunDrone
{
	Base				MonsterTypeBase
	Archetype			ArchetypeDrone
	Name				"Gun drone"
	PluralName			"Gun drones"
	MinLevel			3
	MaxLevel			10
}

MonsterLancerDrone
{
	Base				MonsterTypeBase
	Archetype			ArchetypeDrone
	Name				"Lancer drone"
	PluralName			"Lancer drones"
	MinLevel			8
	MaxLevel			18
	Rarity				Uncommon
}

MonsterFighterDrone
{
	Base				MonsterTypeBase
	Archetype			ArchetypeFighter
	Name				"Fighter drone"
	PluralName			"Fighter drones"
	MinLevel			1
	MaxLevel			30
}

MonsterSiegeDrone
{
	Base				MonsterTypeBase
	Archetype			ArchetypeDrone
	Name				"Siege drone"
	PluralName			"Siege drones"
	MinLevel			15
	MaxLevel			30
	Rarity				Rare
}

// The portal a town attack comes through; the quest lets it keep only a share of its hull.
MonsterTownAttackGate
{
	Base				MonsterTypeBase
	Archetype			ArchetypeSentinel
	Name				"Raider portal"
	PluralName			"Raider portals"
	MinLevel			1
	MaxLevel			100
	CountAsKill			0
}

MonsterVoidLarva
{
	Base				MonsterTypeBase
	Archetype			ArchetypeVoidBeast
	Name				"Void larva"
	PluralName			"Void larvae"
	MinLevel			2
	MaxLevel			8
	Music				MusicVoidSwarm
}

MonsterVoidStalker
{
	Base				MonsterTypeBase
	Archetype			ArchetypeVoidBeast
	Name				"Void stalker"
	PluralName			"Void stalkers"
	MinLevel			6
	MaxLevel			16
	UniqueVersion			MonsterTheDevourer
	Music				MusicVoidSwarm
}

MonsterVoidLeviathan
{
	Base				MonsterTypeBase
	Archetype			ArchetypeVoidBeast
	Name				"Void leviathan"
	PluralName			"Void leviathans"
	MinLevel			14
	MaxLevel			30
	Rarity				VeryRare
	Scale				2.2
	Music				MusicVoidSwarm
}

MonsterLivingAsteroid
{
	Base				MonsterTypeBase
	Archetype			ArchetypeVoidBeast
	Name				"Living asteroid"
	PluralName			"Living asteroids"
	Level				12
	PlanetType			PlanetTypeBarren
	PlanetSize			2
}

MonsterHiveMite
{
	Base				MonsterTypeBase
	Archetype			ArchetypeHiveSwarm
	Name				"Hive mite"
	PluralName			"Hive mites"
	MinLevel			1
	MaxLevel			6
	ParentMonsterType		MonsterHiveQueen
}

MonsterHiveWarrior
{
	Base				MonsterTypeBase
	Archetype			ArchetypeHiveBrood
	Name				"Hive warrior"
	PluralName			"Hive warriors"
	MinLevel			5
	MaxLevel			15
	ParentMonsterType		MonsterHiveQueen
}

MonsterHiveQueen
{
	Base				MonsterTypeBase
	Archetype			ArchetypeHiveBrood
	Name				"Hive queen"
	PluralName			"Hive queens"
	MinLevel			10
	MaxLevel			30
	Rarity				Boss
	ChildMonsterType		MonsterHiveWarrior
	Scale				2.0
	SpawnChance			1
}

MonsterSentinelPost
{
	Base				MonsterTypeBase
	Archetype			ArchetypeSentinel
	Name				"Sentinel post"
	PluralName			"Sentinel posts"
	MinLevel			5
	MaxLevel			15
}

MonsterSentinelFortress
{
	Base				MonsterTypeBase
	Archetype			ArchetypeSentinel
	Name				"Sentinel fortress"
	PluralName			"Sentinel fortresses"
	MinLevel			15
	MaxLevel			30
	Rarity				Rare
	BuildingModelName		"Models/Ships/freighter.mdl"
	BuildingModelName		"Models/Ships/pirateHull.mdl"
	StageBuildTime			90
}

MonsterWarlordKrail
{
	Base				MonsterTypeBase
	Archetype			ArchetypeWarlord
	Name				"Warlord Krail"
	PluralName			"Warlord Krails"
	MinLevel			20
	MaxLevel			30
	Rarity				Boss
	NpcTitle			"Scourge of the Reach"
}

MonsterTraderCaptain
{
	Base				MonsterTypeBase
	Archetype			ArchetypeTrader
	Name				"Trader captain"
	PluralName			"Trader captains"
	MinLevel			1
	MaxLevel			30
	Vendor				1
	CountAsKill			0
	NpcTitle			"Free trader"
	Gambler				1
	ItemChangeTime			90
	MagicChance			25
	MaxItemGenerationTries		10
	AllowWeapons			1
	AllowArmor			1
	AllowMisc			1
	MinGambleSucessChance		0.2
	MaxGambleSucessChance		0.4
	ReputationChange		-1
	CanRestock			1
	SkipEmptySlotChance		1
	VendorRaceSkewChance		0.15
	VendorRaceTechSkewChance	0.1
}

// Hires out guards of the monster kinds near the level of its customers.
MonsterMercenaryBroker
{
	Base				MonsterTypeBase
	Archetype			ArchetypeTrader
	Name				"Mercenary broker"
	PluralName			"Mercenary brokers"
	MinLevel			1
	MaxLevel			30
	Vendor				1
	CountAsKill			0
	NpcTitle			"Mercenary broker"
	GuardVendor			1
	ItemChangeTime			120
	CanRestock			1
	ReputationChange		2
}

MonsterRefugeeShuttle
{
	Base				MonsterTypeBase
	Archetype			ArchetypeRefugee
	Name				"Refugee shuttle"
	PluralName			"Refugee shuttles"
	MinLevel			1
	MaxLevel			30
	CountAsKill			0
	NonQuestVersion			MonsterTraderCaptain
}

// Unique versions.
MonsterRedbeard
{
	Base				MonsterPirateCorsair
	Rarity				Unique
	Name				"Redbeard"
	PluralName			"Redbeards"
	Level				18
	Scale				1.3
	FactionName			RedbeardsCrew
	LightColor			Orange
	LightIntensity			1.0
}

MonsterTheDevourer
{
	Base				MonsterVoidStalker
	Rarity				Unique
	Name				"The Devourer"
	PluralName			"Devourers"
	MinLevel			12
	MaxLevel			22
	Scale				1.6
}

// Stars, drawn by a system's area from its StarSpawn list ("SpawnChance" is the weight, a system
// below "MinLevel" never has one). Their planet counts and the weights they give the planets of
// their system ("PlanetChanceName" with "PlanetChanceMult") are read when the system is filled.
// Stars and planets lie below the plane where ships fly, so they cast no shadow onto it.
StarYellowDwarf
{
	Base				MonsterTypeBase
	Archetype			ArchetypeStar
	NoShadow			1
	BlipTexture			"Textures/Interface/circle.tga"
	BlipTextureSize			40
	Name				"Yellow dwarf"
	PluralName			"Yellow dwarfs"
	Level				1
	SpawnChance			5
	MinPlanets			2
	MaxPlanets			5
	PlanetChanceName		PlanetTerranMedium
	PlanetChanceMult		2
	PlanetChanceName		PlanetOceanLarge
	PlanetChanceMult		1.5
	HoldPosition			1
}

StarRedDwarf
{
	Base				MonsterTypeBase
	Archetype			ArchetypeStar
	NoShadow			1
	BlipTexture			"Textures/Interface/circle.tga"
	BlipTextureSize			28
	Name				"Red dwarf"
	PluralName			"Red dwarfs"
	Level				1
	SpawnChance			4
	Scale				0.55
	MinPlanets			1
	MaxPlanets			3
	PlanetChanceName		PlanetBarrenSmall
	PlanetChanceMult		2
	HoldPosition			1
}

StarWhiteDwarf
{
	Base				MonsterTypeBase
	Archetype			ArchetypeStar
	NoShadow			1
	Name				"White dwarf"
	PluralName			"White dwarfs"
	MinLevel			5
	MaxLevel			50
	SpawnChance			2
	Scale				0.45
	MinPlanets			0
	MaxPlanets			2
	HoldPosition			1
}

StarBlueGiant
{
	Base				MonsterTypeBase
	Archetype			ArchetypeStar
	NoShadow			1
	Name				"Blue giant"
	PluralName			"Blue giants"
	MinLevel			10
	MaxLevel			50
	SpawnChance			1
	Scale				0.8
	MinPlanets			1
	MaxPlanets			4
	PlanetChanceName		PlanetToxicMedium
	PlanetChanceMult		2
	PlanetChanceName		PlanetDesertSmall
	PlanetChanceMult		1.5
	HoldPosition			1
}

StarOrangeDwarf
{
	Base				MonsterTypeBase
	Archetype			ArchetypeStar
	NoShadow			1
	Name				"Orange dwarf"
	PluralName			"Orange dwarfs"
	Level				1
	SpawnChance			3
	Scale				0.6
	MinPlanets			3
	MaxPlanets			3
	PlanetChanceName		PlanetDesertSmall
	PlanetChanceMult		1.5
	PlanetChanceName		PlanetTerranMedium
	PlanetChanceMult		1.2
	HoldPosition			1
}

// The glowing cloud some systems hold.
MonsterNebula
{
	Base				MonsterTypeBase
	Archetype			ArchetypeStar
	NoShadow			1
	Name				"Nebula"
	PluralName			"Nebulae"
	Level				1
	SpawnChance			0
	Scale				0.4
	HoldPosition			1
}

// The planet count of a typical system, for the share of planets a settled sector gives each
// covenant.
BaseSystem
{
	Type				Info
	MinPlanets			2
	MaxPlanets			5
}

// Planets, drawn from a system's PlanetSpawn list; "PlanetTerranMedium" is also the first planet
// of the home system. Like the stars, they cast no shadow.
PlanetTerranMedium
{
	Base				MonsterTypeBase
	Archetype			ArchetypePlanet
	NoShadow			1
	Name				"Terran world"
	PluralName			"Terran worlds"
	Level				1
	SpawnChance			3
	PlanetType			PlanetTypeTerran
	PlanetSize			2
	HoldPosition			1
}

PlanetOceanLarge
{
	Base				MonsterTypeBase
	Archetype			ArchetypePlanet
	NoShadow			1
	Name				"Ocean world"
	PluralName			"Ocean worlds"
	Level				1
	SpawnChance			2
	PlanetType			PlanetTypeOcean
	PlanetSize			3
	HoldPosition			1
}

PlanetDesertSmall
{
	Base				MonsterTypeBase
	Archetype			ArchetypePlanet
	NoShadow			1
	Name				"Desert world"
	PluralName			"Desert worlds"
	Level				1
	SpawnChance			3
	PlanetType			PlanetTypeDesert
	PlanetSize			1
	HoldPosition			1
}

PlanetToxicMedium
{
	Base				MonsterTypeBase
	Archetype			ArchetypePlanet
	NoShadow			1
	Name				"Toxic world"
	PluralName			"Toxic worlds"
	MinLevel			5
	MaxLevel			50
	SpawnChance			2
	PlanetType			PlanetTypeToxic
	PlanetSize			2
	HoldPosition			1
}

PlanetBarrenSmall
{
	Base				MonsterTypeBase
	Archetype			ArchetypePlanet
	NoShadow			1
	Name				"Barren rock"
	PluralName			"Barren rocks"
	Level				1
	SpawnChance			4
	PlanetType			PlanetTypeBarren
	PlanetSize			1
	HoldPosition			1
}

// A storm's tornado, and the monster every network record of an actor is first coded against.
MonsterTornado
{
	Base				MonsterTypeBase
	Archetype			ArchetypeTornado
	Name				"$$MonsterTornado$$"
	PluralName			"$$MonsterTornadoPlural$$"
	CountAsKill			0
	MinLevel			1
	MaxLevel			99
}

MonsterTalon1_1
{
	Base				MonsterTypeBase
	Archetype			ArchetypePirate
	Name				"$$MonsterTalon$$"
	PluralName			"$$MonsterTalonPlural$$"
	MinLevel			1
	MaxLevel			3
}

// ---- covenant civilian ships and stations ----

MonsterCovenantFreighter
{
	Base				MonsterTypeBase
	Archetype			ArchetypeCovenantCivilian
	Name				"Freighter"
	PluralName			"Freighters"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterCovenantLiner
{
	Base				MonsterTypeBase
	Archetype			ArchetypeCovenantCivilian
	Name				"Cruise liner"
	PluralName			"Cruise liners"
	ModelName			"Models/Ships/shuttle.mdl"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterCovenantEnvoy
{
	Base				MonsterTypeBase
	Archetype			ArchetypeCovenantCivilian
	Name				"Envoy ship"
	PluralName			"Envoy ships"
	ModelName			"Models/Ships/shuttle.mdl"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterCovenantColonyShip
{
	Base				MonsterTypeBase
	Archetype			ArchetypeCovenantCivilian
	Name				"Colony ship"
	PluralName			"Colony ships"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

// Raised in three stages of a minute each: a frame, a shell, then the finished station.
MonsterOrbitalStation
{
	Base				MonsterTypeBase
	Archetype			ArchetypeOrbitalStation
	Name				"Orbital station"
	PluralName			"Orbital stations"
	MinLevel			1
	MaxLevel			105
	BuildingModelName		"Models/Ships/shuttle.mdl"
	BuildingModelName		"Models/Ships/freighter.mdl"
	StageBuildTime			60
}

// The covenants' food, minerals, technology and money stations, raised like the orbital station.
MonsterFarmingStation
{
	Base				MonsterTypeBase
	Archetype			ArchetypeFarmingStation
	Name				"Farming station"
	PluralName			"Farming stations"
	MinLevel			1
	MaxLevel			105
	BuildingModelName		"Models/Ships/shuttle.mdl"
	BuildingModelName		"Models/Ships/freighter.mdl"
	StageBuildTime			60
}

MonsterMiningStation
{
	Base				MonsterTypeBase
	Archetype			ArchetypeMiningStation
	Name				"Mining station"
	PluralName			"Mining stations"
	MinLevel			1
	MaxLevel			105
	BuildingModelName		"Models/Ships/shuttle.mdl"
	BuildingModelName		"Models/Ships/freighter.mdl"
	StageBuildTime			60
}

MonsterResearchStation
{
	Base				MonsterTypeBase
	Archetype			ArchetypeResearchStation
	Name				"Research station"
	PluralName			"Research stations"
	MinLevel			1
	MaxLevel			105
	BuildingModelName		"Models/Ships/shuttle.mdl"
	BuildingModelName		"Models/Ships/freighter.mdl"
	StageBuildTime			60
}

MonsterTradingPost
{
	Base				MonsterTypeBase
	Archetype			ArchetypeTradingPost
	Name				"Trading post"
	PluralName			"Trading posts"
	MinLevel			1
	MaxLevel			105
	BuildingModelName		"Models/Ships/shuttle.mdl"
	BuildingModelName		"Models/Ships/freighter.mdl"
	StageBuildTime			60
}


// ---- quest NPCs: one type for each kind of person a quest makes ----

MonsterNpcRescueMale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcRescueMale
	Name				"Castaway"
	PluralName			"Castaways"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcRescueFemale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcRescueFemale
	Name				"Castaway"
	PluralName			"Castaways"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcEscortMale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcEscortMale
	Name				"Passenger"
	PluralName			"Passengers"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcEscortFemale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcEscortFemale
	Name				"Passenger"
	PluralName			"Passengers"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcDeliveryMale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcDeliveryMale
	Name				"Consignee"
	PluralName			"Consignees"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcDeliveryFemale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcDeliveryFemale
	Name				"Consignee"
	PluralName			"Consignees"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcRenegadeMale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcRenegadeMale
	Name				"Renegade"
	PluralName			"Renegades"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcRenegadeFemale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcRenegadeFemale
	Name				"Renegade"
	PluralName			"Renegades"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcGhostMale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcGhostMale
	Name				"Ghost ship"
	PluralName			"Ghost ships"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcGhostFemale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcGhostFemale
	Name				"Ghost ship"
	PluralName			"Ghost ships"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcRevenge
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcRevenge
	Name				"Avenger"
	PluralName			"Avengers"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcThief
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcThief
	Name				"Smuggler"
	PluralName			"Smugglers"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpc3rdPartyMale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpc3rdPartyMale
	Name				"Go-between"
	PluralName			"Go-betweens"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpc3rdPartyFemale
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpc3rdPartyFemale
	Name				"Go-between"
	PluralName			"Go-betweens"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}

MonsterNpcPotentialRecruitClassVanguard
{
	Base				MonsterTypeBase
	Archetype			ArchetypeNpcPotentialRecruitClassVanguard
	Name				"Vanguard volunteer"
	PluralName			"Vanguard volunteers"
	MinLevel			1
	MaxLevel			105
	CountAsKill			0
}
