// Status effects that the skills of the player and monster classes lay on their targets or on
// themselves. Every effect names its stacking rule, status kind, damage kind and removal event so
// that none falls back to a default. A "PerLevel" entry holds what one more skill level adds.

StatusEffectDefaults
{
	Type		StatusEffect
	BaseOnly	1
	EffectType	Normal
	StatusType	Normal
	DamageType	Physical
	RemoveOnEvent	None
	Public		1
}

// ---- damage over time ----

EffectPlasmaBurnPerLevel
{
	Base		StatusEffectDefaults
	HealthChange	-2
	TotalTime	0.5
}

EffectPlasmaBurn
{
	Base		StatusEffectDefaults
	Name		"$$EffectPlasmaBurn$$"
	Desc		"$$EffectPlasmaBurnDesc$$"
	DamageType	Fire
	EffectType	OnePerInflicter
	TickTime	1.0
	TotalTime	6.0
	HealthChange	-6
	PerLevel	EffectPlasmaBurnPerLevel
}

EffectCorrosionPerLevel
{
	Base		StatusEffectDefaults
	HealthChange	-1.5
	StatChangeArmor	-2
}

EffectCorrosion
{
	Base		StatusEffectDefaults
	Name		"$$EffectCorrosion$$"
	Desc		"$$EffectCorrosionDesc$$"
	DamageType	Poison
	EffectType	Combine
	TickTime	2.0
	TotalTime	12.0
	HealthChange	-4
	StatChangeArmor	-10
	PerLevel	EffectCorrosionPerLevel
}

EffectIonStorm
{
	Base		StatusEffectDefaults
	Name		"$$EffectIonStorm$$"
	Desc		"$$EffectIonStormDesc$$"
	DamageType	Lightning
	EffectType	OnlyOne
	TickTime	0.5
	TotalTime	4.0
	HealthChange	-3
	PowerChange	-2
}

// ---- crowd control ----

EffectStunned
{
	Base		StatusEffectDefaults
	Name		"$$EffectStunned$$"
	Desc		"$$EffectStunnedDesc$$"
	EffectType	OnlyOneKeepOld
	StatusType	Distracted
	TotalTime	2.0
	CantMove	1
	CantAttack	1
	CantUseSkills	1
	DamageBreaks	1
}

EffectTractorLock
{
	Base		StatusEffectDefaults
	Name		"$$EffectTractorLock$$"
	Desc		"$$EffectTractorLockDesc$$"
	EffectType	OnlyOne
	TotalTime	3.0
	CantMove	1
}

EffectSensorJam
{
	Base		StatusEffectDefaults
	Name		"$$EffectSensorJam$$"
	Desc		"$$EffectSensorJamDesc$$"
	EffectType	OnlyOne
	StatusType	Distracted
	TotalTime	5.0
	CantSee		1
	StatChangeRadar	-20
}

// Laid on whoever is heard forcing a chest or a door.
StatusEffectSurprisePenalty
{
	Base		StatusEffectDefaults
	Name		"$$StatusEffectSurprisePenalty$$"
	Desc		"$$StatusEffectSurprisePenaltyDesc$$"
	EffectType	OnlyOneKeepOld
	StatusType	Distracted
	TotalTime	3.0
	StatChangeDefense	-15
}

EffectMindFog
{
	Base		StatusEffectDefaults
	Name		"$$EffectMindFog$$"
	Desc		"$$EffectMindFogDesc$$"
	DamageType	Magic
	EffectType	OnlyOne
	StatusType	Distracted
	TotalTime	4.0
	CantUseSpells	1
	StatMultAttack	-0.2
	AttackedBreaks	1
}

// ---- buffs ----

EffectOverchargePerLevel
{
	Base		StatusEffectDefaults
	DamageMultPhysical	0.03
	DamageMultFire		0.03
}

EffectOvercharge
{
	Base		StatusEffectDefaults
	Name		"$$EffectOvercharge$$"
	Desc		"$$EffectOverchargeDesc$$"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	10.0
	DamageMultPhysical	0.15
	DamageMultFire		0.15
	PerLevel	EffectOverchargePerLevel
}

EffectHardenedPlating
{
	Base		StatusEffectDefaults
	Name		"$$EffectHardenedPlating$$"
	Desc		"$$EffectHardenedPlatingDesc$$"
	EffectType	OnlyOne
	TotalTime	15.0
	StatChangeArmor	25
	StatChangeResistancePhysical	10
}

EffectShieldHarmonics
{
	Base		StatusEffectDefaults
	Name		"$$EffectShieldHarmonics$$"
	Desc		"$$EffectShieldHarmonicsDesc$$"
	EffectType	OnlyOne
	TickTime	1.0
	TotalTime	8.0
	ShieldsChangePercent	0.04
}

EffectAfterburner
{
	Base		StatusEffectDefaults
	Name		"$$EffectAfterburner$$"
	Desc		"$$EffectAfterburnerDesc$$"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	4.0
	StatMultMovement	0.5
	StatMultThrust	0.5
}

EffectCloaked
{
	Base		StatusEffectDefaults
	Name		"$$EffectCloaked$$"
	Desc		"$$EffectCloakedDesc$$"
	EffectType	OnlyOne
	TotalTime	12.0
	EntityState	Stealthed
	DamageBreaks	1
	SkillUseBreaks	1
	RemoveOnEvent	AttackSuccessful
}

EffectRepairNanites
{
	Base		StatusEffectDefaults
	Name		"$$EffectRepairNanites$$"
	Desc		"$$EffectRepairNanitesDesc$$"
	EffectType	Combine
	TickTime	1.0
	TotalTime	10.0
	HealthChange	5
}

EffectPsiWard
{
	Base		StatusEffectDefaults
	Name		"$$EffectPsiWard$$"
	Desc		"$$EffectPsiWardDesc$$"
	DamageType	Magic
	EffectType	OnlyOne
	TotalTime	20.0
	AbsorbDamage	60
	Strength	60
}

EffectBerserk
{
	Base		StatusEffectDefaults
	Name		"$$EffectBerserk$$"
	Desc		"$$EffectBerserkDesc$$"
	EffectType	OnlyOneKeepOld
	TotalTime	8.0
	StatMultAttackSpeed	0.3
	StatChangeDefense	-15
}

// ---- the creatures' own ----

// Every creature and player carries it from its creation: each tick regenerates its health,
// shields, plating and power at its own rates. Never shown.
StatusEffectBasicRegen
{
	Base		StatusEffectDefaults
	EffectType	OnlyOneExact
	Public		0
	Forever		1
	TickTime	1.0
	BasicRegen	1
}

// ---- item set bonuses ----

EffectVoidWalkerWard
{
	Base		StatusEffectDefaults
	Name		"$$EffectVoidWalkerWard$$"
	Desc		"$$EffectVoidWalkerWardDesc$$"
	EffectType	OnlyOneExact
	Forever		1
	ItemSetEffect	1
	StatChangeArmor	20
	StatChangeResistanceMagic	10
}

// An aura: while it lasts, allies close by are inspired, one short effect at a time.
EffectVoidWalkerCommand
{
	Base		StatusEffectDefaults
	Name		"$$EffectVoidWalkerCommand$$"
	Desc		"$$EffectVoidWalkerCommandDesc$$"
	EffectType	OnlyOneExact
	Forever		1
	ItemSetEffect	1
	Aura		1
	AuraFriends	1
	AuraPets	1
	AuraDistance	480
	AuraStatusEffect	EffectVoidWalkerInspired
	EffectModelName	"Effects/commandAura"
	EffectTagName	"hull"
}

EffectVoidWalkerInspired
{
	Base		StatusEffectDefaults
	Name		"$$EffectVoidWalkerInspired$$"
	Desc		"$$EffectVoidWalkerInspiredDesc$$"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	2.0
	StatMultAttack	0.1
	StatChangeDefense	5
}

// Caught unawares by the noise of a forced chest or door: slower to react for a moment.
StatusEffectSurprisePenalty
{
	Base		StatusEffectDefaults
	Name		"$$StatusEffectSurprisePenalty$$"
	Desc		"$$StatusEffectSurprisePenaltyDesc$$"
	EffectType	OnlyOne
	TotalTime	3.0
	StatChangeRadar	-10
}

// ---- what combat lays on its own ----
// The lasting part of a hit of a damage type ("DamageOverTimePercent" of the settings): its level
// is the damage still to come, dealt in two ticks of half a point per level each.

StatusEffectBasicPerLevel
{
	Base		StatusEffectDefaults
	HealthChange	-0.5
}

StatusEffectBasicDefaults
{
	Base		StatusEffectDefaults
	BaseOnly	1
	EffectType	Normal
	TickTime	1.0
	TotalTime	2.0
	HealthChange	-0.5
	PerLevel	StatusEffectBasicPerLevel
}

StatusEffectBasicPhysical
{
	Base		StatusEffectBasicDefaults
	Name		"$$StatusEffectBasicPhysical$$"
	Desc		"$$StatusEffectBasicPhysicalDesc$$"
	DamageType	Physical
}

StatusEffectBasicFire
{
	Base		StatusEffectBasicDefaults
	Name		"$$StatusEffectBasicFire$$"
	Desc		"$$StatusEffectBasicFireDesc$$"
	DamageType	Fire
}

StatusEffectBasicCold
{
	Base		StatusEffectBasicDefaults
	Name		"$$StatusEffectBasicCold$$"
	Desc		"$$StatusEffectBasicColdDesc$$"
	DamageType	Cold
	StatMultMovement	-0.1
}

StatusEffectBasicPoison
{
	Base		StatusEffectBasicDefaults
	Name		"$$StatusEffectBasicPoison$$"
	Desc		"$$StatusEffectBasicPoisonDesc$$"
	DamageType	Poison
}

StatusEffectBasicLightning
{
	Base		StatusEffectBasicDefaults
	Name		"$$StatusEffectBasicLightning$$"
	Desc		"$$StatusEffectBasicLightningDesc$$"
	DamageType	Lightning
}

StatusEffectBasicMagic
{
	Base		StatusEffectBasicDefaults
	Name		"$$StatusEffectBasicMagic$$"
	Desc		"$$StatusEffectBasicMagicDesc$$"
	DamageType	Magic
}

// A stunning blow: a second without moving, firing or using skills.
StatusEffectStunningBlow
{
	Base		StatusEffectDefaults
	Name		"$$StatusEffectStunningBlow$$"
	Desc		"$$StatusEffectStunningBlowDesc$$"
	EffectType	OnlyOneKeepOld
	StatusType	Distracted
	TotalTime	1.0
	CantMove	1
	CantAttack	1
	CantUseSkills	1
}

// A deep wound bleeds a quarter of the hit again over five seconds; its level is the hit's damage.
StatusEffectDeepWoundPerLevel
{
	Base		StatusEffectDefaults
	HealthChange	-0.05
}

StatusEffectDeepWound
{
	Base		StatusEffectDefaults
	Name		"$$StatusEffectDeepWound$$"
	Desc		"$$StatusEffectDeepWoundDesc$$"
	EffectType	Combine
	TickTime	1.0
	TotalTime	5.0
	HealthChange	-0.05
	PerLevel	StatusEffectDeepWoundPerLevel
}

// Casting holds the caster still for a twentieth of a second per level.
StatusEffectStandStillPerLevel
{
	Base		StatusEffectDefaults
	TotalTime	0.05
}

StatusEffectStandStill
{
	Base		StatusEffectDefaults
	Name		"$$StatusEffectStandStill$$"
	Desc		"$$StatusEffectStandStillDesc$$"
	EffectType	OnlyOne
	TotalTime	0.05
	CantMove	1
	Public		0
	PerLevel	StatusEffectStandStillPerLevel
}
