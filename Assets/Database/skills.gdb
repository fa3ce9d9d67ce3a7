// Skills of the six skill trees. SkillDefaults names every enumerated key once so that no skill
// falls back to a default; BaseName is the title of a skill's tooltip; a skill's "PerLevel" entry
// (what each further level adds) stands before the skill itself, because a skill only finds
// per-level skills loaded before it.
// A tree skill's level is its tree place's skill stat; Targeting Computer instead grows with
// Intelligence (StatReq, PointsReq and the per-level PointsReq step). Emergency Repair is linked
// to Repair Nanites and takes its level from it.

SkillDefaults
{
	Type			Skill
	BaseOnly		1
	SkillType		DirectDamage
	DamageType		Physical
	ProjDamageType		Physical
	RequiredEnemyStatus	Normal
	EnemyEvent		None
	MaxUserRarity		Boss
	StatReq			None
	UpgradeItemType		Other
	MaxSkillLevel		10
	CostIncreasePerLevel	1
	CanMiss			1
}

// ---- Gunnery: direct fire from heavy and medium mounts ----

SkillRapidFirePerLevel
{
	Base		SkillDefaults
	MinDamage	2
	MaxDamage	3
	Power		1
}

SkillRapidFire
{
	Base		SkillDefaults
	Name		"$$SkillRapidFire$$"
	BaseName		"$$SkillRapidFire$$"
	Desc		"$$SkillRapidFireDesc$$"
	TextureName	"Skills/rapidFire"
	SoundName	"Sounds/gunBurst"
	Animation	attack
	NeedsEnemy	1
	Attack		1
	BasicAttack	1
	CanAutoAttack	1
	Power		8
	MinDamage	6
	MaxDamage	11
	DamageInflation	0.05
	MaxRange	220
	ReuseTime	1.5
	BasePriority	2
	StartingSkillLevel	1
	PerLevel	SkillRapidFirePerLevel
}

SkillPlasmaLancePerLevel
{
	Base		SkillDefaults
	MinDamage	3
	MaxDamage	5
	DamageInflation	0.04
	Power		2
}

SkillPlasmaLance
{
	Base		SkillDefaults
	BaseCost	1
	Name		"$$SkillPlasmaLance$$"
	BaseName		"$$SkillPlasmaLance$$"
	Desc		"$$SkillPlasmaLanceDesc$$"
	TextureName	"Skills/plasmaLance"
	NeedsEnemy	1
	Attack		1
	MinDamage	14
	MaxDamage	22
	DamageType	Fire
	StatusEffect	EffectPlasmaBurn
	StatusEffectChance	0.35
	Power		18
	MaxRange	320
	ReuseTime	4
	BasePriority	3
	PerLevel	SkillPlasmaLancePerLevel
}

SkillFlakBurstPerLevel
{
	Base		SkillDefaults
	Explosion	1
	ExplosionDamage	4
	ExplosionRange	5
	ExplosionDamageType	Physical
	Power		2
}

SkillFlakBurst
{
	Base		SkillDefaults
	BaseCost	2
	Name		"$$SkillFlakBurst$$"
	BaseName		"$$SkillFlakBurst$$"
	Desc		"$$SkillFlakBurstDesc$$"
	TextureName	"Skills/flakBurst"
	NeedsEnemy	1
	Attack		1
	Explosion	1
	ExplosionDamage	18
	ExplosionRange	60
	ExplosionDamageType	Physical
	ExtraEnemies	3
	Power		20
	MaxRange	180
	ReuseTime	6
	PerLevel	SkillFlakBurstPerLevel
}

SkillOvercharge
{
	Base		SkillDefaults
	BaseCost	2
	Name		"$$SkillOvercharge$$"
	BaseName		"$$SkillOvercharge$$"
	Desc		"$$SkillOverchargeDesc$$"
	TextureName	"Skills/overcharge"
	SkillType	Buff
	Self		1
	StatusEffect	EffectOvercharge
	StatusEffectOnSelf	1
	Power		25
	ReuseTime	30
	CombatOnly	1
}

SkillBroadsidePerLevel
{
	Base		SkillDefaults
	MinDamage	4
	MaxDamage	6
	MaxRange	10
	FullDamageRange	5
	MaxRangeDamageMult	0.02
	Power		3
}

SkillBroadside
{
	Base		SkillDefaults
	BaseCost	4
	Name		"$$SkillBroadside$$"
	BaseName		"$$SkillBroadside$$"
	Desc		"$$SkillBroadsideDesc$$"
	TextureName	"Skills/broadside"
	SkillType	Finish
	Attack		1
	AllEnemies	1
	MinDamage	30
	MaxDamage	45
	FullDamageRange	120
	MaxRangeDamageMult	0.5
	MaxRange	240
	Power		45
	ReuseTime	25
	SaveForToughEnemies	1
	MinCharLevel	12
	PerLevel	SkillBroadsidePerLevel
}

// ---- Plating: armour, shields and ramming ----

SkillHardenPlating
{
	Base		SkillDefaults
	Name		"$$SkillHardenPlating$$"
	BaseName		"$$SkillHardenPlating$$"
	Desc		"$$SkillHardenPlatingDesc$$"
	TextureName	"Skills/hardenPlating"
	SkillType	Buff
	Self		1
	StatusEffect	EffectHardenedPlating
	StatusEffectOnSelf	1
	Power		15
	ReuseTime	20
	StartingSkillLevel	1
}

SkillShieldHarmonics
{
	Base		SkillDefaults
	Name		"$$SkillShieldHarmonics$$"
	BaseName		"$$SkillShieldHarmonics$$"
	Desc		"$$SkillShieldHarmonicsDesc$$"
	TextureName	"Skills/shieldHarmonics"
	SkillType	Heal
	Self		1
	StatusEffect	EffectShieldHarmonics
	Power		20
	ReuseTime	18
	MaxHealthPercent	0.8
}

SkillRamPerLevel
{
	Base		SkillDefaults
	MinDamage	3
	MaxDamage	5
	Power		1
}

SkillRam
{
	Base		SkillDefaults
	Name		"$$SkillRam$$"
	BaseName		"$$SkillRam$$"
	Desc		"$$SkillRamDesc$$"
	TextureName	"Skills/ram"
	NeedsEnemy	1
	Attack		1
	MinDamage	12
	MaxDamage	20
	DamageMultPhysical	0.25
	MaxRange	40
	StatusEffect	EffectStunned
	StatusEffectChance	0.25
	Power		12
	ReuseTime	8
	PerLevel	SkillRamPerLevel
}

SkillReinforcedHull
{
	Base		SkillDefaults
	Name		"$$SkillReinforcedHull$$"
	BaseName		"$$SkillReinforcedHull$$"
	Desc		"$$SkillReinforcedHullDesc$$"
	TextureName	"Skills/reinforcedHull"
	SkillType	Simple
	Passive		1
	ApplyStatsOnIncrease	1
	StatChangeMaxArmorPlating	30
	StatMultMaxHealth	0.05
	EnhanceStatusEffect	EffectHardenedPlating
}

SkillLastStand
{
	Base		SkillDefaults
	Name		"$$SkillLastStand$$"
	BaseName		"$$SkillLastStand$$"
	Desc		"$$SkillLastStandDesc$$"
	TextureName	"Skills/lastStand"
	SkillType	Situational
	Self		1
	HealPercent	0.3
	MaxHealthPercent	0.25
	Power		35
	ReuseTime	90
}

// ---- Piloting: movement and evasion ----

SkillAfterburnerPerLevel
{
	Base		SkillDefaults
	Stamina		2
}

SkillAfterburner
{
	Base		SkillDefaults
	Name		"$$SkillAfterburner$$"
	BaseName		"$$SkillAfterburner$$"
	Desc		"$$SkillAfterburnerDesc$$"
	TextureName	"Skills/afterburner"
	SkillType	Buff
	Self		1
	StatusEffect	EffectAfterburner
	StatusEffectOnSelf	1
	Stamina		20
	ReuseTime	10
	StartingSkillLevel	1
	PerLevel	SkillAfterburnerPerLevel
}

SkillEvasiveRoll
{
	Base		SkillDefaults
	Name		"$$SkillEvasiveRoll$$"
	BaseName		"$$SkillEvasiveRoll$$"
	Desc		"$$SkillEvasiveRollDesc$$"
	TextureName	"Skills/evasiveRoll"
	SkillType	Situational
	Blink		1
	BlinkMinDist	40
	BlinkMaxDist	90
	UseMousePosition	1
	Stamina		25
	ReuseTime	6
	ReduceAllHate	0.2
}

SkillTargetingComputerPerLevel
{
	Base		SkillDefaults
	PointsReq	5
	StatChangeAttack	4
	DynamicStatChangeCriticalHit	0.01
}

SkillTargetingComputer
{
	Base		SkillDefaults
	Name		"$$SkillTargetingComputer$$"
	BaseName		"$$SkillTargetingComputer$$"
	Desc		"$$SkillTargetingComputerDesc$$"
	TextureName	"Skills/targetingComputer"
	SkillType	Simple
	Passive		1
	StatChangeAttack	8
	DynamicStatChangeCriticalHit	0.02
	PerLevel	SkillTargetingComputerPerLevel
	StatReq		Intelligence
	PointsReq	10
	MaxSkillLevel	5
}

SkillHyperJump
{
	Base		SkillDefaults
	Name		"$$SkillHyperJump$$"
	BaseName		"$$SkillHyperJump$$"
	Desc		"$$SkillHyperJumpDesc$$"
	TextureName	"Skills/hyperJump"
	SkillType	Simple
	Teleport	1
	TeleportRandom	1
	HideSecondTeleportEffect	1
	NoAttackers	1
	Power		40
	ReuseTime	120
}

SkillStrafingRunPerLevel
{
	Base		SkillDefaults
	MinDamage	3
	MaxDamage	4
	Power		2
}

SkillStrafingRun
{
	Base		SkillDefaults
	Name		"$$SkillStrafingRun$$"
	BaseName		"$$SkillStrafingRun$$"
	Desc		"$$SkillStrafingRunDesc$$"
	TextureName	"Skills/strafingRun"
	NeedsEnemy	1
	Attack		1
	VictimMustMove	1
	MinDamage	16
	MaxDamage	24
	ExtraEnemies	2
	MaxRange	150
	Power		22
	ReuseTime	9
	PerLevel	SkillStrafingRunPerLevel
	StatusEffect	EffectStrafed
}

// ---- Sabotage: stealth and dirty tricks ----

SkillCloak
{
	Base		SkillDefaults
	Name		"$$SkillCloak$$"
	BaseName		"$$SkillCloak$$"
	Desc		"$$SkillCloakDesc$$"
	TextureName	"Skills/cloak"
	SkillType	Stealth
	Self		1
	Hide		1
	StopAttacking	1
	StatusEffect	EffectCloaked
	StatusEffectOnSelf	1
	Power		20
	ReuseTime	25
	StartingSkillLevel	1
}

SkillSensorJam
{
	Base		SkillDefaults
	Name		"$$SkillSensorJam$$"
	BaseName		"$$SkillSensorJam$$"
	Desc		"$$SkillSensorJamDesc$$"
	TextureName	"Skills/sensorJam"
	SkillType	Debuff
	NeedsEnemy	1
	StatusEffect	EffectSensorJam
	StatusEffectChance	0.8
	Power		14
	MaxRange	260
	ReuseTime	12
}

SkillCorrosiveMine
{
	Base		SkillDefaults
	Name		"$$SkillCorrosiveMine$$"
	BaseName		"$$SkillCorrosiveMine$$"
	Desc		"$$SkillCorrosiveMineDesc$$"
	TextureName	"Skills/corrosiveMine"
	SkillType	Dot
	NeedsEnemy	1
	StatusEffect	EffectCorrosion
	StatusEffectChance	0.9
	MaxRange	120
	Power		16
	ReuseTime	10
}

SkillBackstabPerLevel
{
	Base		SkillDefaults
	MinDamage	5
	MaxDamage	8
	Power		2
}

SkillBackstab
{
	Base		SkillDefaults
	Name		"$$SkillBackstab$$"
	BaseName		"$$SkillBackstab$$"
	Desc		"$$SkillBackstabDesc$$"
	TextureName	"Skills/backstab"
	Attack		1
	NeedsEnemy	1
	RequiredEntityState-One	Stealthed
	MinDamage	25
	MaxDamage	40
	Unhide		1
	Power		18
	ReuseTime	12
	MaxRange	60
	PerLevel	SkillBackstabPerLevel
	StatusEffect	EffectExposed
}

SkillBoardingParty
{
	Base		SkillDefaults
	Name		"$$SkillBoardingParty$$"
	BaseName		"$$SkillBoardingParty$$"
	Desc		"$$SkillBoardingPartyDesc$$"
	TextureName	"Skills/boardingParty"
	SkillType	Situational
	BoardEnemy	1
	NeedsEnemy	1
	MaxHealthPercent	1
	Steal		50
	Power		30
	MaxRange	50
	ReuseTime	60
}

// ---- Psionics: the mind as a weapon ----

SkillMindSpikePerLevel
{
	Base		SkillDefaults
	MinDamage	2
	MaxDamage	3
	MaxRange	10
	Power		1
}

SkillMindSpike
{
	Base		SkillDefaults
	Name		"$$SkillMindSpike$$"
	BaseName		"$$SkillMindSpike$$"
	Desc		"$$SkillMindSpikeDesc$$"
	TextureName	"Skills/mindSpike"
	NeedsEnemy	1
	Attack		1
	MagicAttack	1
	Spell		1
	DamageType	Magic
	MinDamage	9
	MaxDamage	15
	MaxRange	280
	Power		10
	ReuseTime	2
	StartingSkillLevel	1
	PerLevel	SkillMindSpikePerLevel
}

SkillMindFog
{
	Base		SkillDefaults
	Name		"$$SkillMindFog$$"
	BaseName		"$$SkillMindFog$$"
	Desc		"$$SkillMindFogDesc$$"
	TextureName	"Skills/mindFog"
	SkillType	Debuff
	Spell		1
	StatusEffect	EffectMindFog
	ExtraEnemies	2
	Power		18
	MaxRange	240
	ReuseTime	14
}

SkillPsiWard
{
	Base		SkillDefaults
	Name		"$$SkillPsiWard$$"
	BaseName		"$$SkillPsiWard$$"
	Desc		"$$SkillPsiWardDesc$$"
	TextureName	"Skills/psiWard"
	SkillType	Buff
	Spell		1
	Self		1
	StatusEffect	EffectPsiWard
	StatusEffectOnSelf	1
	Power		24
	ReuseTime	30
}

SkillIonStorm
{
	Base		SkillDefaults
	Name		"$$SkillIonStorm$$"
	BaseName		"$$SkillIonStorm$$"
	Desc		"$$SkillIonStormDesc$$"
	TextureName	"Skills/ionStorm"
	SkillType	Dot
	Spell		1
	StandStillToCast	1
	CastingAnimation	cast
	TotalTime	1.5
	AreaEffect	"Effects/ionStorm"
	StatusEffect	EffectIonStorm
	AllEnemies	1
	MaxRange	200
	Power		40
	ReuseTime	20
}

SkillTelekineticGrip
{
	Base		SkillDefaults
	Name		"$$SkillTelekineticGrip$$"
	BaseName		"$$SkillTelekineticGrip$$"
	Desc		"$$SkillTelekineticGripDesc$$"
	TextureName	"Skills/telekineticGrip"
	SkillType	Debuff
	Spell		1
	StatusEffect	EffectTractorLock
	Interrupt	1
	Power		28
	MaxRange	260
	ReuseTime	16
	DelaySkillName	SkillMindSpike
	DelaySkillTime	1.5
}

// ---- Engineering: drones, repairs and power ----

SkillRepairNanites
{
	Base		SkillDefaults
	Name		"$$SkillRepairNanites$$"
	BaseName		"$$SkillRepairNanites$$"
	Desc		"$$SkillRepairNanitesDesc$$"
	TextureName	"Skills/repairNanites"
	SkillType	Heal
	NeedsFriend	1
	StatusEffect	EffectRepairNanites
	Power		18
	MaxRange	200
	ReuseTime	8
	StartingSkillLevel	1
}

SkillEmergencyRepairPerLevel
{
	Base		SkillDefaults
	Heal		15
	Power		2
}

SkillEmergencyRepair
{
	Base		SkillDefaults
	Name		"$$SkillEmergencyRepair$$"
	BaseName		"$$SkillEmergencyRepair$$"
	Desc		"$$SkillEmergencyRepairDesc$$"
	TextureName	"Skills/emergencyRepair"
	SkillType	Heal
	Self		1
	Heal		60
	MaxHealthPercent	0.5
	Power		30
	ReuseTime	40
	Linked		SkillRepairNanites
	PerLevel	SkillEmergencyRepairPerLevel
}

SkillPowerRouting
{
	Base		SkillDefaults
	Name		"$$SkillPowerRouting$$"
	BaseName		"$$SkillPowerRouting$$"
	Desc		"$$SkillPowerRoutingDesc$$"
	TextureName	"Skills/powerRouting"
	SkillType	Simple
	Passive		1
	StatChangeMaxPower	15
	StatMultPowerRegen	0.1
	DynamicStatMultPowerNeeded	-0.05
}

SkillTractorBeam
{
	Base		SkillDefaults
	Name		"$$SkillTractorBeam$$"
	BaseName		"$$SkillTractorBeam$$"
	Desc		"$$SkillTractorBeamDesc$$"
	TextureName	"Skills/tractorBeam"
	SkillType	Debuff
	NeedsEnemy	1
	TargetEffect	"Effects/tractorBeam"
	StatusEffect	EffectTractorLock
	Power		15
	MaxRange	180
	ReuseTime	10
}

SkillSalvage
{
	Base		SkillDefaults
	Name		"$$SkillSalvage$$"
	BaseName		"$$SkillSalvage$$"
	Desc		"$$SkillSalvageDesc$$"
	TextureName	"Skills/salvage"
	SkillType	Simple
	NeedsDeadBody	1
	DestroysBody	1
	RepairAll	1
	Power		10
	MaxRange	60
	ReuseTime	5
	Skill		SkillEmergencyRepair
}

// ---- Monster skills: used by the monster classes ----

SkillMonsterFrenzy
{
	Base		SkillDefaults
	Name		"$$SkillMonsterFrenzy$$"
	BaseName		"$$SkillMonsterFrenzy$$"
	Desc		"$$SkillMonsterFrenzyDesc$$"
	SkillType	Buff
	Self		1
	StatusEffect	EffectBerserk
	StatusEffectOnSelf	1
	MaxHealthPercent	0.5
	ReuseTime	30
	BasePriority	4
}

SkillMonsterSpitPerLevel
{
	Base		SkillDefaults
	MinDamage	1
	MaxDamage	2
}

SkillMonsterSpit
{
	Base		SkillDefaults
	Name		"$$SkillMonsterSpit$$"
	BaseName		"$$SkillMonsterSpit$$"
	Desc		"$$SkillMonsterSpitDesc$$"
	SkillType	Dot
	NeedsEnemy	1
	Attack		1
	MinDamage	4
	MaxDamage	8
	DamageType	Poison
	StatusEffect	EffectCorrosion
	StatusEffectChance	0.5
	MaxRange	200
	ReuseTime	5
	BasePriority	2
	PerLevel	SkillMonsterSpitPerLevel
}

// ---- Summons, the raised dead, pushes, pulls and falls: the creatures' special effects ----

// A hive queen brings forth mites to fight beside her; she keeps at most four and never gives up
// the ones she has.
SkillSpawnMites
{
	Base		SkillDefaults
	Name		"$$SkillSpawnMites$$"
	BaseName	"$$SkillSpawnMites$$"
	Desc		"$$SkillSpawnMitesDesc$$"
	SkillType	Simple
	Self		1
	CombatOnly	1
	MinMonstersToSpawn	1
	MaxMonstersToSpawn	2
	MonsterType	MonsterHiveMite
	MonsterMaxCount	4
	DontReplaceSpawns	1
	MonsterAddAsFollower	1
	MonsterTimeLimit	90
	MonsterNoSave	1
	MonsterLevel	0
	BasePriority	3
	ReuseTime	20
}

// Scrap drones for a commander: a newer drone replaces the most damaged one beyond the cap.
SkillLaunchDrones
{
	Base		SkillDefaults
	Name		"$$SkillLaunchDrones$$"
	BaseName	"$$SkillLaunchDrones$$"
	Desc		"$$SkillLaunchDronesDesc$$"
	SkillType	Simple
	Self		1
	MonstersToSpawn	2
	MonsterType	MonsterFighterDrone
	MonsterMaxCount	3
	MonsterCountPerItem	1
	MonsterAddAsFollower	1
	MonsterSyncDirection	1
	MonsterSpawnAtMouse	1
	MaxRange	200
	MarkAsPet	1
	Power		25
	ReuseTime	30
}

// A wreck patched up by nanites flies again, for the one who raised it.
SkillReanimateWreck
{
	Base		SkillDefaults
	Name		"$$SkillReanimateWreck$$"
	BaseName	"$$SkillReanimateWreck$$"
	Desc		"$$SkillReanimateWreckDesc$$"
	SkillType	Simple
	NeedsDeadBody	1
	MonsterResurrect	1
	MonsterMaxCount	2
	MonsterAddAsFollower	1
	MonsterStatusEffect	EffectReanimated
	SpawnFromBaseItemType	ItemHullPatch
	MaxRange	150
	Power		30
	ReuseTime	15
}

// A tractor beam: a target far off is drawn 120 closer, a nearer one to 60 of the user.
SkillTractorPull
{
	Base		SkillDefaults
	Name		"$$SkillTractorPull$$"
	BaseName	"$$SkillTractorPull$$"
	Desc		"$$SkillTractorPullDesc$$"
	SkillType	Situational
	NeedsEnemy	1
	TeleportAway	-120
	MaxRange	400
	Power		15
	ReuseTime	8
	TargetEffect	"Effects/teleport"
	EffectTime	1.5
}

// A repulsor pulse throws the target 150 away.
SkillRepulsor
{
	Base		SkillDefaults
	Name		"$$SkillRepulsor$$"
	BaseName	"$$SkillRepulsor$$"
	Desc		"$$SkillRepulsorDesc$$"
	SkillType	Situational
	NeedsEnemy	1
	TeleportAway	150
	MaxRange	120
	Power		15
	ReuseTime	8
	TargetEffect	"Effects/teleport"
	EffectTime	1.5
}

// A short jump in a random direction.
SkillPhaseShift
{
	Base		SkillDefaults
	Name		"$$SkillPhaseShift$$"
	BaseName	"$$SkillPhaseShift$$"
	Desc		"$$SkillPhaseShiftDesc$$"
	SkillType	Simple
	Self		1
	Blink		1
	BlinkMinDist	60
	BlinkMaxDist	140
	Stamina		20
	ReuseTime	10
	TargetEffect	"Effects/teleport"
	EffectTime	1.5
}

// A jump to the point aimed at, as far as "MaxRange" reaches.
SkillFoldSpace
{
	Base		SkillDefaults
	Name		"$$SkillFoldSpace$$"
	BaseName	"$$SkillFoldSpace$$"
	Desc		"$$SkillFoldSpaceDesc$$"
	SkillType	Simple
	Self		1
	Teleport	1
	MaxRange	300
	Power		20
	ReuseTime	12
	TargetEffect	"Effects/teleport"
	EffectTime	1.5
}

// A gravity well drags the target one or two levels down.
SkillGravityWell
{
	Base		SkillDefaults
	Name		"$$SkillGravityWell$$"
	BaseName	"$$SkillGravityWell$$"
	Desc		"$$SkillGravityWellDesc$$"
	SkillType	Situational
	NeedsEnemy	1
	TeleportDown	1
	TeleportDownMinLevels	1
	TeleportDownMaxLevels	2
	MaxRange	100
	Power		60
	ReuseTime	90
}

// Mines sown halfway towards the enemy; they burn for half a minute.
SkillSowMines
{
	Base		SkillDefaults
	Name		"$$SkillSowMines$$"
	BaseName	"$$SkillSowMines$$"
	Desc		"$$SkillSowMinesDesc$$"
	SkillType	Simple
	Self		1
	SpawnObject	ObjectPlasmaVent
	SpawnObjectDistToEnemy	0.5
	SpawnObjectTime	30
	Power		20
	ReuseTime	15
}

// A distress call: every pirate within range turns on the caller's enemy; the caller's own
// crew takes heart.
SkillDistressCall
{
	Base		SkillDefaults
	Name		"$$SkillDistressCall$$"
	BaseName	"$$SkillDistressCall$$"
	Desc		"$$SkillDistressCallDesc$$"
	SkillType	Simple
	Self		1
	AlertFaction	Pirates
	AlertHateMult	0.5
	MoraleChange	10
	MoraleSelf	1
	MaxRange	600
	ReuseTime	45
}

// A creature's prayer: power flows back while it rests.
SkillPrayer
{
	Base		SkillDefaults
	Name		"$$SkillPrayer$$"
	BaseName	"$$SkillPrayer$$"
	Desc		"$$SkillPrayerDesc$$"
	SkillType	Simple
	Self		1
	BasicSkill	1
	PowerAdded	15
	ReuseTime	6
}
