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
	SpawnChance	6
	// Debris lies in drifts: each piece may bring another a little way off.
	AddAdditionalChance	0.4
	AddAdditionalMinDistance	3
	AddAdditionalMaxDistance	6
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
	RescueTextFile	"Texts/Rescue/derelictHull.txt"
	RescueSound	"Sounds/pirateHail.wav"
	SpawnChance	2
	// The wreck sheds debris and a cargo crate beside it.
	AdditionalSpawn	ObjectDebrisField
	AdditionalSpawnOffset	"5 0"
	AdditionalSpawn	ChestCargoCrate
	AdditionalSpawnOffset	"-4 3"
}

// Gates: world creation places them at the levels' gates and links, the town and the main gate;
// a secret gate and its return are made in pairs.

// A system's own jump gate and the gates at each end of a star lane.
ObjectGate
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectGateName$$"
	ModelName	"Models/Objects/jumpGate.mdl"
	Radius		2
	HoldPosition	1
}

// The hidden way into a secret level.
ObjectSecretGate
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectSecretGateName$$"
	ModelName	"Models/Objects/secretGate.mdl"
	Radius		2
	HoldPosition	1
}

// The way back out of a secret level.
ObjectSecretGateReturn
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectSecretGateReturnName$$"
	ModelName	"Models/Objects/secretGate.mdl"
	Radius		2
	HoldPosition	1
}

// A wormhole between two distant systems.
ObjectWormhole
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectWormholeName$$"
	ModelName	"Models/Objects/wormhole.mdl"
	Radius		2
	HoldPosition	1
}

// The gates of the home system's town.
ObjectTownGate
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectTownGateName$$"
	ModelName	"Models/Objects/townGate.mdl"
	Radius		2
	HoldPosition	1
}

// The main gate where the player's ship starts.
ObjectGateMain
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectGateMainName$$"
	ModelName	"Models/Objects/mainGate.mdl"
	Radius		2
	HoldPosition	1
}

// The entrance gate an area names for its links.
ObjectJumpGate
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectJumpGateName$$"
	ModelName	"Models/Objects/jumpGate.mdl"
	Radius		2
	HoldPosition	1
}

// The way down into a derelict below a system.
ObjectStairsDown
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectStairsDownName$$"
	ModelName	"Models/Objects/dockingTube.mdl"
	Radius		2
	HoldPosition	1
}

// The way back up out of a derelict.
ObjectStairsUp
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectStairsUpName$$"
	ModelName	"Models/Objects/dockingTube.mdl"
	Radius		2
	HoldPosition	1
}

// Stashes of the home system: the player's own and the one every player shares.
ObjectPlayerStash
{
	Type		Object
	Name		"$$ObjectPlayerStashName$$"
	ModelName	"Models/Objects/stash.mdl"
	Radius		1.5
	Solid		1
	SolidType	Normal
	HoldPosition	1
}

ObjectSharedStash
{
	Type		Object
	Name		"$$ObjectSharedStashName$$"
	ModelName	"Models/Objects/sharedStash.mdl"
	Radius		1.5
	Solid		1
	SolidType	Normal
	HoldPosition	1
}

// A covenant's house: the life stone at its home and the four pedestals beside it that show the
// relics it keeps. The covenant makes them again whenever its world is read.
ObjectLifestone
{
	Type		Object
	Name		"$$ObjectLifestoneName$$"
	ModelName	"Models/Objects/ancientShrine.mdl"
	Scale		1.5
	Radius		2
	Solid		1
	SolidType	Normal
	HoldPosition	1
	DontSave	1
	LightColor	"1 1 1"
	LightFalloff	40
}

ObjectPedestal
{
	Type		Object
	ModelName	"Models/Objects/stash.mdl"
	Scale		0.6
	Radius		1
	Solid		1
	HoldPosition	1
	DontSave	1
}

// The gate a raiding covenant's party comes through beside its target's lifestone.
// A player's own gate: one end where the player opened it, the other beside its covenant's
// gate; the pair lasts until the player opens another.
ObjectPlayerGate
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectPlayerGateName$$"
	ModelName	"Models/Objects/jumpGate.mdl"
	Scale		0.5
	Radius		2
	HoldPosition	1
	DontSave	1
}

ObjectRaidGate
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectRaidGateName$$"
	ModelName	"Models/Objects/jumpGate.mdl"
	Scale		0.6
	Radius		2
	HoldPosition	1
	DontSave	1
}

// The focus a signal quest's beacons stand around, and the flare a failed signal leaves.
ObjectSignalFocus
{
	Type		Object
	Name		"$$ObjectSignalFocusName$$"
	ModelName	"Models/Objects/shieldPylon.mdl"
	Radius		1
	Solid		1
	HoldPosition	1
	LightColor	"1 0.8 0.3"
	LightFalloff	10
}

ObjectSignalFlare
{
	Type		Object
	ModelName	"Models/Objects/plasmaVent.mdl"
	Radius		0.5
	Solid		0
	LightColor	"1 0.3 0.2"
	LightFalloff	6
}

// A power conduit: an empty energy cell is filled at it ("FillSource" of the GameSystem entry),
// and now and then the conduit burns out.
ObjectEnergyConduit
{
	Type		Object
	Name		"$$ObjectEnergyConduitName$$"
	ModelName	"Models/Objects/ancientShrine.mdl"
	Radius		1.5
	Solid		1
	SolidType	Normal
	HoldPosition	1
}
