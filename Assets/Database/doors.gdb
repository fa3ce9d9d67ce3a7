// Doors and hatches. Door models play "closed", "opening", "open", "closing", and attackable
// ones "breaking" and "broken".

ObjectBaseDoor
{
	Type		Door
	ObjectType	Door
	ModelName	"Models/Doors/hatch.mdl"
	Radius		1.5
	Solid		1
	TrapChance	0.1
	BasicKeyChance	0.15
	StuckChance	0.05
}

ObjectDoorDoubleWide
{
	Base		ObjectBaseDoor
	ModelName	"Models/Doors/blastDoor.mdl"
	DoubleWide	1
	BasicKeyChance	0.25
}

ObjectDoorSecret
{
	Base		ObjectBaseDoor
	ModelName	"Models/Doors/secretPanel.mdl"
	Secret		1
	TrapChance	0
	StuckChance	0
}

ObjectDoorIllusion
{
	Base		ObjectBaseDoor
	ModelName	"Models/Doors/hologramWall.mdl"
	Illusion	1
	FadeTime	1
	TrapChance	0
	StuckChance	0
}

ObjectDoorBreakable
{
	Base		ObjectBaseDoor
	ModelName	"Models/Doors/bulkhead.mdl"
	CanAttack	1
	MinHealth	8
	MaxHealth	14
	DamageNoiseRange	120
	FadeTime	2
	HitDurabilityMult	0.5
}
