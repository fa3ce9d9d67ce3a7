// World modifiers: the special conditions of a sector. The options of a new game add the pace,
// NPC pace, dangerous-monster and leadership modifiers by name; entries flagged "World" or
// "Level" are drawn by their "SpawnChance" for the whole sector or for single levels. A
// "ModifiedNumberMult" of m multiplies a rule's number by m + 1 (m >= 0) or 1 / (1 - m) (m < 0);
// a "ModifiedNumberChange" is added after it.

WorldModifierBase
{
	Type				WorldModifier
	BaseOnly			1
}

// ---- The pace of the sector: how soon quests, events and respawns come round.
WorldModifierVerySlowPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierVerySlowPace$$"
	ModifiedNumberMultQuestEventTime	1
	ModifiedNumberMultRespawnTime	1
}

WorldModifierSlowPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierSlowPace$$"
	ModifiedNumberMultQuestEventTime	0.5
	ModifiedNumberMultRespawnTime	0.5
}

WorldModifierNormalPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierNormalPace$$"
}

WorldModifierFastPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierFastPace$$"
	ModifiedNumberMultQuestEventTime	-0.5
	ModifiedNumberMultRespawnTime	-0.5
}

WorldModifierVeryFastPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierVeryFastPace$$"
	ModifiedNumberMultQuestEventTime	-1
	ModifiedNumberMultRespawnTime	-1
}

// ---- How busy the town's people are.
WorldModifierSlowNpcPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierSlowNpcPace$$"
	ModifiedNumberMultActivityTime	0.5
}

WorldModifierNormalNpcPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierNormalNpcPace$$"
}

WorldModifierFastNpcPace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierFastNpcPace$$"
	ModifiedNumberMultActivityTime	-0.5
}

WorldModifierDangerousMonsters
{
	Base				WorldModifierBase
	Name				"$$WorldModifierDangerousMonsters$$"
	ModifiedNumberMultMonsterRarity	0.5
	ModifiedNumberMultMonsters	0.25
	ModifiedNumberMultExperience	0.25
}

// ---- How much the Tolv leadership asks of the player.
WorldModifierLeadershipInvolvementMinimal
{
	Base				WorldModifierBase
	Name				"$$WorldModifierLeadershipInvolvementMinimal$$"
	ModifiedNumberMultLeadershipQuests	-3
}

WorldModifierLeadershipInvolvementLight
{
	Base				WorldModifierBase
	Name				"$$WorldModifierLeadershipInvolvementLight$$"
	ModifiedNumberMultLeadershipQuests	-1
}

WorldModifierLeadershipInvolvementMedium
{
	Base				WorldModifierBase
	Name				"$$WorldModifierLeadershipInvolvementMedium$$"
}

WorldModifierLeadershipInvolvementHeavy
{
	Base				WorldModifierBase
	Name				"$$WorldModifierLeadershipInvolvementHeavy$$"
	ModifiedNumberMultLeadershipQuests	1
}

// ---- Drawn for the sector or its levels.
WorldModifierRichVeins
{
	Base				WorldModifierBase
	Name				"$$WorldModifierRichVeins$$"
	World				1
	SpawnChance			1
	ModifiedNumberMultMoney		0.5
	ModifiedNumberMultTechnology	0.25
	ModifiedNumberChangeChests	1
}

WorldModifierPirateSurge
{
	Base				WorldModifierBase
	Name				"$$WorldModifierPirateSurge$$"
	World				1
	Level				1
	SpawnChance			1
	MonsterArchetype		ArchetypePirate
	MonsterChanceMult		2
	ModifiedNumberMultMonsters	0.5
	IncompatibleModifier		WorldModifierQuietSpace
}

WorldModifierQuietSpace
{
	Base				WorldModifierBase
	Name				"$$WorldModifierQuietSpace$$"
	World				1
	SpawnChance			0.5
	ModifiedNumberMultMonsters	-1
	ModifiedNumberMultRespawnTime	1
}

WorldModifierFamine
{
	Base				WorldModifierBase
	Name				"$$WorldModifierFamine$$"
	World				1
	SpawnChance			0.5
	MinPlayerLevel			5
	FoodPriceMult			1.5
	DrinkPriceMult			1.25
	QuestType			QuestDelivery
	QuestExtraChance		2
}

WorldModifierDerelictGraveyard
{
	Base				WorldModifierBase
	Name				"$$WorldModifierDerelictGraveyard$$"
	Level				1
	SpawnChance			1
	Secret				1
	ObjectType			ObjectDerelictHull
	ObjectChanceMult		3
	AmbientObjectType		ObjectDebrisField
	AmbientObjectChanceMult		1
	EventType			QuestTreasureMap
	EventExtraChance		1
}
