// Areas: the kinds of zone the sector is made of. Each names the area file under Levels/ whose
// blocks make its levels, the generator that lays them out (Normal fills the whole grid, Cave
// and Dungeon grow from a start cell until MinBlocks cells are connected), what each block of a
// level rolls, the monster archetypes that live there and the colours of its sun. Traps are
// allowed unless the area says otherwise; an area without MusicName plays the world's music, and
// SoundFileName names the level sound bank of its ambience.
// Open space shows a starfield tiled far behind the ground, a few pictures at random depths and a
// drifting dust layer; the areas inside rock or a hull show none.

// What every area starts from; never used on its own.
AreaBase
{
	Type				Area
	BaseOnly			1
	RandomLevelGenerator		Normal
	MinWidth			2
	MaxWidth			4
	MinHeight			1
	MaxHeight			2
	MinDepth			0
	MaxDepth			0
	MaxBlockWidth			8
	MaxBlockHeight			8
	MinBlocks			0
	MaxBlockFailures		3
	MaxLevelFailures		3
	MonsterChancePerBlock		0.3
	MinMonstersPerBlock		1
	MaxMonstersPerBlock		3
	ChestChancePerBlock		0.08
	MinChestsPerBlock		1
	MaxChestsPerBlock		1
	TrapChancePerBlock		0.04
	MinTrapsPerBlock		1
	MaxTrapsPerBlock		2
	ObjectChancePerBlock		0.15
	MinObjectsPerBlock		1
	MaxObjectsPerBlock		2
	AdditionalObjectPerBlockChance	0.2
	ChestSpawn			ChestCreditStrongbox
	ChestSpawn			ChestCargoCrate
	TrapSpawn			TrapDartLauncher
	TrapSpawn			TrapStasisField
	ObjectSpawn			ObjectDebrisField
	ObjectSpawn			ObjectDerelictHull
	NumMonsterTypesToUse		3
	MinMonsterLevelOffset		-1
	MaxMonsterLevelOffset		1
	MinDesiredMonsterLevelOffset	0
	MaxDesiredMonsterLevelOffset	2
	DesiredChanceMult		2
	NpcSpawnChance			0.1
	DungeonChance			0
	SpawnChance			1
	DaySunColor			"1 0.96 0.9"
	DaySunIntensity			1
	NightSunColor			"0.35 0.4 0.65"
	NightSunIntensity		0.7
	ColorVariation			"0.04 0.04 0.04"
	ColorIntensityVariation		0.08
	ColorTransitionTime		20
	MonsterChanceNormal		1
	MonsterChanceCommon		0.5
	MonsterChanceUncommon		0.2
	MonsterChanceRare		0.05
	MonsterChanceVeryRare		0.02
	MonsterChanceUnique		0.01
	MonsterNightChanceNormal	1
	MonsterNightChanceCommon	0.6
	MonsterNightChanceUncommon	0.3
	MonsterNightChanceRare		0.08
	MonsterNightChanceVeryRare	0.03
	MonsterNightChanceUnique	0.015
	WeatherIntensityMult		1
	UniqueMonstersAllowed		1
	AutoMap				1
	TrapsAllowed			1
	StartPosition			"0.5 0.1"
	MinPlanets			0
	MaxPlanets			3
	MinBackgroundElements		3
	MaxBackgroundElements		6
	BaseBackground			BackgroundStarfield
	BaseBackgroundSize		512
	BaseBackgroundDistance		4
	Background			BackgroundNebula
	Background			BackgroundDistantPlanet
	Background			BackgroundStarCluster
	Background			BackgroundAsteroids
	ScreenLayerTexture		"Textures/Backgrounds/dustLayer"
	ScreenLayerForeground		0
	ScreenLayerSize			256
	ScreenLayerAlpha		0.35
	ScreenLayerScrollSpeed		64
	TreasureMapChestName	ChestTreasureCache
}

// Open space around a star: most of the sector.
AreaStarSystem
{
	Base				AreaBase
	Type				Area
	Name				"$$AreaStarSystem$$"
	PlayerCanCreateGate		1
	RandomNameFile			Systems
	AreaFileName			Levels/StarSystem.ara
	SoundFileName			Sounds/Levels/starSystem.lsb
	RandomLevelGenerator		Normal
	SpawnGate			1
	SpawnChance			3
	DungeonChance			0.2
	AreaDown			AreaDerelictStation
	MonsterSpawn			ArchetypePirate
	MonsterSpawn			ArchetypeDrone
	MonsterSpawn			ArchetypeSentinel
	DesiredMonsterSpawn		ArchetypeSentinel
	MinPlanets			2
	MaxPlanets			5
	StarSpawn			StarYellowDwarf
	StarSpawn			StarRedDwarf
	StarSpawn			StarWhiteDwarf
	StarSpawn			StarBlueGiant
	StarSpawn			StarOrangeDwarf
	PlanetSpawn			PlanetTerranMedium
	PlanetSpawn			PlanetOceanLarge
	PlanetSpawn			PlanetDesertSmall
	PlanetSpawn			PlanetToxicMedium
	PlanetSpawn			PlanetBarrenSmall
}

// The system the player starts in: a single star system with the town around its centre. The
// town's places are in world units of the level (128 across).
AreaHomeSystem
{
	Base				AreaStarSystem
	Type				Area
	Name				"$$AreaHomeSystem$$"
	PlayerCanCreateGate		0
	// The home system is charted: the sector map shows it whole from the start.
	AutoMap				1
	MinWidth			1
	MaxWidth			1
	MinHeight			1
	MaxHeight			1
	SpawnGate			0
	DungeonChance			0
	TrapsAllowed			0
	MusicName			"Music/homeSystem.ogg"
	MonsterChancePerBlock		0.1
	MinMonsterLevelOffset		0
	MaxMonsterLevelOffset		0
	EntranceGateName		ObjectJumpGate
	DownGateName			ObjectStairsDown
	UpGateName			ObjectStairsUp
	TownCenterPosition		"64 64"
	TownGatePosition		"40 64"
	TownGatePosition		"88 64"
	TownGatePosition		"64 92"
	TownFrontGatePosition		"64 30"
	PlayerGatePosition		"64 40"
	// The stashes stand clear of the lifestone, so a ship starting beside it can fly out.
	PlayerStashPosition		"56 56"
	SharedStashPosition		"72 56"
	FaceNpcsTowardsTownCenter	1
	// One place per town NPC slot (gameSystem.gdb), in slot order; a level block is 16 units across.
	// The townsfolk's houses (the five "Normal" slots from the eighth on) stand two to a block,
	// clear of its edges, where they can: a suitor weds in the block of its own house and its bride
	// moves into a house there, so one alone in its block weds only when courted.
	NpcPosition			"52 72"
	NpcDirection			SouthEast
	NpcPosition			"76 72"
	NpcDirection			SouthWest
	NpcPosition			"52 54"
	NpcDirection			NorthEast
	NpcPosition			"76 54"
	NpcDirection			NorthWest
	NpcPosition			"64 80"
	NpcDirection			South
	NpcPosition			"64 46"
	NpcDirection			North
	NpcPosition			"44 64"
	NpcDirection			East
	NpcPosition			"83 69"
	NpcDirection			West
	NpcPosition			"58 70"
	NpcDirection			SouthEast
	NpcPosition			"70 70"
	NpcDirection			SouthWest
	NpcPosition			"55 76"
	NpcDirection			East
	NpcPosition			"68 76"
	NpcDirection			West
	NpcPosition			"72 80"
	NpcDirection			NorthWest
	NpcPosition			"56 80"
	NpcDirection			NorthEast
}

// Rock and ore between the systems; pirates hide there.
AreaAsteroidBelt
{
	Base				AreaBase
	Type				Area
	Name				"$$AreaAsteroidBelt$$"
	PlayerCanCreateGate		1
	RandomNamePrefixFile		regionPrefix
	RandomNameSuffixFile		regionSuffix
	AreaFileName			Levels/AsteroidBelt.ara
	SoundFileName			Sounds/Levels/asteroidBelt.lsb
	RandomLevelGenerator		Normal
	SpawnChance			2
	MonsterSpawn			ArchetypePirate
	MonsterSpawn			ArchetypeHiveSwarm
	DesiredMonsterSpawn		ArchetypePirate
	MonsterChancePerBlock		0.4
	ObjectChancePerBlock		0.3
	DaySunColor			"0.95 0.9 0.8"
	DaySunIntensity			0.9
	MinPlanets			0
	MaxPlanets			1
	// Stray slugs and shells of a distant battle cross the belt now and then (chances per frame).
	CanSpawnAmbientObjects		1
	AmbientObject			ProjRailSlug
	AmbientObjectChance		0.002
	AmbientObjectDamageBase		6
	AmbientObjectDamagePerLevel	2
	AmbientObjectMinDist		300
	AmbientObjectMaxDist		600
	AmbientObjectMinCount		1
	AmbientObjectMaxCount		3
	AmbientObjectScaleRangePercent	0.2
	AmbientObject			ProjMortarShell
	AmbientObjectChance		0.001
	AmbientObjectDamageBase		10
	AmbientObjectDamagePerLevel	3
	AmbientObjectMinDist		400
	AmbientObjectMaxDist		700
	AmbientObjectMinCount		1
	AmbientObjectMaxCount		1
	AmbientObjectScaleRangePercent	0.1
}

// The far edge of the charted sector, where sentinels guard the way out; an asteroid belt lies
// east of it.
AreaOuterRim
{
	Base				AreaBase
	Type				Area
	Name				"$$AreaOuterRim$$"
	PlayerCanCreateGate		1
	RandomNamePrefixFile		regionPrefix
	RandomNameSuffixFile		regionSuffix
	AreaFileName			Levels/AsteroidBelt.ara
	SoundFileName			Sounds/Levels/asteroidBelt.lsb
	RandomLevelGenerator		Normal
	MinWidth			1
	MaxWidth			2
	MinHeight			1
	MaxHeight			1
	SpawnGate			1
	AreaEast			AreaAsteroidBelt
	MonsterSpawn			ArchetypePirate
	MonsterSpawn			ArchetypeSentinel
	DesiredMonsterSpawn		ArchetypeSentinel
	MonsterChancePerBlock		0.45
	MinMonsterLevelOffset		0
	MaxMonsterLevelOffset		2
	DaySunColor			"0.9 0.8 0.75"
	DaySunIntensity			0.8
	PlanetSpawn			PlanetBarrenSmall
	MinPlanets			0
	MaxPlanets			1
}

// Glowing gas where sight is short and void beasts drift.
AreaNebula
{
	Base				AreaBase
	Type				Area
	Name				"$$AreaNebula$$"
	PlayerCanCreateGate		1
	RandomNamePrefixFile		regionPrefix
	RandomNameSuffixFile		regionSuffix
	AreaFileName			Levels/Nebula.ara
	SoundFileName			Sounds/Levels/nebula.lsb
	RandomLevelGenerator		Normal
	SpawnChance			1.5
	DungeonChance			0.3
	AreaDown			AreaIceCaverns
	MonsterSpawn			ArchetypeVoidBeast
	MonsterSpawn			ArchetypeDrone
	DesiredMonsterSpawn		ArchetypeVoidBeast
	DaySunColor			"0.85 0.7 1"
	DaySunIntensity			0.85
	NightSunColor			"0.4 0.25 0.6"
	ColorVariation			"0.08 0.05 0.08"
	ColorIntensityVariation		0.15
}

// Tunnels in the ice of a frozen moon, below a nebula system.
AreaIceCaverns
{
	Base				AreaBase
	Type				Area
	Name				"$$AreaIceCaverns$$"
	AreaFileName			Levels/IceCaverns.ara
	SoundFileName			Sounds/Levels/iceCaverns.lsb
	RandomLevelGenerator		Cave
	MinDepth			1
	MaxDepth			2
	MinBlocks			16
	MaxBlockFailures		4
	MaxLevelFailures		4
	MonsterSpawn			ArchetypeHiveSwarm
	MonsterSpawn			ArchetypeVoidBeast
	MonsterChancePerBlock		0.45
	MusicName			"Music/iceCaverns.ogg"
	DaySunColor			"0.7 0.85 1"
	DaySunIntensity			0.6
	DayAndNightSameColor		1
	ColorIntensityVariation		0.05
	MinPlanets			0
	MaxPlanets			0
	MinBackgroundElements		0
	MaxBackgroundElements		0
}

// The decks of a wreck drifting below a star system: corridors and bulkheads.
AreaDerelictStation
{
	Base				AreaBase
	Type				Area
	Name				"$$AreaDerelictStation$$"
	AreaFileName			Levels/DerelictStation.ara
	SoundFileName			Sounds/Levels/derelictStation.lsb
	RandomLevelGenerator		Dungeon
	MaxBlockWidth			0
	MaxBlockHeight			5
	MinDepth			1
	MaxDepth			3
	MinBlocks			12
	MaxBlockFailures		4
	MaxLevelFailures		3
	MonsterSpawn			ArchetypeDrone
	MonsterSpawn			ArchetypeSentinel
	DesiredMonsterSpawn		ArchetypeSentinel
	ChestChancePerBlock		0.15
	TrapChancePerBlock		0.1
	MusicName			"Music/derelictStation.ogg"
	DaySunColor			"0.8 0.85 0.9"
	DaySunIntensity			0.5
	DayAndNightSameColor		1
	MinPlanets			0
	MaxPlanets			0
	MinBackgroundElements		0
	MaxBackgroundElements		0
}

// Secret places, made after the world from the secret seed; never part of a section.
AreaSecretVault
{
	Base				AreaDerelictStation
	Type				Area
	Name				"$$AreaSecretVault$$"
	SecretLevel			1
	SpawnChance			2
	ChestChancePerBlock		0.4
	MonsterChancePerBlock		0.5
	CanBePurged			0
}

AreaSecretGrotto
{
	Base				AreaIceCaverns
	Type				Area
	Name				"$$AreaSecretGrotto$$"
	SecretLevel			1
	SpawnChance			1
	ChestChancePerBlock		0.3
}

// Found by its name, never drawn: the hoard every world may hide.
AreaZavozidaTreasure
{
	Base				AreaIceCaverns
	Type				Area
	Name				"$$ZavozidaTreasure$$"
	SecretLevel			1
	SpawnChance			0
	ChestChancePerBlock		0.8
	MinChestsPerBlock		1
	MaxChestsPerBlock		2
}

// Low ground detail draws the bloom of a nebula with its veil.
GroundDetailNebulaLow
{
	Type				Info
	Replace				Levels/Textures/nebulaBloom.tga
	With				Levels/Textures/nebulaVeil.tga
}
