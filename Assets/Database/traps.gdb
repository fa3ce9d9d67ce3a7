// Traps that chests and doors carry, and traps lying on the ground (pressure plates). A trap's
// "Skill" is what it does when it goes off. A ground trap reads its own keys from the same entry.
// Chests and doors draw the trap they carry by "SpawnChance" over its "MinLevel".."MaxLevel".

SkillTrapDart
{
	Base		SkillDefaults
	Name		"$$SkillTrapDart$$"
	Desc		"$$SkillTrapDartDesc$$"
	Projectile	ProjTrapDart
	ProjMinDamage	6
	ProjMaxDamage	12
	ProjDamageInflation	0.05
	CanMiss		0
}

SkillTrapStasis
{
	Base		SkillDefaults
	Name		"$$SkillTrapStasis$$"
	Desc		"$$SkillTrapStasisDesc$$"
	SkillType	Debuff
	StatusEffect	EffectStunned
	MaxRange	60
}

SkillTrapPlasmaVent
{
	Base		SkillDefaults
	Name		"$$SkillTrapPlasmaVent$$"
	Desc		"$$SkillTrapPlasmaVentDesc$$"
	SkillType	Debuff
	StatusEffect	EffectPlasmaBurn
	AllEnemies	1
	MaxRange	40
}

TrapBase
{
	Type		Trap
	BaseOnly	1
	ObjectType	Trap
	TriggerChance	1
	ShortDelayMin	0.2
	ShortDelayMax	0.8
	LongDelayMin	2
	LongDelayMax	4
	LongDelayChance	0.1
	GroundTrapDelayMult	0.5
	DudChance	0.05
	CanBeDisarmed	1
	TriggerSound	"Sounds/Traps/click.ogg"
	DisarmSound	"Sounds/Traps/disarm.ogg"
	TrapPrint	"TrapSprung"
	JostleMult	0.02
	ThinkTime	0.5
	TriggerDistance	12
	MaxTouchTime	1
	Alpha		1
}

// Fires a dart at whoever opens the object.
TrapDartLauncher
{
	Base		TrapBase
	Skill		SkillTrapDart
	TrapSound	"Sounds/Traps/dart.ogg"
	ModelName	"Models/Traps/dartLauncher.mdl"
	SpawnChance	10
	MinLevel	1
	MaxLevel	105
}

// Holds the opener fast, unless it has already walked away.
TrapStasisField
{
	Base		TrapBase
	Skill		SkillTrapStasis
	InterruptsVictim	1
	MaxVictimRange	60
	AlarmChance	0.3
	AlarmRange	150
	AlarmSound	"Sounds/Traps/alarm.ogg"
	TrapEffect	"Models/Effects/stasisField.mdl"
	ModelName	"Models/Traps/stasisEmitter.mdl"
	SpawnChance	6
	MinLevel	4
	MaxLevel	105
}

// A pressure plate venting plasma on everything standing on it, again and again.
TrapPlasmaPlate
{
	Base		TrapBase
	Skill		SkillTrapPlasmaVent
	MultipleTriggers	1
	NotAllowedOnObjects	1
	HitEverything	1
	TriggerDistance	6
	ThinkTime	1
	Silent		1
	TrapSound	"Sounds/Traps/plasmaVent.ogg"
	TrapEffect	"Models/Effects/plasmaVent.mdl"
	ModelName	"Models/Traps/pressurePlate.mdl"
	SpawnChance	4
	MinLevel	8
	MaxLevel	105
}
