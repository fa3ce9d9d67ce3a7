// Magic modifiers: enchantments rolled onto items. Each changes stats by a base plus a step per
// level; "UseItemLevel" 1 evaluates it at the item's level, else at its own "ItemLevel". The
// modifiers of one family share a type entry as their Base, and an item takes at most one
// modifier of a family. "StatMult" and "DynamicStatMult" values are fractions (0.05 is 5 %),
// "DynamicStatChange" values are chances in percent. "Prefix" 1 puts the name before the item's
// name, else after it. Random items draw modifiers by "SpawnChance" from "MinLevel" (else
// "ItemLevel") up to "MaxLevel", at every level with "AvailableAtAllLevels", up to the last level
// with "AvailableAtMaxLevel"; a modifier without a chance comes only with its item's definition.

MagicModifierBase
{
	Type				MagicModifier
	BaseOnly			1
	UseItemLevel			1
	MagicRequirement		None
	ItemTypeRequirement		Other
	RequirementsMult		1
}

// ---- families ----

ModifierTypeArmor
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypeSpeed
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypeResistance
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypeShields
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypePower
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypeCritical
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypeFortune
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypeHunter
{
	Base				MagicModifierBase
	BaseOnly			1
}

ModifierTypeDurability
{
	Base				MagicModifierBase
	BaseOnly			1
	MagicRequirement		Durability
}

ModifierTypeElemental
{
	Base				MagicModifierBase
	BaseOnly			1
	MagicRequirement		Weapon
	Prefix				1
}

ModifierTypeBane
{
	Base				MagicModifierBase
	BaseOnly			1
	MagicRequirement		Weapon
}

ModifierTypeDischarge
{
	Base				MagicModifierBase
	BaseOnly			1
	MagicRequirement		Weapon
}

ModifierTypeDiplomacy
{
	Base				MagicModifierBase
	BaseOnly			1
}

// What a component does by itself: its definition lists these, so they come with every such item
// and do not count towards its rarity. They have no name of their own.
ModifierTypeCore
{
	Base				MagicModifierBase
	BaseOnly			1
	AllowDuplicates			1
}

MagicCorePower
{
	Base				ModifierTypeCore
	StatChangeMaxPowerBase		50
	StatChangeMaxPowerPerLevel	10
	StatChangePowerRegenBase	2
	StatChangePowerRegenPerLevel	0.2
	StatChangeMaxPowerLoadBase	20
	StatChangeMaxPowerLoadPerLevel	4
}

MagicCoreThrust
{
	Base				ModifierTypeCore
	StatChangeThrustBase		10
	StatChangeThrustPerLevel	2
	StatChangePowerLoadBase		4
}

MagicCoreShields
{
	Base				ModifierTypeCore
	StatChangeMaxShieldsBase	40
	StatChangeMaxShieldsPerLevel	8
	StatChangeShieldsRegenBase	2
	StatChangeShieldsRegenPerLevel	0.25
	StatChangePowerLoadBase		6
}

MagicCoreRadar
{
	Base				ModifierTypeCore
	StatChangeRadarBase		20
	StatChangeRadarPerLevel		2
	StatChangePowerLoadBase		2
}

MagicCoreTargeting
{
	Base				ModifierTypeCore
	StatChangeAttackBase		5
	StatChangeAttackPerLevel	1
	DynamicStatChangeCriticalHitBase	3
	StatChangePowerLoadBase		3
}

MagicCorePsi
{
	Base				ModifierTypeCore
	StatChangeMaxPowerBase		30
	StatChangeMaxPowerPerLevel	6
	StatChangePowerRegenBase	3
	StatChangePowerRegenPerLevel	0.3
}

// ---- armour and hull ----

MagicReinforced
{
	Base				ModifierTypeArmor
	Prefix				1
	Name				"$$ModReinforced$$"
	StatChangeArmorBase		4
	StatChangeArmorPerLevel		1.5
	ValueBase			20
	ValuePerLevel			4
	SpawnChance		10
	AvailableAtAllLevels	1
}

MagicHardened
{
	Base				ModifierTypeResistance
	Prefix				1
	Name				"$$ModHardened$$"
	StatChangeResistancePhysicalBase	3
	StatChangeResistancePhysicalPerLevel	0.5
	ValueBase			15
	SpawnChance		8
	AvailableAtAllLevels	1
}

MagicInsulated
{
	Base				ModifierTypeResistance
	Prefix				1
	Name				"$$ModInsulated$$"
	StatChangeResistanceFireBase	5
	StatChangeResistanceFirePerLevel	0.5
	StatChangeResistanceColdBase	5
	StatChangeResistanceColdPerLevel	0.5
	ValueBase			18
	SpawnChance		6
	MinLevel		5
	AvailableAtMaxLevel	1
}

MagicOfTheVoid
{
	Base				ModifierTypeResistance
	Name				"$$ModOfTheVoid$$"
	StatChangeResistanceMagicBase	6
	StatChangeResistanceMagicPerLevel	0.6
	DynamicStatMultCastTimeBase	-0.05
	ValueBase			25
	SpawnChance		6
	MinLevel		10
	AvailableAtMaxLevel	1
}

MagicShielded
{
	Base				ModifierTypeShields
	Prefix				1
	Name				"$$ModShielded$$"
	StatChangeMaxShieldsBase	10
	StatChangeMaxShieldsPerLevel	2.5
	MaxShieldsBase			0.05
	ValueBase			20
	SpawnChance		8
	AvailableAtAllLevels	1
}

// ---- engines and power ----

MagicOverclocked
{
	Base				ModifierTypeSpeed
	Prefix				1
	Name				"$$ModOverclocked$$"
	StatMultAttackSpeedBase		0.05
	StatMultAttackSpeedPerLevel	0.005
	WeaponSpeedBase			0.05
	ValueBase			22
	SpawnChance		6
	AvailableAtAllLevels	1
}

MagicSwift
{
	Base				ModifierTypeSpeed
	Prefix				1
	Name				"$$ModSwift$$"
	StatChangeThrustBase		2
	StatChangeThrustPerLevel	0.4
	StatMultMovementBase		0.1
	ValueBase			18
	SpawnChance		8
	AvailableAtAllLevels	1
}

MagicEfficient
{
	Base				ModifierTypePower
	Prefix				1
	Name				"$$ModEfficient$$"
	StatChangePowerRegenBase	1
	StatChangePowerRegenPerLevel	0.25
	PowerNeededMultBase		0.05
	ValueBase			16
	SpawnChance		8
	AvailableAtAllLevels	1
}

// ---- targeting ----

MagicPrecise
{
	Base				ModifierTypeCritical
	Prefix				1
	Name				"$$ModPrecise$$"
	DynamicStatChangeCriticalHitBase	2
	DynamicStatChangeCriticalHitPerLevel	0.1
	ValueBase			24
	SpawnChance		6
	AvailableAtAllLevels	1
}

MagicBrutal
{
	Base				ModifierTypeCritical
	Prefix				1
	Name				"$$ModBrutal$$"
	DynamicStatChangeCrushingBlowBase	3
	DynamicStatChangeCrushingBlowPerLevel	0.1
	ValueBase			24
	SpawnChance		5
	MinLevel		8
	AvailableAtMaxLevel	1
}

MagicOfTheHunter
{
	Base				ModifierTypeHunter
	Name				"$$ModOfTheHunter$$"
	StatChangeAttackBase		3
	StatChangeAttackPerLevel	0.75
	DynamicStatMultSkillDamageBase	0.05
	DynamicStatMultSkillDamagePerLevel	0.002
	ValueBase			26
	SpawnChance		8
	AvailableAtAllLevels	1
}

// ---- fortune ----

MagicOfFortune
{
	Base				ModifierTypeFortune
	Name				"$$ModOfFortune$$"
	UseItemLevel			0
	ItemLevel			10
	MinLevel			5
	StatChangeExtraMoneyBase	5
	StatChangeExtraMoneyPerLevel	1
	StatChangeMagicChanceBase	2
	ValueBase			40
	SpawnChance		4
	AvailableAtMaxLevel	1
}

MagicOfDiplomacy
{
	Base				ModifierTypeDiplomacy
	Name				"$$ModOfDiplomacy$$"
	CovMultDiplomacyPositiveBase	1.1
	CovMultDiplomacyPositivePerLevel	0.005
	ValueBase			30
	SpawnChance		4
	AvailableAtAllLevels	1
}

// ---- durability ----

MagicDurable
{
	Base				ModifierTypeDurability
	Prefix				1
	Name				"$$ModDurable$$"
	DurabilityMultBase		0.25
	DurabilityMultPerLevel		0.01
	ValueBase			12
	SpawnChance		6
	AvailableAtAllLevels	1
}

MagicIndestructible
{
	Base				ModifierTypeDurability
	Prefix				1
	Name				"$$ModIndestructible$$"
	Unbreakable			1
	UseItemLevel			0
	ItemLevel			12
	ValueBase			60
	SpawnChance		2
	AvailableAtMaxLevel	1
}

// ---- weapons ----

MagicSearing
{
	Base				ModifierTypeElemental
	Name				"$$ModSearing$$"
	MinFireDamageBase		0.4
	MinFireDamagePerLevel		0.1
	MaxFireDamageBase		1.2
	MaxFireDamagePerLevel		0.2
	ValueBase			30
	SpawnChance		6
	AvailableAtAllLevels	1
}

MagicCryogenic
{
	Base				ModifierTypeElemental
	Name				"$$ModCryogenic$$"
	MinColdDamageBase		0.3
	MinColdDamagePerLevel		0.1
	MaxColdDamageBase		1.0
	MaxColdDamagePerLevel		0.2
	ValueBase			30
	SpawnChance		6
	AvailableAtAllLevels	1
}

MagicUnstable
{
	Base				ModifierTypeElemental
	Name				"$$ModUnstable$$"
	Cursed				1
	DamageMultBase			0.2
	MaxLightningDamageBase		2
	ValueBase			10
	SpawnChance		2
	MinLevel		3
	AvailableAtMaxLevel	1
}

MagicOfPirateBane
{
	Base				ModifierTypeBane
	Name				"$$ModOfPirateBane$$"
	EnemyType			ArchetypePirate
	EnemyDamageMult			0.25
	ValueBase			28
	SpawnChance		5
	AvailableAtAllLevels	1
}

MagicOfIonDischarge
{
	Base				ModifierTypeDischarge
	Name				"$$ModOfIonDischarge$$"
	OnHitSkill			SkillIonStorm
	SkillChance			0.05
	SkillLevelBase			1
	SkillLevelPerLevel		0.1
	ValueBase			45
	SpawnChance		3
	MinLevel		6
	AvailableAtMaxLevel	1
}

// ---- plating: a family of grades, each after the type entry by rising level; a component that
// requires the family takes the best grade its level allows ----

ModifierTypePlating
{
	Base				MagicModifierBase
	BaseOnly			1
	UseItemLevel			0
	Prefix				1
}

MagicPlatingLight
{
	Base				ModifierTypePlating
	Name				"$$ModPlatingLight$$"
	ItemLevel			1
	StatChangeMaxArmorPlatingBase	20
	StatChangeMaxArmorPlatingPerLevel	2
}

MagicPlatingMedium
{
	Base				ModifierTypePlating
	Name				"$$ModPlatingMedium$$"
	ItemLevel			8
	StatChangeMaxArmorPlatingBase	40
	StatChangeMaxArmorPlatingPerLevel	3
}

MagicPlatingHeavy
{
	Base				ModifierTypePlating
	Name				"$$ModPlatingHeavy$$"
	ItemLevel			16
	StatChangeMaxArmorPlatingBase	70
	StatChangeMaxArmorPlatingPerLevel	4
}

// ---- sockets and the chips that fill them ----

ModifierTypeSocket
{
	Base				MagicModifierBase
	BaseOnly			1
}

// A vendor's enhancement: one empty socket (an item may take several).
ModifierChipSocket1
{
	Base				ModifierTypeSocket
	Name				"$$ModWithSocket$$"
	AddsSocket			1
	AllowDuplicates			1
	ValueBase			10
}

ModifierTypeChip
{
	Base				MagicModifierBase
	BaseOnly			1
}

MagicChipTargeting
{
	Base				ModifierTypeChip
	Name				"$$ModTargetingChip$$"
	StatChangeAttackBase		6
	StatChangeAttackPerLevel	1
	ValueBase			20
}


// A free socket for a chip; it comes only with the items that name it.
MagicSocketed
{
	Base				ModifierTypeChip
	Name				"$$ModSocketed$$"
	AddsSocket			1
	ValueBase			10
}


// The relics' own modifiers: each multiplies covenant factors ("CovMult" + the factor's name,
// "Base" and "PerLevel"); they come only with the relics that name them.
ModifierTypeRelic
{
	Base				MagicModifierBase
	BaseOnly			1
}

MagicRelicOfTribute
{
	Base				ModifierTypeRelic
	Name				"$$ModRelicOfTribute$$"
	CovMultTaxesBase		1.1
	CovMultInfluenceBase		1.05
	ValueBase			40
}

MagicRelicOfConcord
{
	Base				ModifierTypeRelic
	Name				"$$ModRelicOfConcord$$"
	CovMultDiplomacyPositiveBase	1.15
	CovMultTradingBase		1.1
	ValueBase			40
}

MagicRelicOfTheStone
{
	Base				ModifierTypeRelic
	Name				"$$ModRelicOfTheStone$$"
	CovMultLifeStoneBase		1.2
	ValueBase			40
}
