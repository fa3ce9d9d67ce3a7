// Worlds: the sectors a game is played in. A world names the sizes it can be played in, the
// sections whose rows of areas make its levels, the secret areas that hide in it, how its star
// systems are placed on the sector map and joined by star lanes, and the covenants and relations
// a new game starts with. "World" is the sector of a new game (and the one used for a name that
// has no entry); "WorldOpeningScreen" is the small sector behind the main menu.

// Sizes. "Name" is what a size is chosen by (exact case); the grid is "Width" columns by "Height"
// rows, each section's main path "SectionLevelDepth" rows long.
WorldSizeTiny
{
	Type				Info
	Name				Tiny
	SectionLevelDepth		2
	SectionMinLevelsMult		0.5
	NumSecretLevelsMult		0.5
	Width				5
	Height				8
	DepthMult			0.6
	QuestTimeMult			0.7
}

WorldSizeSmall
{
	Type				Info
	Name				Small
	SectionLevelDepth		3
	SectionMinLevelsMult		0.75
	NumSecretLevelsMult		0.75
	Width				7
	Height				10
	DepthMult			0.8
	QuestTimeMult			0.85
}

WorldSizeStandard
{
	Type				Info
	Name				Standard
	SectionLevelDepth		4
	SectionMinLevelsMult		1
	NumSecretLevelsMult		1
	Width				9
	Height				12
	DepthMult			1
	QuestTimeMult			1
}

WorldSizeLarge
{
	Type				Info
	Name				Large
	SectionLevelDepth		6
	SectionMinLevelsMult		1.5
	NumSecretLevelsMult		1.5
	Width				13
	Height				16
	DepthMult			1.5
	QuestTimeMult			1.5
}

WorldSizeHuge
{
	Type				Info
	Name				Huge
	SectionLevelDepth		8
	SectionMinLevelsMult		2
	NumSecretLevelsMult		2
	Width				17
	Height				20
	DepthMult			2
	QuestTimeMult			2
}

WorldSizeOpening
{
	Type				Info
	Name				Opening
	SectionLevelDepth		3
	SectionMinLevelsMult		1
	NumSecretLevelsMult		0
	Width				5
	Height				4
}

// Sections. The core starts at the home system and spreads through the charted systems; the
// frontier beyond it ends at the outer rim.
SectionCore
{
	Type				Info
	StartArea			AreaHomeSystem
	Area				AreaStarSystem
	Area				AreaAsteroidBelt
	Area				AreaNebula
	Dungeon				AreaDerelictStation
	Dungeon				AreaIceCaverns
	MinLevels			10
	MonsterLevelsFromDepth		1
	MonsterLevelsFromWidth		0.5
	MonsterLevelsFromLength		8
	BaseSize			1
}

SectionFrontier
{
	Type				Info
	EndArea				AreaOuterRim
	Area				AreaStarSystem
	Area				AreaNebula
	Area				AreaAsteroidBelt
	Dungeon				AreaDerelictStation
	MinLevels			12
	MonsterLevelsFromDepth		2
	MonsterLevelsFromWidth		0.5
	MonsterLevelsFromLength		10
	BaseSize			2
}

SectionOpening
{
	Type				Info
	StartArea			AreaHomeSystem
	Area				AreaStarSystem
	Area				AreaNebula
	Dungeon				AreaIceCaverns
	MinLevels			5
	MonsterLevelsFromDepth		1
	MonsterLevelsFromLength		2
	UniqueAreas			0
}

World
{
	Type				Info
	WorldSize			WorldSizeTiny
	WorldSize			WorldSizeSmall
	WorldSize			WorldSizeStandard
	WorldSize			WorldSizeLarge
	WorldSize			WorldSizeHuge
	Section				SectionCore
	Section				SectionFrontier
	Secret				AreaSecretVault
	Secret				AreaSecretGrotto
	Secret				AreaZavozidaTreasure
	NumSecretLevels			2
	NumSecrets			3
	Shape				Disc
	GalaxyWidth			600
	MinDistanceBetweenSystems	45
	MaxSystemPositionTries		25
	ConnectNeighborLevels		1
	AddStarLanes			1
	ExtraShortStarLaneChance	0.3
	ExtraRandomStarLaneChance	0.04
	AllowRandomStartingQuests	1
	PlayerLives			3
	GreatTimeInSeconds		14400
	GreatTimeScoreMult		1.5
	GoodTimeInSeconds		28800
	GoodTimeScoreMult		1.2
	MusicName			"Music/sectorAmbient.ogg"
	EpilogText			"$$WorldEpilog$$"
	Covenant			CovenantKorrath
	CovenantStartingPlanets		3
	Covenant			CovenantVashari
	CovenantStartingPlanets		2
	Covenant			CovenantSelune
	CovenantStartingPlanets		2
	// Starting relations are set as they stand, on the relation's scale 0..100 (50 is neutral):
	// Korrath and Vashari start at war at 10 (50 less 40; -40 was read as 0), Vashari and Selune
	// in a non-aggression pact at 75 (50 and 25; at 25 the pact, which needs 55 and is dropped
	// below 45, broke at the first think and the two went to war)
	StartingRelationsCovenant1	CovenantKorrath
	StartingRelationsCovenant2	CovenantVashari
	StartingRelations		10
	StartingTreaty			War
	StartingRelationsCovenant1	CovenantVashari
	StartingRelationsCovenant2	CovenantSelune
	StartingRelations		75
	StartingTreaty			NonAggressionPact
	WinPlayerFlag			20
	FirstWinRewardChest		ChestRewardMedium
	UnlockOnWin			UnlockClassCorsairHull
	UnlockOnWin			UnlockSectorVeteran
	PlayerStatusEffect		StatusEffectSectorBearings
}

// Behind the main menu: one short section of neighbouring systems without star lanes.
WorldOpeningScreen
{
	Type				Info
	WorldSize			WorldSizeOpening
	SetWorldSize			Opening
	Section				SectionOpening
	Shape				Disc
	ConnectNeighborLevels		1
	AddStarLanes			0
	PlayerLives			3
	MusicName			"Music/menuAmbient.ogg"
}
