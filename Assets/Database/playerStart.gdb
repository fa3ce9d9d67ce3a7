// What a player starts with and joins with: the player's own covenant and its home base gate,
// the covenant stash's starting bag, the bases that the starting-equipment rules of bare-bones
// characters test, each class's crude and unique starter weapons, the curse of cursed characters,
// and the effects that mark a covenant's recruits (one pair per class, named after the class's
// name key, "EnhancementRecruitBasic" or "EnhancementRecruitHero" followed by it).

// The covenant of the human players: a Tolv covenant of their own, which no computer covenant
// plays.
RacePlayer
{
	Base					CovenantTolv
	Name					"$$CovenantPlayerName$$"
	ShortName				"$$CovenantPlayerShort$$"
	Desc					"$$CovenantPlayerDesc$$"
	CanStart				0
	CanUnlockStart				0
	FactionName				FactionPlayer
}

// The gate of the home base, by which the player's ships come home.
ObjectGateCovenant
{
	Type		Object
	ObjectType	Gate
	Name		"$$ObjectGateCovenantName$$"
	ModelName	"Models/Objects/jumpGate.mdl"
	Scale		0.7
	Radius		2
	HoldPosition	1
	DontSave	1
}

// ---- bags ----

BaseBag
{
	Base			ItemDefaults
	BaseOnly		1
	ItemType		Bag
	Size			4
}

// The covenant stash's bag, and a new captain's first hold.
Bag1
{
	Base			BaseBag
	Name			"$$ItemBag1$$"
	Desc			"$$ItemBag1Desc$$"
	TextureName		"Items/cargoPod"
	ItemLevel		1
	Size			6
	BaseValue		10
}

// ---- the bases the bare-bones rule lets through (the health boost is the vendors', items.gdb) ----

BaseWeaponBeam
{
	Base			ItemWeaponBase
	BaseOnly		1
	ItemType		Medium
	MagicRequirement	WeaponBeam
	QualityTerrible		Salvaged
	QualityPoor		Worn
	QualityGood		Tuned
	QualityExcellent	Masterwork
}

// A new captain's patch kit.
ItemPatchKit
{
	Base			BaseConsumableHealthBoost
	Name			"$$ItemPatchKit$$"
	Desc			"$$ItemPatchKitDesc$$"
	TextureName		"Items/repairKit"
	ItemLevel		1
	MinHealthGainBase	15
	MaxHealthGainBase	25
	MinHealthGainPerLevel	3
	MaxHealthGainPerLevel	4
}

// A new captain's salvaged beam.
ItemStarterBeam
{
	Base			BaseWeaponBeam
	Name			"$$ItemStarterBeam$$"
	Desc			"$$ItemStarterBeamDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemLevel		1
	Speed			1.2
	MinDamageBase		2
	MaxDamageBase		4
	MinDamagePerLevel	0.5
	MaxDamagePerLevel	0.8
}

// ---- starter weapons: a crude one per weapon kind, and the unique one of a prima donna ----

Bow1-Crude
{
	Base			ItemWeaponBase
	Name			"$$ItemBowCrude$$"
	Desc			"$$ItemBowCrudeDesc$$"
	TextureName		"Items/railgun"
	ItemType		Medium
	ItemRequirement		WeaponBow
	MagicRequirement	WeaponBeam
	ItemLevel		1
	Speed			0.9
	MinDamageBase		8
	MaxDamageBase		13
	MinDamagePerLevel	0.6
	MaxDamagePerLevel	1
	BaseValue		12
}

BowUniqueStarter
{
	Base			Bow1-Crude
	Name			"$$ItemBowUniqueStarter$$"
	Desc			"$$ItemBowUniqueStarterDesc$$"
	Unique			1
	NoSell			1
	MinDamageBase		10
	MaxDamageBase		16
	BaseValue		40
}

Axe1-Crude
{
	Base			ItemWeaponBase
	Name			"$$ItemAxeCrude$$"
	Desc			"$$ItemAxeCrudeDesc$$"
	TextureName		"Items/flakTurret"
	ItemType		Medium
	ItemRequirement		WeaponAxe
	MagicRequirement	WeaponBeam
	ItemLevel		1
	Speed			1.1
	MinDamageBase		5
	MaxDamageBase		9
	MinDamagePerLevel	0.6
	MaxDamagePerLevel	1
	BaseValue		12
}

AxeUniqueStarter
{
	Base			Axe1-Crude
	Name			"$$ItemAxeUniqueStarter$$"
	Desc			"$$ItemAxeUniqueStarterDesc$$"
	Unique			1
	NoSell			1
	MinDamageBase		7
	MaxDamageBase		12
	BaseValue		40
}

Mace1-Crude
{
	Base			ItemWeaponBase
	Name			"$$ItemMaceCrude$$"
	Desc			"$$ItemMaceCrudeDesc$$"
	TextureName		"Items/plasmaCannon"
	ItemType		Medium
	ItemRequirement		WeaponMace
	MagicRequirement	WeaponBeam
	ItemLevel		1
	Speed			1.0
	MinDamageBase		6
	MaxDamageBase		10
	MinDamagePerLevel	0.6
	MaxDamagePerLevel	1
	BaseValue		12
}

MaceUniqueStarter
{
	Base			Mace1-Crude
	Name			"$$ItemMaceUniqueStarter$$"
	Desc			"$$ItemMaceUniqueStarterDesc$$"
	Unique			1
	NoSell			1
	MinDamageBase		8
	MaxDamageBase		13
	BaseValue		40
}

Sword1-Crude
{
	Base			ItemWeaponBase
	Name			"$$ItemSwordCrude$$"
	Desc			"$$ItemSwordCrudeDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemRequirement		WeaponSword
	MagicRequirement	WeaponBeam
	ItemLevel		1
	Speed			1.3
	MinDamageBase		4
	MaxDamageBase		8
	MinDamagePerLevel	0.6
	MaxDamagePerLevel	1
	BaseValue		12
}

SwordUniqueStarter
{
	Base			Sword1-Crude
	Name			"$$ItemSwordUniqueStarter$$"
	Desc			"$$ItemSwordUniqueStarterDesc$$"
	Unique			1
	NoSell			1
	MinDamageBase		6
	MaxDamageBase		11
	BaseValue		40
}

Dagger1-Crude
{
	Base			ItemWeaponBase
	Name			"$$ItemDaggerCrude$$"
	Desc			"$$ItemDaggerCrudeDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemRequirement		WeaponDagger
	MagicRequirement	WeaponBeam
	ItemLevel		1
	Speed			1.6
	MinDamageBase		3
	MaxDamageBase		5
	MinDamagePerLevel	0.6
	MaxDamagePerLevel	1
	BaseValue		12
}

DaggerUniqueStarter
{
	Base			Dagger1-Crude
	Name			"$$ItemDaggerUniqueStarter$$"
	Desc			"$$ItemDaggerUniqueStarterDesc$$"
	Unique			1
	NoSell			1
	MinDamageBase		5
	MaxDamageBase		8
	BaseValue		40
}

Staff1-Crude
{
	Base			ItemWeaponBase
	Name			"$$ItemStaffCrude$$"
	Desc			"$$ItemStaffCrudeDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Medium
	ItemRequirement		WeaponStaff
	MagicRequirement	WeaponBeam
	ItemLevel		1
	Speed			0.8
	MinDamageBase		5
	MaxDamageBase		8
	MinDamagePerLevel	0.6
	MaxDamagePerLevel	1
	BaseValue		12
}

StaffUniqueStarter
{
	Base			Staff1-Crude
	Name			"$$ItemStaffUniqueStarter$$"
	Desc			"$$ItemStaffUniqueStarterDesc$$"
	Unique			1
	NoSell			1
	MinDamageBase		7
	MaxDamageBase		11
	BaseValue		40
}

// ---- the curse of cursed characters ----

ModifierIntelligenceCursed1
{
	Base				MagicModifierBase
	Name				"$$ModFeebleMinded$$"
	Cursed				1
	StatChangeIntelligenceBase	-2
	StatChangeIntelligencePerLevel	-0.2
}

// ---- the marks of recruits ----

EnhancementRecruitDefaults
{
	Type		StatusEffect
	BaseOnly	1
	EffectType	OnlyOneExact
	StatusType	Normal
	DamageType	Physical
	RemoveOnEvent	None
	Public		1
}

EnhancementRecruitBasicClassVanguard
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassVanguard
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}

EnhancementRecruitBasicClassCorsair
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassCorsair
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}

EnhancementRecruitBasicClassMystic
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassMystic
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}

EnhancementRecruitBasicClassMonsterGeneric
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassMonsterGeneric
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}

EnhancementRecruitBasicClassMonsterMelee
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassMonsterMelee
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}

EnhancementRecruitBasicClassMonsterRanged
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassMonsterRanged
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}

EnhancementRecruitBasicClassMonsterCaster
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassMonsterCaster
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}

EnhancementRecruitBasicClassMonsterBoss
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitBasic$$"
	StatMultMaxHealth	0.1
}

EnhancementRecruitHeroClassMonsterBoss
{
	Base			EnhancementRecruitDefaults
	GroupName		EnhancementRecruit
	Name			"$$EnhancementRecruitHero$$"
	StatMultMaxHealth	0.25
	StatChangeDefense	5
}
