// Monster archetypes: what each family of monsters shares. Every monster type names one of these
// in its "Archetype" key.

// Values every ship-like monster starts from; never built on its own.
ArchetypeShipBase
{
	Type				MonsterArchetype
	BaseOnly			1
	Class				ClassMonsterGeneric
	LightType			Normal
	LightIntensity			0.6
	LightColor			"0.8 0.9 1.0"
	LootRarity			Normal
	Scale				1.0
	// Ships are a little over half a tile across, like the players' own, so that they find room
	// in the levels' corridors.
	Radius				1.2
	SelectRadius			1.6
	Alpha				1.0
	BaseAggressionRange		40
	BaseHidingAggressionRange	20
	BaseSpeed			10
	MinSprintSpeed			12
	MaxSprintSpeed			14
	IdleDistance			160
	EnemyStealthedAggressionMultiplier	0.5
	EnemyStealthedAggressionChance	0.25
	MaxLookAtDistance		40
	AttackTime			1.5
	AttackTimeSpread		0.2
	SensesTime			0.5
	HearingTime			1.0
	KnowledgeTime			8
	StartActive			1
	HealingHateMult			1.0
	CanTurn				1
	CanMove				1
	CanFly				1
	DeathFadeTime			3
	RemoveFadeTime			1.5
	PainNoiseRange			30
	AccelerationMult		1.0
	TurnSpeedMult			1.0
	ArmorMult			1.0
	DefenseMult			1.0
	AttackMult			1.0
	HealthMult			1.0
	ECMMult				1.0
	ECCMMult			1.0
	XpMult				1.0
	HitDurabilityMult		1.0
	StartingMoneyMult		1.0
	RandomItems			1
	LootExtraItemsChance		5
	LootExtraMagicChance		5
	CanBeAttacked			1
	CanPlayerAttack			1
	CanBeSelected			1
	CanBeHurt			1
	CanBeCriticallyHit		1
	CanGetDeepWounds		1
	CanBeStunned			1
	CanLifeBeStolen			1
	CanBeSpawned			1
	CanBeQuestGoal			1
	MaxFollowers			-1
	MoraleBase			50
	MoraleMin			-100
	MoraleMax			100
	MoraleChangePerSec		0.5
	MoraleChangeOnHit		1
	MoraleChangeWhenHurt		-2
	MoraleChangeWhenHurtNoEnemy	-4
	MoraleBonusLevel		80
	MoraleBonusName			Emboldened
	MoralePenaltyLevel		20
	MoralePenaltyName		Shaken
	AttackSoundNormalHit		"Sounds/hitHull.wav"
	AttackSoundNormalMiss		"Sounds/miss.wav"
	AttackSoundHitShields		"Sounds/hitShields.wav"
	CombatEffectHitShields		"Effects/shieldFlare.eff"
	CombatEffectCriticalHit		"Effects/criticalSpark.eff"
	AttackSound4			"Sounds/hitHull.wav"
	AttackSound7			"Sounds/miss.wav"
	AttackSound8			"Sounds/hitShields.wav"
	CombatEffect8			"Effects/shieldFlare.eff"
	CombatEffect1			"Effects/criticalSpark.eff"
	OnHateSound			"Sounds/Combat/deadlyHit.wav"
	ChangeEnemyEveryHateChange	0
	NeverChangeEnemies		0
	AttackObjectsInWay		0
	ChanceToAttackEnemyUseObjects	0.25
	DamagePercentPhysical		1
	ScoreForKill			5
	ChaseTime			12
	ChaseGiveUpSound		"Sounds/miss.wav"
	SprintChance			0.2
	AlwaysWander			1
	MoraleChangeWhenDamagedPhysical	-5
	MoraleChangeWhenDamagedFire	-8
	HideChance			0
	GroupExtraHideChance		0
	CanBeRaised			0
}

ArchetypePirate
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypePirate
	QuestItemName			"cargo pod"
	Class				ClassMonsterMelee
	ArchetypeName			"Pirate"
	AddToBestiary			1
	Skill				SkillBroadside
	RandomSkill			SkillRam
	RandomSkill			SkillBoardingParty
	NumRandomSkills			1
	ModelName			"Models/Ships/pirateHull.mdl"
	FactionName			Pirates
	RandomNameFile			pirateNames
	InitChance			1.0
	SpawnChance			10
	CanBeGuard			1
	GuardItem			ItemGuardPirate
	GuardValueMult			1.0
	CanBeBoss			1
	CanKidnap			1
	CanGoRenegade			1
	CanHaveUprising			1
	CanBeScout			1
	CanBeAssassin			1
	CanGiveMonsterQuest		1
	CanBeBoarded			1
	LootExtraMoney			40
	ScoreForKill			10
	ReputationChangeForKill		1
	Formation			FormationWedge
	Attachment			AttachmentTurretLight
	OnSightSound			"Sounds/pirateHail.wav"
	BaseResistancePhysical		5
	DamagePercentPhysical		0.8
	DamagePercentFire		0.2
	DonationRewardChance		0.1
	DonationRewardChanceSuccessMult	0.5
	BehaviorStack			BehaviorStackMelee
	ChaseTime			15
	SprintChance			0.3
	StartingItem			ItemHullPatch
}

ArchetypeDrone
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeDrone
	QuestItemName			"power core"
	CanBeScout			1
	Class				ClassMonsterRanged
	ArchetypeName			"Drone"
	AddToBestiary			1
	Skill				SkillRapidFire
	ModelName			"Models/Ships/drone.mdl"
	FactionName			Machines
	InitChance			1.0
	SpawnChance			8
	XpMult				0.8
	CanBeGuard			1
	GuardItem			ItemGuardDrone
	GuardValueMult			0.8
	Inanimate			1
	CanLifeBeStolen			0
	AttackTime			1.0
	AttackTimeSpread		0.1
	LightType			Negative
	LightColor			Red
	MinSkillWaitFullHealth		4
	MaxSkillWaitFullHealth		8
	MinSkillWaitLowHealth		1
	MaxSkillWaitLowHealth		2
	LowHealthPercent		0.3
	BaseResistanceLightning		-10
	DamagePercentPhysical		0
	DamagePercentLightning		1
	BehaviorStack			BehaviorStackRanged
	MinFireRange			8
	MaxFireRange			36
	ProjDamage			6
	ProjAttackSpeed			1.2
	DeathSkill			SkillFlakBurst
	// Read by a Suicide behaviour, should a drone stack list one.
	MaxSuicideRange			4
}

// A fighter launched from a ship's fighter bay: never met in the wild, and gone once the bays
// that launched it no longer carry it.
ArchetypeFighter
{
	Base				ArchetypeDrone
	IdleCallGroupName		ArchetypeFighter
	ArchetypeName			"Fighter"
	// Filed in the bestiary with the drones.
	BestiaryEntry			ArchetypeDrone
	InitChance			0
	SpawnChance			0
	CanBeGuard			0
	ComesFromFighterBay		1
	BehaviorStack			BehaviorStackRanged
}

ArchetypeVoidBeast
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeVoidBeast
	QuestItemName			"void gland"
	CanHaveUprising			1
	CanKidnap			1
	Class				ClassMonsterCaster
	ArchetypeName			"Void beast"
	Skill				SkillMonsterSpit
	ModelName			"Models/Creatures/voidBeast.mdl"
	FactionName			Void
	InitChance			0.8
	SpawnChance			6
	XpMult				1.2
	CanBeEaten			1
	RandomScale			1
	MinRandomScale			0.8
	MaxRandomScale			1.3
	RandomYawRotation		1
	MinRandomYawRotation		0
	MaxRandomYawRotation		360
	RandomColor			1
	RandomColorMin			"0.2 0.0 0.4"
	RandomColorMax			"0.6 0.2 1.0"
	Attachment			AttachmentSpines
	MoraleSourceType		Hazard
	MoraleSourceHazardType		Fire
	MoraleSourceChange		-3
	MoraleSourceRange		20
	BaseResistanceMagic		20
	DamagePercentPhysical		0
	DamagePercentMagic		0.7
	DamagePercentCold		0.3
	BehaviorStack			BehaviorStackVoid
	MinRange			6
	TeleportTime			10
	ChaseTime			10
	HideChance			0.1
	GroupExtraHideChance		0.5
	CanBeRaised			1
	VictimRaiseDeadTime		6
	VictimRaiseDeadStatusEffect	EnhancementNewUndead
}

ArchetypeHiveSwarm
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeHiveSwarm
	QuestItemName			"hive spore"
	CanHaveUprising			1
	CanGiveMonsterQuest		1
	Class				ClassMonsterMelee
	ArchetypeName			"Hive swarm"
	Skill				SkillMonsterFrenzy
	FollowerStatusEffect		EffectBerserk
	ModelName			"Models/Creatures/hiveMite.mdl"
	FactionName			HiveSwarms
	InitChance			1.0
	SpawnChance			12
	XpMult				0.5
	AlwaysWander			1
	Follower			ArchetypeHiveSwarm
	MaxFollowers			4
	FollowerRange			20
	ClearFollowerEnemies		1
	MinDistanceFromSameType		10
	BaseResistancePoison		25
	DamagePercentPoison		0.6
	DamagePercentPhysical		0.4
	BehaviorStack			BehaviorStackHive
	MinSkillWaitFullHealth		6
	MaxSkillWaitFullHealth		10
	MinSkillWaitLowHealth		2
	MaxSkillWaitLowHealth		4
	LowHealthPercent		0.4
	ChaseTime			8
	CanBeRaised			1
}

// The hive's warriors and queens bring forth mites of their own.
ArchetypeHiveBrood
{
	Base				ArchetypeHiveSwarm
	IdleCallGroupName		ArchetypeHiveSwarm
	Skill				SkillSpawnMites
}

ArchetypeSentinel
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeSentinel
	QuestItemName			"sentinel core"
	Class				ClassMonsterRanged
	ArchetypeName			"Sentinel"
	Skill				SkillFlakBurst
	ModelName			"Models/Stations/sentinel.mdl"
	LightType			Normal
	LightIntensity			1.4
	LightColor			"1.0 0.55 0.35"
	FactionName			Machines
	InitChance			0.5
	SpawnChance			3
	XpMult				2.0
	CanMove				0
	AlwaysWander			0
	CanFly				0
	Starbase			1
	StarbaseMilitary		1
	CanBeGuard			1
	GuardItem			ItemGuardSentinel
	GuardValueMult			1.5
	StoreInWorldMap			1
	Formation			FormationLine
	Attachment			AttachmentTurretHeavy
	Attachment			AttachmentAntenna
	BaseResistancePhysical		15
	DamagePercentPhysical		0.5
	DamagePercentLightning		0.5
	BehaviorStack			BehaviorStackStation
	MinFireRange			0
	MaxFireRange			45
	ProjDamage			10
	ProjAttackSpeed			2
}

ArchetypeWarlord
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeWarlord
	QuestItemName			"war banner"
	Class				ClassMonsterBoss
	ArchetypeName			"Warlord"
	Skill				SkillBroadside
	Skill				SkillLastStand
	RequiredSkill			SkillOvercharge
	UseSkillPoints			1
	StartingSkillPoints		10
	ModelName			"Models/Ships/warlordFlagship.mdl"
	FactionName			Pirates
	InitChance			0
	SpawnChance			0
	XpMult				5.0
	Scale				1.8
	CanBeBoss			1
	CanHaveUprising			1
	CanBeAssassin			1
	CanBeStunned			0
	NoLoot				0
	LootRarity			Rare
	LootExtraMoney			500
	ScoreForKill			250
	UseFancyExplosion		1
	NeverChangeEnemies		1
	IntroText			"$$WarlordIntro$$"
	BaseResistancePhysical		20
	BaseResistanceFire		20
	DamagePercentPhysical		0.6
	DamagePercentFire		0.4
	BehaviorStack			BehaviorStackCovenantShip
	ChaseTime			0
	MinFireRange			12
	MaxFireRange			40
	ProjDamage			20
	ProjAttackSpeed			1.5
	StartingItem			ItemHullPatch
}

ArchetypeTrader
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeTrader
	QuestItemName			"trade ledger"
	CanGiveMonsterQuest		1
	Class				ClassMonsterGeneric
	ArchetypeName			"Trader"
	ModelName			"Models/Ships/freighter.mdl"
	FactionName			Merchants
	Npc				1
	NpcType				VendorBasic
	InitChance			0
	SpawnChance			0
	XpMult				0
	GivesQuests			1
	CanBeEscorted			1
	CanReceiveDelivery		1
	CanGiveDelivery			1
	CanRepairItems			1
	CanBeRescued			0
	CanBeSelected			1
	SelectRadius			2.2
	IconHeight			3.0
	CanPlayerAttack			0
	NpcChat				NpcChatVendor
	NpcChat				NpcChatGreeting
	PersonalityName			PersonalityGreedy
	PersonalityName			PersonalityHonest
	PersonalityName			PersonalityCheerful
	MinPersonalities		1
	MaxPersonalities		2
	BehaviorStack			BehaviorStackVendor
	IdleData			BehaviorDataTownIdle
	ReturnHomeData			BehaviorDataTownReturnHome
}

ArchetypeRefugee
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeRefugee
	QuestItemName			"distress log"
	Class				ClassMonsterGeneric
	ArchetypeName			"Refugee"
	ModelName			"Models/Ships/shuttle.mdl"
	FactionName			Civilians
	Npc				1
	NpcType				Normal
	InitChance			0
	SpawnChance			0
	XpMult				0
	CanBeRescued			1
	CanBeEscorted			1
	NpcPrisoner			1
	NoAttachments			1
	NpcChat				NpcChatDistress
	PersonalityName			PersonalityGrim
	PersonalityName			PersonalityHonest
	MinPersonalities		1
	MaxPersonalities		1
	BehaviorStack			BehaviorStackTownNpc
	IdleData			BehaviorDataTownIdle
}

// The star at the heart of a system. Stars are placed by the world, never spawned; the name of
// a star system is drawn from the star's name list with the system's seed.
ArchetypeStar
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeStar
	Class				ClassMonsterGeneric
	ArchetypeName			"Star"
	ModelName			"Models/Celestial/star.mdl"
	RandomNameFile			Systems
	InitChance			0
	SpawnChance			0
	XpMult				0
	Scale				0.7
	Radius				12
	SelectRadius			12
	LightType			Star
	LightIntensity			6.0
	LightColor			"1.0 0.95 0.8"
	Lensflare			"Effects/starFlare.flr"
	CanMove				0
	AlwaysWander			0
	CanFly				0
	CanTurn				0
	CanBeAttacked			0
	CanPlayerAttack			0
	CanBeHurt			0
	CanBeSpawned			0
	CanBeQuestGoal			0
	NoLoot				1
	NoAttachments			1
	StoreInWorldMap			1
	Inanimate			1
	BehaviorStack			BehaviorStackPlanet
}

// A planet circling a system's star; covenants colonise them.
ArchetypePlanet
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypePlanet
	Class				ClassMonsterGeneric
	ArchetypeName			"Planet"
	ModelName			"Models/Celestial/planet.mdl"
	LightType			Planet
	LightIntensity			1.5
	LightColor			"0.55 0.65 0.9"
	RandomNameFile			planets
	InitChance			0
	SpawnChance			0
	XpMult				0
	Scale				0.35
	Radius				10
	SelectRadius			12
	CanMove				0
	AlwaysWander			0
	CanFly				0
	CanTurn				0
	CanBeAttacked			1
	CanPlayerAttack			0
	CanBeSpawned			0
	CanBeQuestGoal			0
	NoLoot				1
	NoAttachments			1
	StoreInWorldMap			1
	Inanimate			1
	BehaviorStack			BehaviorStackPlanet
}

// A funnel of charged dust that a storm front sets down.
ArchetypeTornado
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeTornado
	BaseSpeed			5
	Radius				40
	SelectRadius			40
	BehaviorStack			BehaviorStackMelee
}

// A covenant's unarmed ships: freighters, cruise liners, envoys and colony ships. They keep to
// their mission and never start a fight; nothing spawns them but their covenant.
ArchetypeCovenantCivilian
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeCovenantCivilian
	QuestItemName			"cargo manifest"
	Class				ClassMonsterGeneric
	ArchetypeName			"Civilian ship"
	ModelName			"Models/Ships/freighter.mdl"
	InitChance			0
	SpawnChance			0
	XpMult				0.5
	CanBeEscorted			1
	BehaviorStack			BehaviorStackCovenantCivilian
}

// A covenant's orbital station, raised in stages beside one of its planets; food, minerals,
// research and trade stations are not military.
ArchetypeOrbitalStation
{
	Base				ArchetypeShipBase
	IdleCallGroupName		ArchetypeOrbitalStation
	QuestItemName			"station core"
	Class				ClassMonsterRanged
	ArchetypeName			"Orbital station"
	ModelName			"Models/Stations/sentinel.mdl"
	InitChance			0
	SpawnChance			0
	XpMult				2.0
	CanMove				0
	CanFly				0
	Starbase			1
	CanBeBoarded			1
	StoreInWorldMap			1
	// A station is a structure, not a hull: built at a ship's health it fell to the first raider
	// passing its planet
	HealthMult			4
	BaseResistancePhysical		15
	BehaviorStack			BehaviorStackStation
	MinFireRange			0
	MaxFireRange			40
	ProjDamage			6
	ProjAttackSpeed			2
}

// The civilian stations, one kind for each resource a covenant gathers: orbital stations told
// apart, so that a covenant's food, minerals, research and trade stations each stand once.
ArchetypeFarmingStation
{
	Base				ArchetypeOrbitalStation
	IdleCallGroupName		ArchetypeOrbitalStation
	QuestItemName			"hydroponics core"
	ArchetypeName			"Farming station"
}

ArchetypeMiningStation
{
	Base				ArchetypeOrbitalStation
	IdleCallGroupName		ArchetypeOrbitalStation
	QuestItemName			"ore refinery core"
	ArchetypeName			"Mining station"
}

ArchetypeResearchStation
{
	Base				ArchetypeOrbitalStation
	IdleCallGroupName		ArchetypeOrbitalStation
	QuestItemName			"laboratory core"
	ArchetypeName			"Research station"
}

ArchetypeTradingPost
{
	Base				ArchetypeOrbitalStation
	IdleCallGroupName		ArchetypeOrbitalStation
	QuestItemName			"trade ledger"
	ArchetypeName			"Trading post"
}


// ---- quest NPCs ----

// The people quests make: "ArchetypeNpc" + the kind (+ "Male" or "Female" where the quest draws
// a gender). Quests place them themselves; the spawn system never does.
ArchetypeNpcQuestBase
{
	Base				ArchetypeRefugee
	BaseOnly			1
	NpcType				None
	InitChance			0
	SpawnChance			0
	CanBeSpawned			0
	CanBeQuestGoal			0
}

// The castaway, the passenger and the consignee are people the captain rescues, escorts or
// delivers to: talked to, never fired at.
ArchetypeNpcRescueMale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Castaway"
	Male				1
	RandomNameFile			npcsMale
	CanPlayerAttack			0
}

ArchetypeNpcRescueFemale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Castaway"
	Male				0
	RandomNameFile			npcsFemale
	CanPlayerAttack			0
}

ArchetypeNpcEscortMale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Passenger"
	Male				1
	RandomNameFile			npcsMale
	CanPlayerAttack			0
}

ArchetypeNpcEscortFemale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Passenger"
	Male				0
	RandomNameFile			npcsFemale
	CanPlayerAttack			0
}

ArchetypeNpcDeliveryMale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Consignee"
	Male				1
	RandomNameFile			npcsMale
	CanPlayerAttack			0
}

ArchetypeNpcDeliveryFemale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Consignee"
	Male				0
	RandomNameFile			npcsFemale
	CanPlayerAttack			0
}

ArchetypeNpcRenegadeMale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Renegade"
	Male				1
	RandomNameFile			npcsMale
	FactionName			Pirates
	CanGoRenegade			1
	CanBeRescued			0
	CanBeEscorted			0
	NpcPrisoner			0
}

ArchetypeNpcRenegadeFemale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Renegade"
	Male				0
	RandomNameFile			npcsFemale
	FactionName			Pirates
	CanGoRenegade			1
	CanBeRescued			0
	CanBeEscorted			0
	NpcPrisoner			0
}

ArchetypeNpcGhostMale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Ghost ship"
	Male				1
	RandomNameFile			npcsMale
	Alpha				0.5
	CanBeRescued			0
	CanBeEscorted			0
	NpcPrisoner			0
}

ArchetypeNpcGhostFemale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Ghost ship"
	Male				0
	RandomNameFile			npcsFemale
	Alpha				0.5
	CanBeRescued			0
	CanBeEscorted			0
	NpcPrisoner			0
}

ArchetypeNpcRevenge
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Avenger"
	Male				1
	RandomNameFile			npcsMale
	CanBeRescued			0
	CanBeEscorted			0
	NpcPrisoner			0
}

ArchetypeNpcThief
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Smuggler"
	Male				1
	RandomNameFile			npcsMale
	FactionName			Pirates
	CanBeRescued			0
	CanBeEscorted			0
	NpcPrisoner			0
}

ArchetypeNpc3rdPartyMale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Go-between"
	Male				1
	RandomNameFile			npcsMale
}

ArchetypeNpc3rdPartyFemale
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Go-between"
	Male				0
	RandomNameFile			npcsFemale
}

ArchetypeNpcPotentialRecruitClassVanguard
{
	Base				ArchetypeNpcQuestBase
	ArchetypeName			"Vanguard volunteer"
	Male				1
	RandomNameFile			npcsMale
	Class				ClassVanguard
	CanBeRescued			0
	CanBeEscorted			0
	NpcPrisoner			0
	// A volunteer waits among the townsmen to be hired: no captain's target.
	CanPlayerAttack			0
}
