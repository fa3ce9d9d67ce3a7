// Objects that stand in the levels: beacons, pylons, vents, debris and wrecks. Their models come
// with the model files; until a model file exists the object stands without one.

ObjectRepairBeacon
{
	Type		Object
	Name		"$$ObjectRepairBeaconName$$"
	ModelName	"Models/Objects/repairBeacon.mdl"
	InitDirection	North
	Scale		1.2
	Radius		1.5
	Solid		1
	SolidType	Normal
	CollisionMask	Normal
	LightColor	"0.4 1 0.6"
	LightFalloff	12
	UseStatusEffect	EffectRepairNanites
	UseSoundName	"Sounds/Objects/repairBeacon.ogg"
}

ObjectShieldPylon
{
	Type		Object
	ModelName	"Models/Objects/shieldPylon.mdl"
	Radius		1
	Solid		1
	HoldPosition	1
	LightColor	Cyan
	LightFalloff	8
	UseSkill	SkillShieldHarmonics
	UseSoundName	"Sounds/Objects/pylonCharge.ogg"
	DisappearAfterUse	1
}

ObjectPlasmaVent
{
	Type		Object
	ModelName	"Models/Objects/plasmaVent.mdl"
	HideModel	1
	Radius		2
	SolidType	Liquid
	CollisionMask	Liquid
	LightColor	Orange
	LightFalloff	6
	UseStatusEffect	EffectPlasmaBurn
	MaxLife		60
	DontSave	1
}

ObjectDebrisField
{
	Type		Object
	RandomModelName	"Models/Objects/debrisA.mdl"
	RandomModelName	"Models/Objects/debrisB.mdl"
	RandomModelName	"Models/Objects/debrisC.mdl"
	Scale		0.8
	Radius		1
	Solid		1
	SolidType	Transparent
	CollisionMask	Sight
	BlocksSight	1
	MinHealthPerLevel	4
	MaxHealthPerLevel	8
	DisappearOnDeath	1
	DeathEffect	"Models/Effects/debrisBurst.mdl"
}

ObjectDerelictHull
{
	Type		Object
	ModelName	"Models/Objects/derelictHull.mdl"
	InitDirection	SouthWest
	Scale		2
	Radius		3
	Solid		1
	TakeNoDamage	1
	Attachment	AttachmentAntenna
	Attachment	AttachmentTurretRandom
}
