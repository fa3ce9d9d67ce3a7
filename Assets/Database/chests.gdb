// Chests, crates and the chests the game makes directly (bonus and planet chests, dead bodies,
// statues, personal gifts). Chest models play "closed" and "opening" and then "open"; attackable
// ones play "idle", "break" and "broken".

ChestBase
{
	Type		Chest
	BaseOnly	1
	ObjectType	Chest
	ModelName	"Models/Chests/cargoPod.mdl"
	Radius		1.5
	Solid		1
	ItemChance	1
	MinItems	1
	MaxItems	2
	OpenTime	-1
	TimedAction	OpeningChest
	TrapChance	0.15
	BasicKeyChance	0.1
	AnyDirection	1
	AtLeastOneOrAboveRarity	Normal
}

// A strongbox of credits: opened or not at all.
ChestCreditStrongbox
{
	Base		ChestBase
	ModelName	"Models/Chests/strongbox.mdl"
	SpawnChance	3
	GoldOnly	1
	ItemChance	0.8
	MinItems	1
	MaxItems	3
	ExtraMoney	20
	NoLootIfTrap	1
}

// A cargo crate that is shot open rather than opened.
ChestCargoCrate
{
	Base		ChestBase
	ModelName	"Models/Chests/cargoCrate.mdl"
	SpawnChance	6
	CanAttack	1
	MinHealth	5
	MaxHealth	10
	DamageNoiseRange	80
	ChanceToStartBroken	0.05
	FadeTime	2
	HitDurabilityMult	0.5
	ChestItemBreakChance	0.25
	TrapChance	0
	BasicKeyChance	0
}

ChestRewardSmall
{
	Base		ChestBase
	ModelName	"Models/Chests/rewardSmall.mdl"
	TrapChance	0
	BasicKeyChance	0
	OpenTime	0.5
	XpReward	50
}

ChestRewardMedium
{
	Base		ChestBase
	ModelName	"Models/Chests/rewardMedium.mdl"
	TrapChance	0
	BasicKeyChance	0
	MaxItems	3
	OpenTime	1
	XpReward	150
	LegendReward	0.5
}

// What a red torch leaves when it is broken: a heap that spills a little loot at once.
ChestTorchRemains
{
	Base		ChestBase
	ModelName	"Models/Chests/torchRemains.mdl"
	CanAttack	1
	MinHealth	1
	MaxHealth	1
	MinItems	1
	MaxItems	1
	ItemChance	0.5
	FadeTime	3
	TrapChance	0
	BasicKeyChance	0
}

// The level's bonus chests, by how deep the level lies.
ChestBonusNormal
{
	Base		ChestBase
	ModelName	"Models/Chests/bonusNormal.mdl"
	TrapChance	0
	BasicKeyChance	0
	NotifyGameWhenOpened	1
	XpReward	100
}

ChestBonusDecent
{
	Base		ChestBonusNormal
	ModelName	"Models/Chests/bonusDecent.mdl"
	AtLeastOneOrAboveRarity	Uncommon
	XpReward	200
}

ChestBonusGood
{
	Base		ChestBonusNormal
	ModelName	"Models/Chests/bonusGood.mdl"
	AtLeastOneOrAboveRarity	Rare
	XpReward	400
	LegendReward	1
}

ChestBonusGreat
{
	Base		ChestBonusNormal
	ModelName	"Models/Chests/bonusGreat.mdl"
	AtLeastOneOrAboveRarity	Unique
	XpReward	800
	LegendReward	2
}

// Caches buried on planets.
ChestPlanetCache
{
	Base		ChestBase
	ModelName	"Models/Chests/planetCache.mdl"
	TrapChance	0
	BasicKeyChance	0
	TimedAction	ResearchingAnomaly
	OpenTime	3
	OpenText	"$$AnomalyTextItem$$"
}

ChestPlanetVault
{
	Base		ChestPlanetCache
	ModelName	"Models/Chests/planetVault.mdl"
	MaxItems	4
	IncreasedMagicChance	25
	AtLeastOneOrAboveRarity	Rare
	AlarmOnStartOpenDistance	200
}

// What a dead NPC leaves: its own model and scale replace these.
ChestDeadBodyUniqueMale
{
	Base		ChestBase
	ModelName	"Models/Chests/wreckMale.mdl"
	TimedAction	OpeningDeadBody
	TrapChance	0
	BasicKeyChance	0
	AnyDirection	0
	NoTech		1
	FadeTime	3
	ReputationChange	-5
}

ChestDeadBodyUniqueFemale
{
	Base		ChestDeadBodyUniqueMale
	ModelName	"Models/Chests/wreckFemale.mdl"
}

// A player's statue: a monument that gives nothing.
ChestStatueMale
{
	Base		ChestBase
	ModelName	"Models/Chests/statueMale.mdl"
	TrapChance	0
	BasicKeyChance	0
	AnyDirection	0
	ItemChance	0
	GoldOnly	1
	TimedAction	OpeningObject
	OpenTime	0
	Quiet		1
}

ChestStatueFemale
{
	Base		ChestStatueMale
	ModelName	"Models/Chests/statueFemale.mdl"
}

// An NPC's gift to the player who helped it.
ChestPersonalGift
{
	Base		ChestBase
	ModelName	"Models/Chests/giftCrate.mdl"
	TrapChance	0
	BasicKeyChance	0
	AnyDirection	0
	MaxItems	3
	OpenTime	0.5
	ReputationChange	10
	OpenText	"$$PersonalGiftOpened$$"
}

// The chest a fallen hero's quest leaves where its killer fell: the hero's own stored items.
ChestFallenHero
{
	Base		ChestBase
	ModelName	"Models/Chests/rewardMedium.mdl"
	TrapChance	0
	BasicKeyChance	0
	MinItems	1
	MaxItems	3
	OpenTime	1
}

// The cache a treasure map leads to; an area names it with TreasureMapChestName.
ChestTreasureCache
{
	Base		ChestBase
	ModelName	"Models/Chests/strongbox.mdl"
	TrapChance	0.1
	BasicKeyChance	0
	MinItems	2
	MaxItems	4
	ExtraMoney	30
	OpenTime	1.5
}
