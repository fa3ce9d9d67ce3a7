// Status effects that the skills of the player and monster classes lay on their targets or on
// themselves, and those that combat and the creatures lay by name. Every effect names its stacking
// rule, status kind, damage kind and removal event so that none falls back to a default, and its
// own stacking group, so that only effects of its own kind stack with it. A "PerLevel" entry holds
// what one more skill level adds.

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
	GroupName	EffectPlasmaBurn
	Name		"$$EffectPlasmaBurn$$"
	Desc		"$$EffectPlasmaBurnDesc$$"
	TextureName	"Icons/Effects/plasmaBurn"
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
	GroupName	EffectCorrosion
	Name		"$$EffectCorrosion$$"
	Desc		"$$EffectCorrosionDesc$$"
	TextureName	"Icons/Effects/corrosion"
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
	GroupName	EffectIonStorm
	Name		"$$EffectIonStorm$$"
	Desc		"$$EffectIonStormDesc$$"
	TextureName	"Icons/Effects/ionStorm"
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
	GroupName	EffectStunned
	Name		"$$EffectStunned$$"
	Desc		"$$EffectStunnedDesc$$"
	TextureName	"Icons/Effects/stunned"
	EffectType	OnlyOneKeepOld
	StatusType	Distracted
	TotalTime	2.0
	FreezeAnim	1
	CantMove	1
	CantAttack	1
	CantUseSkills	1
	DamageBreaks	1
}

EffectTractorLock
{
	Base		StatusEffectDefaults
	GroupName	EffectTractorLock
	Name		"$$EffectTractorLock$$"
	Desc		"$$EffectTractorLockDesc$$"
	TextureName	"Icons/Effects/tractorLock"
	EffectType	OnlyOne
	TotalTime	3.0
	CantMove	1
}

EffectSensorJam
{
	Base		StatusEffectDefaults
	GroupName	EffectSensorJam
	Name		"$$EffectSensorJam$$"
	Desc		"$$EffectSensorJamDesc$$"
	TextureName	"Icons/Effects/sensorJam"
	EffectType	OnlyOne
	StatusType	Distracted
	TotalTime	5.0
	CantSee		1
	StatChangeRadar	-20
}

// Laid on whoever is heard forcing a chest or a door.
StatusEffectSurprisePenalty
{
	HideIcon	1
	Base		StatusEffectDefaults
	GroupName	StatusEffectSurprisePenalty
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
	GroupName	EffectMindFog
	Name		"$$EffectMindFog$$"
	Desc		"$$EffectMindFogDesc$$"
	TextureName	"Icons/Effects/mindFog"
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
	GroupName	EffectOvercharge
	Name		"$$EffectOvercharge$$"
	Desc		"$$EffectOverchargeDesc$$"
	TextureName	"Icons/Effects/overcharge"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	10.0
	VictimShader	"Textures/Effects/effectGlowSet"
	DamageMultPhysical	0.15
	DamageMultFire		0.15
	PerLevel	EffectOverchargePerLevel
}

EffectHardenedPlating
{
	Base		StatusEffectDefaults
	GroupName	EffectHardenedPlating
	Name		"$$EffectHardenedPlating$$"
	Desc		"$$EffectHardenedPlatingDesc$$"
	TextureName	"Icons/Effects/hardenedPlating"
	EffectType	OnlyOne
	Save		1
	TotalTime	15.0
	StatChangeArmor	25
	StatChangeResistancePhysical	10
}

EffectShieldHarmonics
{
	Base		StatusEffectDefaults
	GroupName	EffectShieldHarmonics
	Name		"$$EffectShieldHarmonics$$"
	Desc		"$$EffectShieldHarmonicsDesc$$"
	TextureName	"Icons/Effects/shieldHarmonics"
	EffectType	OnlyOne
	TickTime	1.0
	TotalTime	8.0
	ShieldsChangePercent	0.04
}

EffectAfterburner
{
	Base		StatusEffectDefaults
	GroupName	EffectAfterburner
	Name		"$$EffectAfterburner$$"
	Desc		"$$EffectAfterburnerDesc$$"
	TextureName	"Icons/Effects/afterburner"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	4.0
	StatMultMovement	0.5
	StatMultThrust	0.5
}

EffectCloaked
{
	Base		StatusEffectDefaults
	GroupName	EffectCloaked
	Name		"$$EffectCloaked$$"
	Desc		"$$EffectCloakedDesc$$"
	TextureName	"Icons/Effects/cloaked"
	EffectType	Cancel
	TotalTime	12.0
	EntityState	Stealthed
	DamageBreaks	1
	SkillUseBreaks	1
	RemoveOnEvent	AttackSuccessful
}

EffectRepairNanites
{
	Base		StatusEffectDefaults
	GroupName	EffectRepairNanites
	Name		"$$EffectRepairNanites$$"
	Desc		"$$EffectRepairNanitesDesc$$"
	TextureName	"Icons/Effects/repairNanites"
	ShowHunger	1
	EffectType	Combine
	TickTime	1.0
	TotalTime	10.0
	HealthChange	5
}

EffectPsiWard
{
	Base		StatusEffectDefaults
	GroupName	EffectPsiWard
	Name		"$$EffectPsiWard$$"
	Desc		"$$EffectPsiWardDesc$$"
	TextureName	"Icons/Effects/psiWard"
	DamageType	Magic
	EffectType	OnlyOne
	TotalTime	60.0
	AbsorbDamage	60
	Strength	60
}

EffectBerserk
{
	Base		StatusEffectDefaults
	GroupName	EffectBerserk
	Name		"$$EffectBerserk$$"
	Desc		"$$EffectBerserkDesc$$"
	TextureName	"Icons/Effects/berserk"
	EffectType	OnlyOneKeepOld
	OnHitSkill	SkillMonsterSpit
	SkillChance	0.15
	TotalTime	8.0
	StatMultAttackSpeed	0.3
	StatChangeDefense	-15
}

// ---- item set bonuses ----

EffectVoidWalkerWard
{
	Base		StatusEffectDefaults
	GroupName	EffectVoidWalkerWard
	Name		"$$EffectVoidWalkerWard$$"
	Desc		"$$EffectVoidWalkerWardDesc$$"
	TextureName	"Icons/Effects/voidWalkerWard"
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
	GroupName	EffectVoidWalkerCommand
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
	EffectModelName	"Models/Effects/legendAura.mdl"
	EffectTagName	"hull"
}

EffectVoidWalkerInspired
{
	Base		StatusEffectDefaults
	GroupName	EffectVoidWalkerInspired
	Name		"$$EffectVoidWalkerInspired$$"
	Desc		"$$EffectVoidWalkerInspiredDesc$$"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	2.0
	StatMultAttack	0.1
	StatChangeDefense	5
}

// ---- stacking by count and toggles ----

// Every strafing pass leaves its own mark: the marks stack without limit.
EffectStrafed
{
	Base		StatusEffectDefaults
	GroupName	EffectStrafed
	Name		"$$EffectStrafed$$"
	Desc		"$$EffectStrafedDesc$$"
	TotalTime	5.0
	StatChangeDefense	-3
}

// A backstab exposes the hull; at most three exposures at a time.
EffectExposed
{
	Base		StatusEffectDefaults
	GroupName	EffectExposed
	Name		"$$EffectExposed$$"
	Desc		"$$EffectExposedDesc$$"
	EffectType	MaxCount
	MaxCount	3
	TotalTime	6.0
	StatChangeArmor	-8
}

// ---- laid by the creatures and by combat ----

// Every creature carries it from its creation: the regeneration of health, shields, plating and
// power, once a second.
StatusEffectBasicRegen
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectBasicRegen
	Name		"$$StatusEffectBasicRegen$$"
	Desc		"$$StatusEffectBasicRegenDesc$$"
	EffectType	OnlyOneKeepOld
	Public		0
	Forever		1
	TickTime	1.0
	BasicRegen	1
}

// What every ship of the standard sector knows of its stars: a little more reach for its sensors,
// laid on each player as it enters the sector (the World's "PlayerStatusEffect").
StatusEffectSectorBearings
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectSectorBearings
	Name		"$$StatusEffectSectorBearings$$"
	Desc		"$$StatusEffectSectorBearingsDesc$$"
	EffectType	OnlyOneKeepOld
	Forever		1
	StatChangePerception	5
}

// A town NPC whose happiness reached "LocalHeroMinHappiness": admired while it lasts.
StatusEffectLocalHero
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectLocalHero
	Name		"$$StatusEffectLocalHero$$"
	Desc		"$$StatusEffectLocalHeroDesc$$"
	EffectType	OnlyOneKeepOld
	Forever		1
}

// The lasting part of a hit, by damage type: the level is the damage still to come, dealt a
// quarter at a time over four seconds; a new hit of the type folds into the old one.
StatusEffectBasicPerLevel
{
	Base		StatusEffectDefaults
	HealthChange	-0.25
}

StatusEffectBasicPhysical
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectBasicPhysical
	Name		"$$StatusEffectBasicPhysical$$"
	Desc		"$$StatusEffectBasicPhysicalDesc$$"
	EffectType	Combine
	DamageType	Physical
	TickTime	1.0
	TotalTime	4.0
	HealthChange	-0.25
	PerLevel	StatusEffectBasicPerLevel
}

StatusEffectBasicFire
{
	Base		StatusEffectBasicPhysical
	GroupName	StatusEffectBasicFire
	Name		"$$StatusEffectBasicFire$$"
	Desc		"$$StatusEffectBasicFireDesc$$"
	DamageType	Fire
}

StatusEffectBasicCold
{
	Base		StatusEffectBasicPhysical
	GroupName	StatusEffectBasicCold
	Name		"$$StatusEffectBasicCold$$"
	Desc		"$$StatusEffectBasicColdDesc$$"
	DamageType	Cold
}

StatusEffectBasicPoison
{
	Base		StatusEffectBasicPhysical
	GroupName	StatusEffectBasicPoison
	Name		"$$StatusEffectBasicPoison$$"
	Desc		"$$StatusEffectBasicPoisonDesc$$"
	DamageType	Poison
}

StatusEffectBasicLightning
{
	Base		StatusEffectBasicPhysical
	GroupName	StatusEffectBasicLightning
	Name		"$$StatusEffectBasicLightning$$"
	Desc		"$$StatusEffectBasicLightningDesc$$"
	DamageType	Lightning
}

StatusEffectBasicMagic
{
	Base		StatusEffectBasicPhysical
	GroupName	StatusEffectBasicMagic
	Name		"$$StatusEffectBasicMagic$$"
	Desc		"$$StatusEffectBasicMagicDesc$$"
	DamageType	Magic
}

// A stunning blow: a moment without movement, attacks or skills; a second blow changes nothing.
StatusEffectStunningBlow
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectStunningBlow
	Name		"$$StatusEffectStunningBlow$$"
	Desc		"$$StatusEffectStunningBlowDesc$$"
	EffectType	OnlyOneKeepOld
	StatusType	Distracted
	TotalTime	1.5
	CantMove	1
	CantAttack	1
	CantUseSkills	1
}

// A deep wound bleeds a tenth of its level a second for five seconds (the level is the damage of
// the hit); wounds fold into one another.
StatusEffectDeepWoundPerLevel
{
	Base		StatusEffectDefaults
	HealthChange	-0.1
}

StatusEffectDeepWound
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectDeepWound
	Name		"$$StatusEffectDeepWound$$"
	Desc		"$$StatusEffectDeepWoundDesc$$"
	EffectType	Combine
	TickTime	1.0
	TotalTime	5.0
	HealthChange	-0.1
	PerLevel	StatusEffectDeepWoundPerLevel
}

// Holds a caster still while it casts: a twentieth of a second per level.
StatusEffectStandStillPerLevel
{
	Base		StatusEffectDefaults
	TotalTime	0.05
}

StatusEffectStandStill
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectStandStill
	Name		"$$StatusEffectStandStill$$"
	Desc		"$$StatusEffectStandStillDesc$$"
	EffectType	OnlyOne
	Public		0
	TotalTime	0.05
	CantMove	1
	PerLevel	StatusEffectStandStillPerLevel
}

// ---- the special effects of skills ----

// A wreck raised by nanites: it serves the one who raised it.
EffectReanimated
{
	Base		StatusEffectDefaults
	GroupName	EffectReanimated
	Name		"$$EffectReanimated$$"
	Desc		"$$EffectReanimatedDesc$$"
	EffectType	OnlyOneExact
	Forever		1
	CanAddToDead	1
	StatChangeDefense	-10
}

// A creature thrown about by a skill is dazed for a moment.
StatusEffectTeleportSurprise
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectTeleportSurprise
	Name		"$$StatusEffectTeleportSurprise$$"
	Desc		"$$StatusEffectTeleportSurpriseDesc$$"
	EffectType	OnlyOneKeepOld
	TotalTime	1.5
	StatChangeDefense	-20
}

// Korrath marines aboard a ship: the boarding party of a boarding skill ("Boarder").
StatusEffectBoardEnemyCovenantKorrath
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectBoardEnemyCovenantKorrath
	Name		"$$StatusEffectBoardEnemy$$"
	Desc		"$$StatusEffectBoardEnemyDesc$$"
	EffectType	OnePerInflicter
	Forever		1
	Boarder		1
}

// ---- planet works that events build and tear down ----

EffectPlanetShipyard
{
	Base		StatusEffectDefaults
	GroupName	EffectPlanetShipyard
	Name		"$$EffectPlanetShipyard$$"
	Desc		"$$EffectPlanetShipyardDesc$$"
	TextureName	"Icons/Effects/repairNanites"
	EffectType	OnlyOne
}

EffectPlanetFortress
{
	Base		StatusEffectDefaults
	GroupName	EffectPlanetFortress
	Name		"$$EffectPlanetFortress$$"
	Desc		"$$EffectPlanetFortressDesc$$"
	TextureName	"Icons/Effects/repairNanites"
	EffectType	OnlyOne
}

EffectPlanetBlighted
{
	Base		StatusEffectDefaults
	GroupName	EffectPlanetBlighted
	Name		"$$EffectPlanetBlighted$$"
	Desc		"$$EffectPlanetBlightedDesc$$"
	TextureName	"Icons/Effects/repairNanites"
	EffectType	OnlyOne
}

// ---- laid by quests ----

// A monster hunter's quickness, given by the covenant that hunts with it; it lasts while the
// hunt does.
EnhancementFleetOfFoot2
{
	Base		StatusEffectDefaults
	GroupName	EnhancementFleetOfFoot2
	Name		"$$EnhancementFleetOfFoot2$$"
	Desc		"$$EnhancementFleetOfFoot2Desc$$"
	TextureName	"Icons/Effects/afterburner"
	EffectType	OnlyOneKeepOld
	Forever		1
	StatMultMovement	0.3
	StatMultThrust	0.3
}

// A thief's cover in town: hidden until it strikes or is struck.
StatusEffectThiefStealth
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectThiefStealth
	Name		"$$StatusEffectThiefStealth$$"
	Desc		"$$StatusEffectThiefStealthDesc$$"
	TextureName	"Icons/Effects/cloaked"
	EffectType	OnlyOneKeepOld
	Forever		1
	EntityState	Stealthed
	DamageBreaks	1
	RemoveOnEvent	AttackSuccessful
}

// ---- the ship's endurance: laid by name by the player's rules on every tick ----

// Out of stamina: the engines run slow until stamina comes back. One at a time; each tick at 0
// stamina renews it.
StatusEffectNoStamina
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectNoStamina
	Name		"$$StatusEffectNoStamina$$"
	Desc		"$$StatusEffectNoStaminaDesc$$"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	0.5
	StatMultMovement	-0.3
	StatMultThrust	-0.3
}

// A starving crew works badly; renewed every tick while hunger stays at its maximum.
StatusEffectStarving
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectStarving
	Name		"$$StatusEffectStarving$$"
	Desc		"$$StatusEffectStarvingDesc$$"
	EffectType	OnlyOneKeepOldResetTime
	TotalTime	1.0
	HealthChange	-1
	TickTime	1.0
	StatMultAttackSpeed	-0.2
}

// One per step by which the power load exceeds the capacity; they stack and last until the
// load comes down.
StatusEffectOverloadPenalty
{
	Base		StatusEffectDefaults
	GroupName	StatusEffectOverloadPenalty
	Name		"$$StatusEffectOverloadPenalty$$"
	Desc		"$$StatusEffectOverloadPenaltyDesc$$"
	EffectType	Normal
	Forever		1
	StatChangeDefense	-5
	StatMultMovement	-0.05
}
