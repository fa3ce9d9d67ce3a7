// Behaviour stacks and behaviour data. An archetype names its stack ("BehaviorStack"); every
// "Behavior" of the stack is one behaviour, the first the most urgent. A behaviour reads its
// settings from the BehaviorData entry the archetype names ("<Kind>Data", for example MeleeData)
// or else from "BehaviorDataDefault<Kind>"; a kind that reads nothing from it has an empty one.

// ---- stacks ----

// Fighters at close range: break off when hurt, fight, fly a covenant ship's mission, keep with
// the leader, go home, scoop up loose credits, idle.
BehaviorStackMelee
{
	Type				BehaviorStack
	Behavior			Retreat
	Behavior			Melee
	Behavior			Jump
	Behavior			AttackPlanet
	Behavior			Scout
	Behavior			Transfer
	Behavior			FollowLeader
	Behavior			ReturnHome
	Behavior			UseObject
	Behavior			Idle
}

// Gunners: keep their distance, shoot, close in on a target out of range, fly a covenant ship's
// mission.
BehaviorStackRanged
{
	Type				BehaviorStack
	Behavior			Retreat
	Behavior			Ranged
	Behavior			Approach
	Behavior			AttackPlanet
	Behavior			Scout
	Behavior			Transfer
	Behavior			FollowLeader
	Behavior			ReturnHome
	Behavior			Idle
}

// Fixed stations: their skills and guns, nothing that moves.
BehaviorStackStation
{
	Type				BehaviorStack
	Behavior			UseSkill
	Behavior			Ranged
	Behavior			Idle
}

// The people of the town: back to their posts first (a flight from a threat may have carried
// them off), then their pastimes, standing about.
BehaviorStackTownNpc
{
	Type				BehaviorStack
	Behavior			Retreat
	Behavior			ReturnHome
	Behavior			Activity
	Behavior			Idle
}

// Traders stay with their wares.
BehaviorStackVendor
{
	Type				BehaviorStack
	Behavior			ReturnHome
	Behavior			Idle
}

// Planets and stars do nothing of their own: their covenant decides for them.
BehaviorStackPlanet
{
	Type				BehaviorStack
	Behavior			Sleep
}

// A covenant's warships: their missions first, then fighting and keeping formation.
// A covenant's civilian ship delivers or settles, and otherwise keeps to its planet.
BehaviorStackCovenantCivilian
{
	Type				BehaviorStack
	Behavior			Deliver
	Behavior			Colonize
	Behavior			Retreat
	Behavior			FollowLeader
	Behavior			Idle
}

BehaviorStackCovenantShip
{
	Type				BehaviorStack
	Behavior			LifestoneRegen
	Behavior			TeleportRaid
	Behavior			AttackPlanet
	Behavior			Colonize
	Behavior			Deliver
	Behavior			Scout
	Behavior			Transfer
	Behavior			Melee
	Behavior			Ranged
	Behavior			FollowLeader
	Behavior			Idle
}

// Hive swarms: the queen brings forth mites, the swarm feeds on the fallen.
BehaviorStackHive
{
	Type				BehaviorStack
	Behavior			UseSkill
	Behavior			Retreat
	Behavior			Melee
	Behavior			EatCorpse
	Behavior			FollowLeader
	Behavior			TeleportToLeader
	Behavior			ReturnHome
	Behavior			Idle
}

// Void beasts phase away from an enemy that comes too close, and raise their fallen kin.
BehaviorStackVoid
{
	Type				BehaviorStack
	Behavior			Teleport
	Behavior			UseSkill
	Behavior			Retreat
	Behavior			RaiseDead
	Behavior			Melee
	Behavior			FollowLeader
	Behavior			ReturnHome
	Behavior			Idle
}

// ---- the kinds' default data ----

// Distances are in world units, at the scale of a star system: a system is 128 units across, a
// ship about 2.4 units long, and a captain's ship crosses a system in about ten seconds. A
// behaviour's reach stays within a system (or a neighbour's edge), so that no creature flees,
// follows or goes home through a gate into a system whose level may not be loaded.

BehaviorDataDefaultRetreat
{
	Type				BehaviorData
	MinRange			8
	RetreatTime			4
	RetreatDistance			30
	LowHealth			0.2
	UseMorale			1
	DontRunWhenHateEnemy		1
	Sprint				1
}

// The town's people shy away from a threat that comes into the town itself, a few units and
// without sprinting (a ship brakes over a few units more), so that they stay at their posts.
BehaviorDataTownRetreat
{
	Base				BehaviorDataDefaultRetreat
	MinRange			10
	RetreatDistance			4
	Sprint				0
}

// Melee and Ranged read the archetype's own entry ("ChaseTime", "MinFireRange" ...).
BehaviorDataDefaultMelee
{
	Type				BehaviorData
}

BehaviorDataDefaultRanged
{
	Type				BehaviorData
}

BehaviorDataDefaultJump
{
	Type				BehaviorData
	MinRange			8
	MaxRange			24
	AttemptTime			5
	AttemptChance			0.3
}

BehaviorDataDefaultApproach
{
	Type				BehaviorData
	MaxOptimalRange			26
	MaxRange			34
	MaxChaseTime			12
	Strafe				1
}

BehaviorDataDefaultFollowLeader
{
	Type				BehaviorData
	MaxOptimalRange			8
	MaxRange			20
}

BehaviorDataDefaultAvoidLeader
{
	Type				BehaviorData
	MinRange			3
}

// Home is sought beyond StartDistance and reached within EndDistance.
BehaviorDataDefaultReturnHome
{
	Type				BehaviorData
	StartDistance			60
	EndDistance			8
}

// The town's people go back to their posts once a flight from a threat, a pastime or the brake
// after a patrol leg has carried them a few units off. A townsperson's path ends some 2.5 units
// from its post, so the walk must count that as home: one that never arrives walks home for ever
// and thinks of no pastime.
BehaviorDataTownReturnHome
{
	Base				BehaviorDataDefaultReturnHome
	StartDistance			6
	EndDistance			4
}

BehaviorDataDefaultIdle
{
	Type				BehaviorData
	MinIdleThinkTime		3
	MaxIdleThinkTime		8
	MinIdleSoundTime		10
	MaxIdleSoundTime		30
	MinStayStillTime		1
	MaxStayStillTime		4
	IdleSoundChance			0.3
	IdleSoundAnswerChance		0.6
	IdleDistance			100
	DontRunWhenHaveEnemy		1
	MinSoundDistance		40
	MaxSoundDistance		80
	// Patrol legs stay within the path finder's reach (25 grid cells, 12.5 units).
	PatrolRange			10
}

// A town NPC wanders less and stays within the town.
BehaviorDataTownIdle
{
	Base				BehaviorDataDefaultIdle
	PatrolRange			6
	IdleSoundChance			0
}

// Credits drifting nearby are scooped up when no enemy presses.
BehaviorDataDefaultUseObject
{
	Type				BehaviorData
	MaxRange			12
	SenseTime			3
	PickupGold			1
	UseSoundName			"Sounds/Items/money.wav"
}

// UseSkill reads nothing: its waits are the archetype's "Min/MaxSkillWait..." keys.
BehaviorDataDefaultUseSkill
{
	Type				BehaviorData
}

// A town NPC thinks of a pastime every ActivityTime seconds (up to a tenth more); the happier it
// is, the likelier it takes one up: the first MinHappyLevel its happiness reaches gives the chance
// of the same place.
BehaviorDataDefaultActivity
{
	Type				BehaviorData
	ActivityTime			30
	MinHappyLevel			60
	HappyActivityChance		0.5
	MinHappyLevel			20
	HappyActivityChance		0.3
	MinHappyLevel			-100
	HappyActivityChance		0.15
}

BehaviorDataDefaultSleep
{
	Type				BehaviorData
}

BehaviorDataDefaultLifestoneRegen
{
	Type				BehaviorData
	MaxDistance			100
}

// A raider jumps to the raided lifestone from at least this far away, and not from beside its
// enemy.
BehaviorDataDefaultTeleportRaid
{
	Type				BehaviorData
	MaxRange			150
	MaxRangeWithEnemy		40
}

BehaviorDataDefaultAttackPlanet
{
	Type				BehaviorData
	SuccessDistance			10
}

BehaviorDataDefaultColonize
{
	Type				BehaviorData
	ColonizeSuccessDistance		10
}

BehaviorDataDefaultDeliver
{
	Type				BehaviorData
	SuccessDistance			10
}

BehaviorDataDefaultScout
{
	Type				BehaviorData
	ScoutSuccessDistance		16
}

// A transferred ship has arrived within this square around its planet.
BehaviorDataDefaultTransfer
{
	Type				BehaviorData
	SuccessDistance			10
}

// Scavengers strip the fallen within 20 with their salvage beams, from where they stand: at most
// three meals, each healing a fifth of their hull and showing a further plate of grown armour.
BehaviorDataDefaultEatCorpse
{
	Type				BehaviorData
	MaxRange			20
	SenseTime			2
	AnimName			"attack"
	MaxCorpsesToEat			3
	StatusEffect			EffectHardenedPlating
	HealthRegen			0.2
	ShowSurface			1
	ShowSurface			2
	ShowSurface			3
	CanMove				0
	VictimEffect			"Effects/debrisBurst"
	DoneSoundName			"Sounds/Ship/salvage.ogg"
	FoodSpecificBonus		1
}

BehaviorDataDefaultDestroyCorpse
{
	Type				BehaviorData
	MaxRange			20
	DestroyTime			6
}

// The kin of a void beast rise again, once in a while, if it can see them.
BehaviorDataDefaultRaiseDead
{
	Type				BehaviorData
	MaxRange			25
	RaiseAnyFriendly		1
	RaiseTime			12
	AnimName			"cast"
	EffectName			"Models/Effects/dustBurst.mdl"
	EffectTime			2
	StatusEffect			EnhancementNewUndead
}

// "SpawnEntity" names an entry of type Actor; none is bundled, so a spawner makes nothing until
// a mod gives it one.
BehaviorDataDefaultSpawner
{
	Type				BehaviorData
	MaxRange			40
	SpawnTime			15
}

BehaviorDataDefaultPray
{
	Type				BehaviorData
	MinPrayTime			8
	MaxPrayTime			14
}

// Suicide and Teleport read their archetype's own "MaxSuicideRange", "MinRange" and
// "TeleportTime".
BehaviorDataDefaultSuicide
{
	Type				BehaviorData
}

BehaviorDataDefaultTeleport
{
	Type				BehaviorData
}

// A follower of a player that has fallen this far behind jumps to within 8 of it.
BehaviorDataDefaultTeleportToLeader
{
	Type				BehaviorData
	MaxOptimalRange			8
	MaxRange			80
}

BehaviorDataDefaultAdventure
{
	Type				BehaviorData
	StepDistance			40
	MaxRandomOffset			10
	MaxFailuresToChangeFinalGoal	3
}
