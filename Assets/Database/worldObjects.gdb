// The world's reactive objects: burning debris and the cracks earthquakes open, travel gates,
// switches, the secret alcove, stashes and torches. Their models come with the model files; until
// a model file exists the object stands without one.

// ---- hazards that objects carry ----

// Burning wreckage: spreads over a field, and a cold hit puts it out in a cloud of steam.
HazardFire
{
	Type			Info
	Flammable		1
	SourceType		Fire
	SourceStrength		3
	SpreadChance		0.25
	SpreadTime		8
	SpreadFadeIn		1
	SpreadScaleIn		1.5
	DamageResponseType	Cold
	DamageResponseDestroy	1
	DamageResponseSpawn	ObjectSteamCloud
	FadeTime		1
	SpawnOtherChance	0.002
	SpawnOtherName		ObjectSteamCloud
}

// The ground weakness of a crack (2) and a fissure (4); a fissure that gives way shakes the level.
HazardCrackWeakness2
{
	Type			Info
	SourceType		Physical
	SourceStrength		2
}

HazardCrackWeakness4
{
	Type			Info
	SourceType		Physical
	SourceStrength		4
	OnDeathEarthquake	6
	OnDeathSpawnEffect	"Models/Effects/dustBurst.mdl"
}

ObjectBurningWreck
{
	Type		Object
	ObjectType	Normal
	ModelName	"Models/Objects/burningWreck.mdl"
	Radius		1
	LightColor	Orange
	LightFalloff	6
	Hazard		HazardFire
	MaxLife		45
	DontSave	1
}

ObjectSteamCloud
{
	Type		Object
	ObjectType	Normal
	ModelName	"Models/Effects/steamCloud.mdl"
	MaxLife		4
	DontSave	1
}

HazardGroundCrack
{
	Type		Object
	ObjectType	Normal
	ModelName	"Models/Objects/groundCrack.mdl"
	Radius		1
	Hazard		HazardCrackWeakness2
}

HazardGroundFissure
{
	Type		Object
	ObjectType	Normal
	ModelName	"Models/Objects/groundFissure.mdl"
	Radius		2
	Solid		1
	SolidType	Liquid
	CollisionMask	Liquid
	Hazard		HazardCrackWeakness4
}

// ---- gates ----

ObjectTeleporterStart
{
	Type		Object
	ObjectType	Gate
	GateType	TeleporterStart
	GateName	"VaultPads"
	ModelName	"Models/Objects/teleporterPad.mdl"
	SoundName	"Sounds/Objects/teleport.ogg"
	EffectName	"Models/Effects/teleportFlash.mdl"
}

ObjectTeleporterEnd
{
	Type		Object
	ObjectType	Gate
	GateType	TeleporterEnd
	GateName	"VaultPads"
	ModelName	"Models/Objects/teleporterPad.mdl"
}

ObjectDeepTeleporter
{
	Type			Object
	ObjectType		Gate
	GateType		TeleporterLevelOffset
	TeleportLevelOffset	2
	ModelName		"Models/Objects/deepTeleporter.mdl"
	SoundName		"Sounds/Objects/teleport.ogg"
}

ObjectJumpGate
{
	Type		Object
	ObjectType	Gate
	GateType	JumpGate
	ModelName	"Models/Objects/jumpGate.mdl"
	BlipTexture	"Textures/Icons/Objects/jumpGate.tga"
	BlipTextureSize	14
	Radius		3
}

ObjectUnstableGate
{
	Type			Object
	ObjectType		Gate
	GateType		Player
	ModelName		"Models/Objects/unstableGate.mdl"
	ReplaceWhenUsed		ObjectGateRuins
}

ObjectGateRuins
{
	Type		Object
	ObjectType	Normal
	ModelName	"Models/Objects/gateRuins.mdl"
	Radius		2
	Solid		1
}

// Down the hatch to the level below, arriving at the area's "StartPositionHatch".
ObjectHatchDown
{
	Type		Object
	ObjectType	Gate
	GateType	SimpleDown
	GateName	"Hatch"
	ModelName	"Models/Objects/hatch.mdl"
}

// ---- switches ----

ObjectPressurePlate
{
	Type			Object
	ObjectType		Trigger
	ModelName		"Models/Objects/pressurePlate.mdl"
	TriggerName		"VaultDoor"
	TriggerDistance		2
}

ObjectAncientShrine
{
	Type			Object
	ObjectType		Trigger
	ModelName		"Models/Objects/ancientShrine.mdl"
	SuperSecret		1
	UnlockName		"UnlockAncientShrine"
	FadeTime		3
}

ObjectGateLever
{
	Type			Object
	ObjectType		Trigger
	ModelName		"Models/Objects/gateLever.mdl"
	UnlockGateMinOffset	1
	UnlockGateMaxOffset	2
	CanMonsterUse		1
}

ObjectDebrisSwitch
{
	Type			Object
	ObjectType		Trigger
	ModelName		"Models/Objects/debrisSwitch.mdl"
	SpawnObjectName		ObjectDebrisField
	SpawnObjectDistance	6
}

ObjectHiddenSwitch
{
	Type			Object
	ObjectType		Trigger
	ModelName		"Models/Objects/hiddenSwitch.mdl"
	RandomTriggerDistance	12
	FadeTime		1
}

// ---- the secret alcove and its torches ----

ObjectSecretAlcove
{
	Type		Object
	ObjectType	Secret
	ModelName	"Models/Objects/secretAlcove.mdl"
	SecretIndex	1
}

ObjectBaseTorch
{
	Type			Object
	ObjectType		Torch
	ModelName		"Models/Objects/torch.mdl"
	LightColor		Orange
	LightFalloff		10
	FlickerTime		0.2
	FlickerIntensity	0.1
	FlickerMaxDistance	0.3
}

// The red torch that stands beside the secret alcove.
ObjectRedTorch
{
	Type			Object
	Base			ObjectBaseTorch
	LightColor		Red
	FlickerOutChance	0.0005
	MaxRain			0.8
	MaxWind			4
	WeatherTime		2
	EffectedByFire		1
	EffectedByIce		1
	StartOffChance		0.1
	Breakable		1
	BreakLikeChest		ChestTorchRemains
}

// ---- stashes ----

// A covenant base's store: neither the player's own pages nor the shared ones.
ObjectCovenantStash
{
	Type		Object
	ModelName	"Models/Objects/covenantStash.mdl"
	PlayerStash	0
	SharedStash	0
}

ObjectBookshelf
{
	Type		Object
	ModelName	"Models/Objects/bookshelf.mdl"
	PlayerStash	1
	SharedStash	0
}
