// The sky over the sector: the weather fronts and what their storms make (lightning, tornados,
// ice and water puddles), the default entries the network baselines are built from, and the
// beacon objects allies place.

Weather
{
	Type				Info
	// A front is tried every one to three minutes of play, on a level whose area lets weather in.
	MinFrontStartTime		60
	MaxFrontStartTime		180
	MaxFronts			4
	FrontChance			0.6
	MinFrontIntensity		0.3
	MaxFrontIntensity		1.0
	MaxTotalIntensity		1.0
	MaxFrontWindSpeed		40
	MaxTotalWindSpeed		-1
	MinFrontFadeUpTime		30
	MaxFrontFadeUpTime		90
	MinFrontTime			240
	MaxFrontTime			600
	MinFrontFadeDownTime		30
	MaxFrontFadeDownTime		120
	MinIntensityChange		-0.15
	MaxIntensityChange		0.12
	MinWindVelocityChange		-6
	MaxWindVelocityChange		6
	RandomChangeTime		20
	MinFrontSpeed			4
	MaxFrontSpeed			16
	MinFrontMinDistance		0.1
	MaxFrontMinDistance		0.25
	MinFrontMaxDistance		0.35
	MaxFrontMaxDistance		0.6
	BaseRealLightningChance		0.004
	LightningDamageMinPerLevel	2
	LightningDamageMaxPerLevel	5
	BaseTornadoChance		0.05
	TornadoTryTime			45
	TornadoTime			40
	BasePuddleChance		0.002
	// What the player hears and sees of the weather around it: the rain loop by strength (above
	// each threshold), a lightning check every few seconds whose flicker runs a letter a
	// twentieth of a second ("a" dark, "z" bright), thunder up to MaxThunderTime later the weaker
	// the storm, and the sunlight darkened down to LowestSunlightMult at full intensity.
	LowestSunlightMult		0.45
	SoundLightRain			"Sounds/Weather/rainLight.ogg"
	SoundMediumRain			"Sounds/Weather/rainMedium.ogg"
	SoundHardRain			"Sounds/Weather/rainHard.ogg"
	SoundThunder			"Sounds/Weather/thunder.ogg"
	LightRainMinIntensity		0.1
	MediumRainMinIntensity		0.4
	HardRainMinIntensity		0.75
	RainSoundFadeTime		3
	LightningCheckTime		6
	BaseLightningChance		0.35
	MaxLightningIntensity		1.2
	LightningString			"mmamma"
	LightningString			"azmzhaa"
	LightningString			"zzmaazm"
	LightningString			"jjzzjaajjm"
	MaxThunderTime			4
}

ProjWeatherLightningBolt
{
	Type				Projectile
	ModelName			"Models/Effects/lightningBolt.mdl"
	ProjectileType			Beam
	Speed				4000
}

ProjTornadoNatural
{
	Type				Projectile
	ModelName			"Models/Effects/tornado.mdl"
	ProjectileType			MovingRing
	Speed				60
}

// Puddles a front leaves: ice before the storm season, water after.
TrapIce
{
	Type				Object
	ModelName			"Models/Objects/puddleIce.mdl"
	Solid				0
	DontRespawn			1
}

TrapWater
{
	Type				Object
	ModelName			"Models/Objects/puddleWater.mdl"
	Solid				0
	DontRespawn			1
}

// A placed beacon of an allied covenant: the covenant's ships come to it, and it removes itself
// once triggered.
ObjectBeacon
{
	Type				Object
	ObjectType			Trigger
	ModelName			"Models/Objects/beacon.mdl"
	Solid				0
	Beacon				1
}

// The default quest every network record of a quest is first coded against.
BaseQuest
{
	Type				Quest
	Base				QuestDefaults
	QuestType			NeededItem
	TitleText			BaseQuestTitle
	Text				BaseQuestTitle
	DefaultItem			ItemRepairKit
}
