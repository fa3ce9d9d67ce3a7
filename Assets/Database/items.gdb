// Items: ship components (heavy, medium and light places), weapons, cargo holds, consumables,
// crew, technology, a quest item and the pieces of a set. Every item builds on ItemDefaults, which
// names each enumerated key, so that no item falls back to a default with a complaint. The
// "...Base" and "...PerLevel" pairs are taken at the item's level; weapon damage keys are damage
// per second of attack time ("Speed"). This file is listed in database.dbl so that the variants
// the settings make at start-up (qualities, legendary twins) have a sub-database to go to.

ItemDefaults
{
	Type			Item
	BaseOnly		1
	ItemType		Other
	Color			"1 1 1"
	ItemRequirement		None
	ItemTimer		None
	DurabilityTiedToStat	None
	MaxStack		1
	CanSpawnOnVendor	1
	BaseValue		10
	BaseValuePerLevel	4
	ValueMult		1
}

// What an item lying on the ground starts from before its own definition is known: the network
// records of items on the ground are coded against one made of it.
BaseItem
{
	Base			ItemDefaults
	BaseOnly		1
	CanSpawnOnVendor	0
}

// ---- ship components ----

ItemComponentBase
{
	Base			ItemDefaults
	BaseOnly		1
	ModifiersAllowed	1
	MaxModifiers		3
	MagicRequirement	Component
	MagicRequirement	Durability
	DurabilityBase		60
	DurabilityPerLevel	4
	DamageChanceWhenHit	0.05
	DamageChanceWhenSpecialHit	0.2
	RandomHalfSpread	0.1
	LevelRequirement	1
	LevelRequirementDiff	-2
	ModifierLevelRequirement	0.5
	InstallTimeMin		2
	InstallTimeMax		10
	InstallStatReductionMult	0.25
	HighlightStat		Armor
	BaseValue		40
	BaseValuePerLevel	12
	SpawnChance		10
	CanBeUsedForTech	1
}

// The technology families of the covenants: each base gathers one kind of component, and a
// covenant's research ("ResearchTechName") and its ships' equipment follow the levels within it.

BaseEngine
{
	Base			ItemComponentBase
	BaseOnly		1
}

BaseShield
{
	Base			ItemComponentBase
	BaseOnly		1
}

BaseArmor
{
	Base			ItemComponentBase
	BaseOnly		1
}

BaseStructure
{
	Base			ItemComponentBase
	BaseOnly		1
}

BasePowerPlant
{
	Base			ItemComponentBase
	BaseOnly		1
}

BaseComputer
{
	Base			ItemComponentBase
	BaseOnly		1
}

BaseJammer
{
	Base			ItemComponentBase
	BaseOnly		1
}

BaseColony
{
	Base			ItemComponentBase
	BaseOnly		1
	CanBeUsedForTech	0
}

// The kind of item that the mystic's computer position takes in place of an ordinary computer.
ItemPsiAmplifier
{
	Base			ItemComponentBase
	BaseOnly		1
	Name			"$$ItemPsiAmplifier$$"
	ItemType		Light
	RequiredClass		ClassMystic
}

ItemHullPlatingMk1
{
	Base			BaseArmor
	Name			"$$ItemHullPlatingMk1$$"
	Desc			"$$ItemHullPlatingMk1Desc$$"
	TextureName		"Items/hullPlating1"
	ItemType		Heavy
	ItemLevel		1
	ArmorBase		20
	ArmorPerLevel		4
	DurabilityBase		90
	DurabilityTiedToStat	ArmorPlating
	MagicModifier		MagicPlatingLight
	RequiredMagicModifierType	ModifierTypePlating
	QualityPoor		Worn
	QualityGood		Tuned
}

ItemHullPlatingMk2
{
	Base			ItemHullPlatingMk1
	Name			"$$ItemHullPlatingMk2$$"
	Desc			"$$ItemHullPlatingMk2Desc$$"
	TextureName		"Items/hullPlating2"
	ItemLevel		10
	ArmorBase		35
	StrengthReqBase		4
	StrengthReqPerLevel	1.5
	AvailableAtMaxLevel	1
}

ItemArmorBulkhead
{
	Base			BaseStructure
	Name			"$$ItemArmorBulkhead$$"
	Desc			"$$ItemArmorBulkheadDesc$$"
	TextureName		"Items/bulkhead"
	ItemType		Heavy
	ItemLevel		6
	ArmorBase		30
	ArmorPerLevel		5
	DefenseBase		10
	DefensePerLevel		2
	DurabilityBase		140
	VitalityReqBase		6
	VitalityReqPerLevel	1
}

ItemFusionReactor
{
	Base			BasePowerPlant
	Name			"$$ItemFusionReactor$$"
	Desc			"$$ItemFusionReactorDesc$$"
	TextureName		"Items/fusionReactor"
	ItemType		Heavy
	ItemLevel		4
	MagicRequirement	GeneratesPowerLoad
	MagicModifier		MagicCorePower
	CaptainReqBase		3
	CaptainReqPerLevel	1
}

ItemIonThruster
{
	Base			BaseEngine
	Name			"$$ItemIonThruster$$"
	Desc			"$$ItemIonThrusterDesc$$"
	TextureName		"Items/ionThruster"
	ItemType		Medium
	ItemLevel		1
	MagicRequirement	UsesPower
	MagicModifier		MagicCoreThrust
	QualityTerrible		Salvaged
	QualityExcellent	Masterwork
}

ItemShieldGenerator
{
	Base			BaseShield
	Name			"$$ItemShieldGenerator$$"
	Desc			"$$ItemShieldGeneratorDesc$$"
	TextureName		"Items/shieldGenerator"
	ItemType		Medium
	ItemLevel		5
	MagicRequirement	Shields
	MagicRequirement	UsesPower
	MagicModifier		MagicCoreShields
	IntelligenceReqBase	4
	IntelligenceReqPerLevel	1
}

ItemSensorArray
{
	Base			BaseComputer
	Name			"$$ItemSensorArray$$"
	Desc			"$$ItemSensorArrayDesc$$"
	TextureName		"Items/sensorArray"
	ItemType		Light
	ItemLevel		2
	MagicModifier		MagicCoreRadar
	HighlightStat		Radar
}

// The envoys' compass, and the artifact it became (whose legendary twin start-up makes; an
// artifact gets no quality variants).
ItemEnvoysCompass
{
	Base			ItemSensorArray
	Name			"$$ItemEnvoysCompass$$"
	Desc			"$$ItemEnvoysCompassDesc$$"
	Unique			1
	ItemLevel		8
	AvailableAtMaxLevel	1
}

ItemStarCompass
{
	Base			ItemEnvoysCompass
	Name			"$$ItemStarCompass$$"
	Desc			"$$ItemStarCompassDesc$$"
	TextureName		"Items/starCompass"
	Unique			0
	Artifact		1
	ItemLevel		12
	QualityGood		Tuned
	MagicModifier		MagicOfFortune
}

ItemTargetingComputer
{
	Base			BaseComputer
	Name			"$$ItemTargetingComputer$$"
	Desc			"$$ItemTargetingComputerDesc$$"
	TextureName		"Items/targetingComputer"
	ItemType		Light
	ItemLevel		4
	MagicRequirement	SpellFocus
	MagicModifier		MagicCoreTargeting
	HighlightDynamicStat	CriticalHit
	DexterityReqBase	5
	DexterityReqPerLevel	0.5
}

ItemPsiAmplifierMk1
{
	Base			ItemPsiAmplifier
	Name			"$$ItemPsiAmplifierMk1$$"
	Desc			"$$ItemPsiAmplifierMk1Desc$$"
	TextureName		"Items/psiAmplifier"
	ItemLevel		1
	MagicRequirement	PowerRegenClass
	MagicModifier		MagicCorePsi
	SpiritReqBase		8
	SpiritReqPerLevel	1
}

ItemRepairDroneBay
{
	Base			ItemComponentBase
	Name			"$$ItemRepairDroneBay$$"
	Desc			"$$ItemRepairDroneBayDesc$$"
	TextureName		"Items/droneBay"
	ItemType		Light
	ItemLevel		7
	Drone			1
	HasFighterBay		1
	OnUseSkill		SkillRepairNanites
	ShowSkillHint		1
	MightBeAbleToUse	1
}

// ---- covenant components: the first and later steps of the technology families ----

ItemDeflectorScreen
{
	Base			BaseShield
	Name			"$$ItemDeflectorScreen$$"
	Desc			"$$ItemDeflectorScreenDesc$$"
	TextureName		"Items/shieldGenerator"
	ItemType		Medium
	ItemLevel		1
	MagicRequirement	UsesPower
}

ItemIonThrusterMk2
{
	Base			ItemIonThruster
	Name			"$$ItemIonThrusterMk2$$"
	ItemLevel		6
}

ItemIonThrusterMk3
{
	Base			ItemIonThruster
	Name			"$$ItemIonThrusterMk3$$"
	ItemLevel		12
}

ItemShieldGeneratorMk2
{
	Base			ItemShieldGenerator
	Name			"$$ItemShieldGeneratorMk2$$"
	ItemLevel		10
}

ItemFusionReactorMk2
{
	Base			ItemFusionReactor
	Name			"$$ItemFusionReactorMk2$$"
	ItemLevel		10
}

ItemSignalJammer
{
	Base			BaseJammer
	Name			"$$ItemSignalJammer$$"
	Desc			"$$ItemSignalJammerDesc$$"
	TextureName		"Items/sensorArray"
	ItemType		Light
	ItemLevel		3
}

ItemSignalJammerMk2
{
	Base			ItemSignalJammer
	Name			"$$ItemSignalJammerMk2$$"
	ItemLevel		9
}

ItemColonyModule
{
	Base			BaseColony
	Name			"$$ItemColonyModule$$"
	Desc			"$$ItemColonyModuleDesc$$"
	TextureName		"Items/cargoPod"
	ItemType		Heavy
	ItemLevel		1
	SpawnChance		2
}

ItemColonyModuleMk2
{
	Base			ItemColonyModule
	Name			"$$ItemColonyModuleMk2$$"
	ItemLevel		8
}

// ---- covenant components: the later steps, up to the highest level ----

// engines

ItemIonThrusterMk4
{
	Base			ItemIonThruster
	Name			"$$ItemIonThrusterMk4$$"
	ItemLevel		17
}

ItemPlasmaDrive
{
	Base			ItemIonThruster
	Name			"$$ItemPlasmaDrive$$"
	Desc			"$$ItemPlasmaDriveDesc$$"
	ItemLevel		22
}

ItemPlasmaDriveMk2
{
	Base			ItemPlasmaDrive
	Name			"$$ItemPlasmaDriveMk2$$"
	ItemLevel		28
}

ItemPlasmaDriveMk3
{
	Base			ItemPlasmaDrive
	Name			"$$ItemPlasmaDriveMk3$$"
	ItemLevel		34
}

ItemGravitonDrive
{
	Base			ItemIonThruster
	Name			"$$ItemGravitonDrive$$"
	Desc			"$$ItemGravitonDriveDesc$$"
	ItemLevel		40
}

ItemGravitonDriveMk2
{
	Base			ItemGravitonDrive
	Name			"$$ItemGravitonDriveMk2$$"
	ItemLevel		44
}

ItemGravitonDriveMk3
{
	Base			ItemGravitonDrive
	Name			"$$ItemGravitonDriveMk3$$"
	ItemLevel		48
}

// shields

ItemShieldGeneratorMk3
{
	Base			ItemShieldGenerator
	Name			"$$ItemShieldGeneratorMk3$$"
	ItemLevel		15
}

ItemBarrierProjector
{
	Base			ItemShieldGenerator
	Name			"$$ItemBarrierProjector$$"
	Desc			"$$ItemBarrierProjectorDesc$$"
	IntelligenceReqBase	6
	ItemLevel		20
}

ItemBarrierProjectorMk2
{
	Base			ItemBarrierProjector
	Name			"$$ItemBarrierProjectorMk2$$"
	ItemLevel		25
}

ItemBarrierProjectorMk3
{
	Base			ItemBarrierProjector
	Name			"$$ItemBarrierProjectorMk3$$"
	ItemLevel		31
}

ItemAegisLattice
{
	Base			ItemShieldGenerator
	Name			"$$ItemAegisLattice$$"
	Desc			"$$ItemAegisLatticeDesc$$"
	IntelligenceReqBase	8
	ItemLevel		37
}

ItemAegisLatticeMk2
{
	Base			ItemAegisLattice
	Name			"$$ItemAegisLatticeMk2$$"
	ItemLevel		43
}

ItemAegisLatticeMk3
{
	Base			ItemAegisLattice
	Name			"$$ItemAegisLatticeMk3$$"
	ItemLevel		50
}

// armour plating

ItemHullPlatingMk3
{
	Base			ItemHullPlatingMk2
	Name			"$$ItemHullPlatingMk3$$"
	ArmorBase		45
	ItemLevel		16
}

ItemAblativePlating
{
	Base			ItemHullPlatingMk2
	Name			"$$ItemAblativePlating$$"
	Desc			"$$ItemAblativePlatingDesc$$"
	ArmorBase		55
	ItemLevel		21
}

ItemAblativePlatingMk2
{
	Base			ItemAblativePlating
	Name			"$$ItemAblativePlatingMk2$$"
	ArmorBase		65
	ItemLevel		27
}

ItemAblativePlatingMk3
{
	Base			ItemAblativePlating
	Name			"$$ItemAblativePlatingMk3$$"
	ArmorBase		75
	ItemLevel		33
}

ItemNeutroniumPlating
{
	Base			ItemHullPlatingMk2
	Name			"$$ItemNeutroniumPlating$$"
	Desc			"$$ItemNeutroniumPlatingDesc$$"
	ArmorBase		85
	StrengthReqBase		6
	ItemLevel		39
}

ItemNeutroniumPlatingMk2
{
	Base			ItemNeutroniumPlating
	Name			"$$ItemNeutroniumPlatingMk2$$"
	ArmorBase		95
	ItemLevel		44
}

ItemNeutroniumPlatingMk3
{
	Base			ItemNeutroniumPlating
	Name			"$$ItemNeutroniumPlatingMk3$$"
	ArmorBase		105
	ItemLevel		49
}

// structure

ItemArmorBulkheadMk2
{
	Base			ItemArmorBulkhead
	Name			"$$ItemArmorBulkheadMk2$$"
	ArmorBase		35
	DefenseBase		13
	ItemLevel		11
}

ItemArmorBulkheadMk3
{
	Base			ItemArmorBulkhead
	Name			"$$ItemArmorBulkheadMk3$$"
	ArmorBase		40
	DefenseBase		16
	ItemLevel		16
}

ItemReinforcedFrame
{
	Base			ItemArmorBulkhead
	Name			"$$ItemReinforcedFrame$$"
	Desc			"$$ItemReinforcedFrameDesc$$"
	ArmorBase		45
	DefenseBase		19
	DurabilityBase		170
	ItemLevel		22
}

ItemReinforcedFrameMk2
{
	Base			ItemReinforcedFrame
	Name			"$$ItemReinforcedFrameMk2$$"
	ArmorBase		50
	DefenseBase		22
	ItemLevel		28
}

ItemReinforcedFrameMk3
{
	Base			ItemReinforcedFrame
	Name			"$$ItemReinforcedFrameMk3$$"
	ArmorBase		55
	DefenseBase		25
	ItemLevel		34
}

ItemLatticeSpine
{
	Base			ItemArmorBulkhead
	Name			"$$ItemLatticeSpine$$"
	Desc			"$$ItemLatticeSpineDesc$$"
	ArmorBase		60
	DefenseBase		28
	DurabilityBase		200
	ItemLevel		40
}

ItemLatticeSpineMk2
{
	Base			ItemLatticeSpine
	Name			"$$ItemLatticeSpineMk2$$"
	ArmorBase		65
	DefenseBase		31
	ItemLevel		45
}

ItemLatticeSpineMk3
{
	Base			ItemLatticeSpine
	Name			"$$ItemLatticeSpineMk3$$"
	ArmorBase		70
	DefenseBase		34
	ItemLevel		50
}

// power plants

ItemFusionReactorMk3
{
	Base			ItemFusionReactor
	Name			"$$ItemFusionReactorMk3$$"
	ItemLevel		15
}

ItemAntimatterCore
{
	Base			ItemFusionReactor
	Name			"$$ItemAntimatterCore$$"
	Desc			"$$ItemAntimatterCoreDesc$$"
	CaptainReqBase		5
	ItemLevel		21
}

ItemAntimatterCoreMk2
{
	Base			ItemAntimatterCore
	Name			"$$ItemAntimatterCoreMk2$$"
	ItemLevel		27
}

ItemAntimatterCoreMk3
{
	Base			ItemAntimatterCore
	Name			"$$ItemAntimatterCoreMk3$$"
	ItemLevel		33
}

ItemZeroPointCore
{
	Base			ItemFusionReactor
	Name			"$$ItemZeroPointCore$$"
	Desc			"$$ItemZeroPointCoreDesc$$"
	CaptainReqBase		7
	ItemLevel		39
}

ItemZeroPointCoreMk2
{
	Base			ItemZeroPointCore
	Name			"$$ItemZeroPointCoreMk2$$"
	ItemLevel		45
}

ItemZeroPointCoreMk3
{
	Base			ItemZeroPointCore
	Name			"$$ItemZeroPointCoreMk3$$"
	ItemLevel		50
}

// computers

ItemTargetingComputerMk2
{
	Base			ItemTargetingComputer
	Name			"$$ItemTargetingComputerMk2$$"
	ItemLevel		9
}

ItemSensorArrayMk2
{
	Base			ItemSensorArray
	Name			"$$ItemSensorArrayMk2$$"
	ItemLevel		14
}

ItemTargetingComputerMk3
{
	Base			ItemTargetingComputer
	Name			"$$ItemTargetingComputerMk3$$"
	ItemLevel		19
}

ItemTacticalCore
{
	Base			ItemTargetingComputer
	Name			"$$ItemTacticalCore$$"
	Desc			"$$ItemTacticalCoreDesc$$"
	DexterityReqBase	7
	ItemLevel		25
}

ItemTacticalCoreMk2
{
	Base			ItemTacticalCore
	Name			"$$ItemTacticalCoreMk2$$"
	ItemLevel		31
}

ItemDeepSensorArray
{
	Base			ItemSensorArray
	Name			"$$ItemDeepSensorArray$$"
	Desc			"$$ItemDeepSensorArrayDesc$$"
	ItemLevel		37
}

ItemTacticalCoreMk3
{
	Base			ItemTacticalCore
	Name			"$$ItemTacticalCoreMk3$$"
	ItemLevel		43
}

ItemDeepSensorArrayMk2
{
	Base			ItemDeepSensorArray
	Name			"$$ItemDeepSensorArrayMk2$$"
	ItemLevel		50
}

// jammers

ItemSignalJammerMk3
{
	Base			ItemSignalJammer
	Name			"$$ItemSignalJammerMk3$$"
	ItemLevel		14
}

ItemNoiseVeil
{
	Base			ItemSignalJammer
	Name			"$$ItemNoiseVeil$$"
	Desc			"$$ItemNoiseVeilDesc$$"
	ItemLevel		20
}

ItemNoiseVeilMk2
{
	Base			ItemNoiseVeil
	Name			"$$ItemNoiseVeilMk2$$"
	ItemLevel		26
}

ItemNoiseVeilMk3
{
	Base			ItemNoiseVeil
	Name			"$$ItemNoiseVeilMk3$$"
	ItemLevel		32
}

ItemPhantomEmitter
{
	Base			ItemSignalJammer
	Name			"$$ItemPhantomEmitter$$"
	Desc			"$$ItemPhantomEmitterDesc$$"
	ItemLevel		38
}

ItemPhantomEmitterMk2
{
	Base			ItemPhantomEmitter
	Name			"$$ItemPhantomEmitterMk2$$"
	ItemLevel		44
}

ItemPhantomEmitterMk3
{
	Base			ItemPhantomEmitter
	Name			"$$ItemPhantomEmitterMk3$$"
	ItemLevel		50
}

// ---- weapons ----

ItemWeaponBase
{
	Base			ItemComponentBase
	BaseOnly		1
	Weapon			1
	MagicRequirement	Weapon
	DamageChanceOnHit	0.02
	DamageChanceOnHardMiss	0.05
	HighlightItemAttribute	Dps
	AttackSoundNormalHit	"Sounds/hitNormal"
	AttackSoundCriticalHit	"Sounds/hitCritical"
	AttackSoundNormalMiss	"Sounds/miss"
	AttackSoundHitShields	"Sounds/hitShields"
	AttackSoundHitArmor	"Sounds/hitArmor"
}

// The weapon families: beam, ballistic and missile weapons each have their own base.
BaseWeapon
{
	Base			ItemWeaponBase
	BaseOnly		1
}

BaseWeaponBeam
{
	Base			BaseWeapon
	BaseOnly		1
}

BaseWeaponBallistics
{
	Base			BaseWeapon
	BaseOnly		1
}

BaseWeaponMissile
{
	Base			BaseWeapon
	BaseOnly		1
}

ItemBeamEmitter
{
	Base			BaseWeaponBeam
	Name			"$$ItemBeamEmitter$$"
	Desc			"$$ItemBeamEmitterDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemLevel		1
	MagicRequirement	WeaponBeam
	Speed			1.2
	MinDamageBase		2
	MaxDamageBase		5
	MinDamagePerLevel	0.6
	MaxDamagePerLevel	1.0
}

ItemAutocannon
{
	Base			BaseWeaponBallistics
	Name			"$$ItemAutocannon$$"
	Desc			"$$ItemAutocannonDesc$$"
	TextureName		"Items/flakTurret"
	ItemType		Medium
	ItemLevel		1
	MagicRequirement	WeaponProjectile
	Speed			1.0
	MinDamageBase		2
	MaxDamageBase		6
	MinDamagePerLevel	0.5
	MaxDamagePerLevel	1.1
}

ItemMissileRack
{
	Base			BaseWeaponMissile
	Name			"$$ItemMissileRack$$"
	Desc			"$$ItemMissileRackDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Medium
	ItemLevel		2
	Speed			0.7
	MinDamageBase		4
	MaxDamageBase		8
	MinDamagePerLevel	0.7
	MaxDamagePerLevel	1.3
}

ItemMissileRackMk2
{
	Base			ItemMissileRack
	Name			"$$ItemMissileRackMk2$$"
	ItemLevel		7
}

ItemPulseLaser
{
	Base			BaseWeaponBeam
	Name			"$$ItemPulseLaser$$"
	Desc			"$$ItemPulseLaserDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemLevel		3
	MagicRequirement	WeaponBeam
	Speed			1.2
	MinDamageBase		4
	MaxDamageBase		7
	MinDamagePerLevel	0.8
	MaxDamagePerLevel	1.4
	QualityTerrible		Salvaged
	QualityPoor		Worn
	QualityGood		Tuned
	QualityExcellent	Masterwork
}

ItemFlakTurret
{
	Base			BaseWeaponBallistics
	Name			"$$ItemFlakTurret$$"
	Desc			"$$ItemFlakTurretDesc$$"
	TextureName		"Items/flakTurret"
	ItemType		Medium
	ItemLevel		4
	MagicRequirement	WeaponProjectile
	Speed			0.8
	MinDamageBase		3
	MaxDamageBase		9
	MinDamagePerLevel	0.5
	MaxDamagePerLevel	1.5
	AutoTarget		1
	AutoTargetMissiles	1
}

ItemHeavyRailgun
{
	Base			BaseWeaponBallistics
	Name			"$$ItemHeavyRailgun$$"
	Desc			"$$ItemHeavyRailgunDesc$$"
	TextureName		"Items/railgun"
	ItemType		Heavy
	ItemLevel		6
	MagicRequirement	WeaponProjectile
	Speed			3.0
	MinDamageBase		10
	MaxDamageBase		16
	MinDamagePerLevel	1.5
	MaxDamagePerLevel	2.5
	StrengthReqBase		6
	StrengthReqPerLevel	1
}

ItemPlasmaCannon
{
	Base			BaseWeaponBeam
	Name			"$$ItemPlasmaCannon$$"
	Desc			"$$ItemPlasmaCannonDesc$$"
	TextureName		"Items/plasmaCannon"
	ItemType		Heavy
	ItemLevel		8
	MagicRequirement	WeaponBeam
	MagicModifier		MagicSearing
	Speed			2.0
	MinDamageBase		8
	MaxDamageBase		14
	MinDamagePerLevel	1.2
	MaxDamagePerLevel	2
	StrengthReqBase		5
	StrengthReqPerLevel	1
}

ItemTorpedoBay
{
	Base			BaseWeaponMissile
	Name			"$$ItemTorpedoBay$$"
	Desc			"$$ItemTorpedoBayDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Heavy
	ItemLevel		12
	MagicRequirement	WeaponProjectile
	Speed			4.0
	MinDamageBase		14
	MaxDamageBase		24
	MinDamagePerLevel	2
	MaxDamagePerLevel	3
	AutoTargetSkipProjectiles	1
	DexterityReqBase	8
	DexterityReqPerLevel	1
	AvailableAtMaxLevel	1
}

// The later weapons of the technology families build on their family's base itself, as the
// fleets' upgrades tell a weapon's family by its own base.

// beam weapons

ItemHeavyPulseLaser
{
	Base			BaseWeaponBeam
	Name			"$$ItemHeavyPulseLaser$$"
	Desc			"$$ItemHeavyPulseLaserDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemLevel		13
	MagicRequirement	WeaponBeam
	Speed			1.4
	MinDamageBase		6
	MaxDamageBase		10
	MinDamagePerLevel	1.0
	MaxDamagePerLevel	1.6
}

ItemPlasmaCannonMk2
{
	Base			BaseWeaponBeam
	Name			"$$ItemPlasmaCannonMk2$$"
	Desc			"$$ItemPlasmaCannonDesc$$"
	TextureName		"Items/plasmaCannon"
	ItemType		Heavy
	ItemLevel		19
	MagicRequirement	WeaponBeam
	Speed			2.0
	MinDamageBase		11
	MaxDamageBase		18
	MinDamagePerLevel	1.3
	MaxDamagePerLevel	2.2
	StrengthReqBase		7
	StrengthReqPerLevel	1
	MagicModifier		MagicSearing
}

ItemParticleLance
{
	Base			BaseWeaponBeam
	Name			"$$ItemParticleLance$$"
	Desc			"$$ItemParticleLanceDesc$$"
	TextureName		"Items/plasmaCannon"
	ItemType		Heavy
	ItemLevel		25
	MagicRequirement	WeaponBeam
	Speed			2.4
	MinDamageBase		15
	MaxDamageBase		24
	MinDamagePerLevel	1.5
	MaxDamagePerLevel	2.5
	StrengthReqBase		9
	StrengthReqPerLevel	1
}

ItemPhaseLaser
{
	Base			BaseWeaponBeam
	Name			"$$ItemPhaseLaser$$"
	Desc			"$$ItemPhaseLaserDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemLevel		31
	MagicRequirement	WeaponBeam
	Speed			1.2
	MinDamageBase		10
	MaxDamageBase		16
	MinDamagePerLevel	1.2
	MaxDamagePerLevel	1.9
}

ItemParticleLanceMk2
{
	Base			BaseWeaponBeam
	Name			"$$ItemParticleLanceMk2$$"
	Desc			"$$ItemParticleLanceDesc$$"
	TextureName		"Items/plasmaCannon"
	ItemType		Heavy
	ItemLevel		37
	MagicRequirement	WeaponBeam
	Speed			2.4
	MinDamageBase		19
	MaxDamageBase		30
	MinDamagePerLevel	1.7
	MaxDamagePerLevel	2.8
	StrengthReqBase		11
	StrengthReqPerLevel	1
}

ItemPhaseLaserMk2
{
	Base			BaseWeaponBeam
	Name			"$$ItemPhaseLaserMk2$$"
	Desc			"$$ItemPhaseLaserDesc$$"
	TextureName		"Items/pulseLaser"
	ItemType		Medium
	ItemLevel		43
	MagicRequirement	WeaponBeam
	Speed			1.2
	MinDamageBase		13
	MaxDamageBase		20
	MinDamagePerLevel	1.4
	MaxDamagePerLevel	2.2
}

ItemSolarLance
{
	Base			BaseWeaponBeam
	Name			"$$ItemSolarLance$$"
	Desc			"$$ItemSolarLanceDesc$$"
	TextureName		"Items/plasmaCannon"
	ItemType		Heavy
	ItemLevel		50
	MagicRequirement	WeaponBeam
	Speed			2.6
	MinDamageBase		24
	MaxDamageBase		38
	MinDamagePerLevel	1.9
	MaxDamagePerLevel	3.1
	StrengthReqBase		13
	StrengthReqPerLevel	1
	MagicModifier		MagicSearing
}

// ballistic weapons

ItemAutocannonMk2
{
	Base			BaseWeaponBallistics
	Name			"$$ItemAutocannonMk2$$"
	Desc			"$$ItemAutocannonDesc$$"
	TextureName		"Items/flakTurret"
	ItemType		Medium
	ItemLevel		10
	MagicRequirement	WeaponProjectile
	Speed			1.0
	MinDamageBase		4
	MaxDamageBase		9
	MinDamagePerLevel	0.7
	MaxDamagePerLevel	1.3
}

ItemHeavyRailgunMk2
{
	Base			BaseWeaponBallistics
	Name			"$$ItemHeavyRailgunMk2$$"
	Desc			"$$ItemHeavyRailgunDesc$$"
	TextureName		"Items/railgun"
	ItemType		Heavy
	ItemLevel		15
	MagicRequirement	WeaponProjectile
	Speed			3.0
	MinDamageBase		13
	MaxDamageBase		20
	MinDamagePerLevel	1.7
	MaxDamagePerLevel	2.8
	StrengthReqBase		8
	StrengthReqPerLevel	1
}

ItemMassDriver
{
	Base			BaseWeaponBallistics
	Name			"$$ItemMassDriver$$"
	Desc			"$$ItemMassDriverDesc$$"
	TextureName		"Items/railgun"
	ItemType		Heavy
	ItemLevel		20
	MagicRequirement	WeaponProjectile
	Speed			3.4
	MinDamageBase		17
	MaxDamageBase		27
	MinDamagePerLevel	1.9
	MaxDamagePerLevel	3.1
	StrengthReqBase		10
	StrengthReqPerLevel	1
}

ItemFlakTurretMk2
{
	Base			BaseWeaponBallistics
	Name			"$$ItemFlakTurretMk2$$"
	Desc			"$$ItemFlakTurretDesc$$"
	TextureName		"Items/flakTurret"
	ItemType		Medium
	ItemLevel		26
	MagicRequirement	WeaponProjectile
	Speed			0.8
	MinDamageBase		7
	MaxDamageBase		15
	MinDamagePerLevel	0.8
	MaxDamagePerLevel	1.9
	AutoTarget		1
	AutoTargetMissiles	1
}

ItemMassDriverMk2
{
	Base			BaseWeaponBallistics
	Name			"$$ItemMassDriverMk2$$"
	Desc			"$$ItemMassDriverDesc$$"
	TextureName		"Items/railgun"
	ItemType		Heavy
	ItemLevel		32
	MagicRequirement	WeaponProjectile
	Speed			3.4
	MinDamageBase		21
	MaxDamageBase		33
	MinDamagePerLevel	2.1
	MaxDamagePerLevel	3.4
	StrengthReqBase		12
	StrengthReqPerLevel	1
}

ItemGaussCannon
{
	Base			BaseWeaponBallistics
	Name			"$$ItemGaussCannon$$"
	Desc			"$$ItemGaussCannonDesc$$"
	TextureName		"Items/railgun"
	ItemType		Heavy
	ItemLevel		38
	MagicRequirement	WeaponProjectile
	Speed			3.0
	MinDamageBase		24
	MaxDamageBase		37
	MinDamagePerLevel	2.2
	MaxDamagePerLevel	3.6
	StrengthReqBase		14
	StrengthReqPerLevel	1
}

ItemFlakTurretMk3
{
	Base			BaseWeaponBallistics
	Name			"$$ItemFlakTurretMk3$$"
	Desc			"$$ItemFlakTurretDesc$$"
	TextureName		"Items/flakTurret"
	ItemType		Medium
	ItemLevel		44
	MagicRequirement	WeaponProjectile
	Speed			0.8
	MinDamageBase		10
	MaxDamageBase		20
	MinDamagePerLevel	1.0
	MaxDamagePerLevel	2.2
	AutoTarget		1
	AutoTargetMissiles	1
}

ItemGaussCannonMk2
{
	Base			BaseWeaponBallistics
	Name			"$$ItemGaussCannonMk2$$"
	Desc			"$$ItemGaussCannonDesc$$"
	TextureName		"Items/railgun"
	ItemType		Heavy
	ItemLevel		50
	MagicRequirement	WeaponProjectile
	Speed			3.0
	MinDamageBase		28
	MaxDamageBase		43
	MinDamagePerLevel	2.4
	MaxDamagePerLevel	3.9
	StrengthReqBase		16
	StrengthReqPerLevel	1
}

// missile weapons

ItemMissileRackMk3
{
	Base			BaseWeaponMissile
	Name			"$$ItemMissileRackMk3$$"
	Desc			"$$ItemMissileRackDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Medium
	ItemLevel		17
	MagicRequirement	WeaponProjectile
	Speed			0.7
	MinDamageBase		7
	MaxDamageBase		12
	MinDamagePerLevel	0.9
	MaxDamagePerLevel	1.6
}

ItemTorpedoBayMk2
{
	Base			BaseWeaponMissile
	Name			"$$ItemTorpedoBayMk2$$"
	Desc			"$$ItemTorpedoBayDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Heavy
	ItemLevel		23
	MagicRequirement	WeaponProjectile
	Speed			4.0
	MinDamageBase		18
	MaxDamageBase		30
	MinDamagePerLevel	2.2
	MaxDamagePerLevel	3.3
	DexterityReqBase	10
	DexterityReqPerLevel	1
	AutoTargetSkipProjectiles	1
}

ItemSwarmLauncher
{
	Base			BaseWeaponMissile
	Name			"$$ItemSwarmLauncher$$"
	Desc			"$$ItemSwarmLauncherDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Medium
	ItemLevel		29
	MagicRequirement	WeaponProjectile
	Speed			0.8
	MinDamageBase		9
	MaxDamageBase		15
	MinDamagePerLevel	1.1
	MaxDamagePerLevel	1.9
}

ItemTorpedoBayMk3
{
	Base			BaseWeaponMissile
	Name			"$$ItemTorpedoBayMk3$$"
	Desc			"$$ItemTorpedoBayDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Heavy
	ItemLevel		35
	MagicRequirement	WeaponProjectile
	Speed			4.0
	MinDamageBase		22
	MaxDamageBase		36
	MinDamagePerLevel	2.4
	MaxDamagePerLevel	3.6
	DexterityReqBase	12
	DexterityReqPerLevel	1
	AutoTargetSkipProjectiles	1
}

ItemSwarmLauncherMk2
{
	Base			BaseWeaponMissile
	Name			"$$ItemSwarmLauncherMk2$$"
	Desc			"$$ItemSwarmLauncherDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Medium
	ItemLevel		41
	MagicRequirement	WeaponProjectile
	Speed			0.8
	MinDamageBase		11
	MaxDamageBase		18
	MinDamagePerLevel	1.3
	MaxDamagePerLevel	2.1
}

ItemNovaTorpedo
{
	Base			BaseWeaponMissile
	Name			"$$ItemNovaTorpedo$$"
	Desc			"$$ItemNovaTorpedoDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Heavy
	ItemLevel		46
	MagicRequirement	WeaponProjectile
	Speed			4.4
	MinDamageBase		28
	MaxDamageBase		45
	MinDamagePerLevel	2.6
	MaxDamagePerLevel	3.9
	DexterityReqBase	14
	DexterityReqPerLevel	1
	AutoTargetSkipProjectiles	1
}

ItemSwarmLauncherMk3
{
	Base			BaseWeaponMissile
	Name			"$$ItemSwarmLauncherMk3$$"
	Desc			"$$ItemSwarmLauncherDesc$$"
	TextureName		"Items/torpedoBay"
	ItemType		Medium
	ItemLevel		50
	MagicRequirement	WeaponProjectile
	Speed			0.8
	MinDamageBase		13
	MaxDamageBase		21
	MinDamagePerLevel	1.4
	MaxDamagePerLevel	2.3
}

// One of a kind: the Starforge cannon, its awakened form (whose legendary twin the settings make
// at start-up), and Redbeard's flak turret.
ItemStarforgeCannon
{
	Base			ItemPlasmaCannon
	Name			"$$ItemStarforgeCannon$$"
	Desc			"$$ItemStarforgeCannonDesc$$"
	Unique			1
	ItemLevel		14
	MagicModifier		MagicOfPirateBane
	NoSell			1
	AvailableAtMaxLevel	1
}

ItemStarforgeCannonAwakened
{
	Base			ItemStarforgeCannon
	Name			"$$ItemStarforgeCannonAwakened$$"
	Desc			"$$ItemStarforgeCannonAwakenedDesc$$"
	Unique			0
	Artifact		1
	ItemLevel		22
	MagicModifier		MagicOfIonDischarge
}

ItemRedbeardsFlak
{
	Base			ItemFlakTurret
	Name			"$$ItemRedbeardsFlak$$"
	Desc			"$$ItemRedbeardsFlakDesc$$"
	Unique			1
	ItemLevel		10
	MagicModifier		MagicBrutal
	MagicModifier		MagicUnstable
	AvailableAtMaxLevel	1
}

// ---- cargo holds (bags) ----

ItemCargoPod
{
	Base			ItemDefaults
	Name			"$$ItemCargoPod$$"
	Desc			"$$ItemCargoPodDesc$$"
	TextureName		"Items/cargoPod"
	ItemType		Bag
	ItemLevel		1
	Size			4
	SpawnChance		6
}

ItemCargoHold
{
	Base			ItemCargoPod
	Name			"$$ItemCargoHold$$"
	Desc			"$$ItemCargoHoldDesc$$"
	TextureName		"Items/cargoHold"
	ItemLevel		5
	Size			8
	BaseValue		60
}

ItemSmugglerHold
{
	Base			ItemCargoPod
	Name			"$$ItemSmugglerHold$$"
	Desc			"$$ItemSmugglerHoldDesc$$"
	TextureName		"Items/smugglerHold"
	ItemLevel		8
	Size			6
	NoStash			1
	HideQuality		1
	BaseValue		90
}

ItemFreightContainer
{
	Base			ItemCargoPod
	Name			"$$ItemFreightContainer$$"
	Desc			"$$ItemFreightContainerDesc$$"
	TextureName		"Items/freightContainer"
	ItemLevel		12
	Size			12
	BaseValue		150
	AvailableAtMaxLevel	1
}

// ---- guards: a contract for a ship that guards a covenant's house; the ship it names (a monster
// type of the archetype that lists the contract as its GuardItem) is set when the contract is made ----

ItemGuardBase
{
	Base			ItemDefaults
	BaseOnly		1
	ItemType		Guard
	NoTrade			1
	AlwaysIdentified	1
	DropSoundName		"Sounds/dropSmall"
}

ItemGuardPirate
{
	Base			ItemGuardBase
	Name			"$$ItemGuardPirate$$"
	Desc			"$$ItemGuardPirateDesc$$"
	TextureName		"Items/guardPirate"
}

ItemGuardDrone
{
	Base			ItemGuardBase
	Name			"$$ItemGuardDrone$$"
	Desc			"$$ItemGuardDroneDesc$$"
	TextureName		"Items/guardDrone"
}

ItemGuardSentinel
{
	Base			ItemGuardBase
	Name			"$$ItemGuardSentinel$$"
	Desc			"$$ItemGuardSentinelDesc$$"
	TextureName		"Items/guardSentinel"
}

// ---- relics: a covenant's treasures, kept in its house and shown on the pedestals beside its
// lifestone; each multiplies covenant factors through its modifier ----

ItemRelicBase
{
	Base			ItemDefaults
	BaseOnly		1
	ItemType		Relic
	ModifiersAllowed	1
	NoTrade			1
	AlwaysIdentified	1
	CanSpawnOnVendor	0
	ItemLevel		1
	AvailableAtAllLevels	1
	BaseValue		200
	BaseValuePerLevel	20
	TextureName		"Items/beacon"
	DropSoundName		"Sounds/dropSmall"
}

Relic1
{
	Base			ItemRelicBase
	Name			"$$ItemRelic1$$"
	Desc			"$$ItemRelic1Desc$$"
	MagicModifier		MagicRelicOfTribute
}

Relic2
{
	Base			ItemRelicBase
	Name			"$$ItemRelic2$$"
	Desc			"$$ItemRelic2Desc$$"
	MagicModifier		MagicRelicOfConcord
}

Relic3
{
	Base			ItemRelicBase
	Name			"$$ItemRelic3$$"
	Desc			"$$ItemRelic3Desc$$"
	MagicModifier		MagicRelicOfTheStone
}

// ---- consumables ----

ItemConsumableBase
{
	Base			ItemDefaults
	BaseOnly		1
	ItemType		Potion
	CanBeUsed		1
	MaxStack		10
	DamageChanceOnUse	0
	UseSoundName		"Sounds/useItem"
	DisappearSoundName	"Sounds/itemGone"
	DropSoundName		"Sounds/dropSmall"
	BaseValue		8
	BaseValuePerLevel	2
}

ItemRepairKit
{
	Base			ItemConsumableBase
	Name			"$$ItemRepairKit$$"
	Desc			"$$ItemRepairKitDesc$$"
	TextureName		"Items/repairKit"
	ItemLevel		1
	ItemTimer		HealthPotion
	ItemTimerTime		10
	MinHealthGainBase	20
	MaxHealthGainBase	40
	MinHealthGainPerLevel	4
	MaxHealthGainPerLevel	6
	ArmorPlatingGainPercent	0.05
	SpawnChance		12
	AvailableAtMaxLevel	1
}

// Mends the hull and charges the cells at once; it shares the repair kits' timer.
ItemOverhaulKit
{
	Base			ItemConsumableBase
	Name			"$$ItemOverhaulKit$$"
	Desc			"$$ItemOverhaulKitDesc$$"
	TextureName		"Items/overhaulKit"
	ItemLevel		3
	MaxStack		5
	ItemTimer		HealthPotion
	ItemTimerTime		15
	MinHealthGainBase	25
	MaxHealthGainBase	45
	MinHealthGainPerLevel	3
	MaxHealthGainPerLevel	5
	MinPowerGainBase	10
	MaxPowerGainBase	20
	MinPowerGainPerLevel	2
	MaxPowerGainPerLevel	3
	BaseValue		14
	SpawnChance		8
	AvailableAtMaxLevel	1
}

// Energy cells: an empty one is refilled at a station into the charged cell nearest the level
// (the settings' fill table).
ItemEnergyCellSmall
{
	Base			ItemConsumableBase
	Name			"$$ItemEnergyCellSmall$$"
	Desc			"$$ItemEnergyCellSmallDesc$$"
	TextureName		"Items/energyCellSmall"
	ItemLevel		1
	ItemTimer		ManaPotion
	ItemTimerTime		10
	MinPowerGainBase	15
	MaxPowerGainBase	30
	MinPowerGainPerLevel	3
	MaxPowerGainPerLevel	5
	SpawnChance		10
}

ItemEnergyCellLarge
{
	Base			ItemEnergyCellSmall
	Name			"$$ItemEnergyCellLarge$$"
	Desc			"$$ItemEnergyCellLargeDesc$$"
	TextureName		"Items/energyCellLarge"
	ItemLevel		10
	MinPowerGainBase	40
	MaxPowerGainBase	70
	PowerGainPercent	0.05
	AvailableAtMaxLevel	1
}

ItemEnergyCellEmpty
{
	Base			ItemConsumableBase
	Name			"$$ItemEnergyCellEmpty$$"
	Desc			"$$ItemEnergyCellEmptyDesc$$"
	TextureName		"Items/energyCellEmpty"
	ItemType		Other
	ItemLevel		1
	CanBeUsed		0
	CanBeFilled		1
	BaseValue		2
	BaseValuePerLevel	0
}

ItemNaniteCanister
{
	Base			ItemConsumableBase
	Name			"$$ItemNaniteCanister$$"
	Desc			"$$ItemNaniteCanisterDesc$$"
	TextureName		"Items/naniteCanister"
	ItemLevel		4
	ItemTimer		HealthPotion
	ItemTimerTime		20
	StatusEffect		EffectRepairNanites
	StatusEffectUseLevel	1
	UseEffectName		"Effects/nanites"
	UseEffectTime		1.5
	SpawnChance		5
}

ItemShieldBooster
{
	Base			ItemConsumableBase
	Name			"$$ItemShieldBooster$$"
	Desc			"$$ItemShieldBoosterDesc$$"
	TextureName		"Items/shieldBooster"
	ItemLevel		3
	ItemTimer		ShieldBoost
	ItemTimerTime		30
	StatusEffect		EffectShieldHarmonics
	ShieldsGainPercent	0.1
	SpawnChance		6
}

ItemAfterburnerFuel
{
	Base			ItemConsumableBase
	Name			"$$ItemAfterburnerFuel$$"
	Desc			"$$ItemAfterburnerFuelDesc$$"
	TextureName		"Items/afterburnerFuel"
	ItemLevel		2
	ItemTimer		ThrustBoost
	ItemTimerTime		25
	StatusEffect		EffectAfterburner
	SpawnChance		6
}

ItemOverchargeCapacitor
{
	Base			ItemConsumableBase
	Name			"$$ItemOverchargeCapacitor$$"
	Desc			"$$ItemOverchargeCapacitorDesc$$"
	TextureName		"Items/capacitor"
	ItemLevel		6
	ItemTimer		ManaPotion
	ItemTimerTime		45
	StatusEffect		EffectOvercharge
	StatusEffectUseLevel	1
	SpawnChance		4
}

ItemRations
{
	Base			ItemConsumableBase
	Name			"$$ItemRations$$"
	Desc			"$$ItemRationsDesc$$"
	TextureName		"Items/rations"
	ItemType		Food
	ItemLevel		1
	MaxStack		20
	ItemTimer		Food
	ItemTimerTime		60
	HealthGainPercent	0.02
	UsedAutomatically	1
	SpawnChance		8
	AvailableAtMaxLevel	1
}

ItemNavigationBeacon
{
	Base			ItemConsumableBase
	Name			"$$ItemNavigationBeacon$$"
	Desc			"$$ItemNavigationBeaconDesc$$"
	TextureName		"Items/beacon"
	ItemType		Other
	ItemLevel		1
	MaxStack		5
	Beacon			1
	ItemTimer		Beacon
	ItemTimerTime		120
	PickupText		"$$ItemNavigationBeaconPickup$$"
}

// The Vashari's beacon: an ally of the Vashari calls their ships to where it is used.
ItemBeaconVashari
{
	Base			ItemConsumableBase
	Name			"$$ItemBeaconVashari$$"
	Desc			"$$ItemBeaconVashariDesc$$"
	TextureName		"Items/beaconVashari"
	ItemType		Other
	ItemLevel		1
	MaxStack		1
	Beacon			1
	Covenant		CovenantVashari
	ItemTimer		Beacon
	ItemTimerTime		120
	NoSell			1
	BaseValue		30
}

// The beacons of the other covenants, as the Vashari's.
ItemBeaconKorrath
{
	Base			ItemBeaconVashari
	Name			"$$ItemBeaconKorrath$$"
	Desc			"$$ItemBeaconKorrathDesc$$"
	TextureName		"Items/beaconKorrath"
	Covenant		CovenantKorrath
}

ItemBeaconSelune
{
	Base			ItemBeaconVashari
	Name			"$$ItemBeaconSelune$$"
	Desc			"$$ItemBeaconSeluneDesc$$"
	TextureName		"Items/beaconSelune"
	Covenant		CovenantSelune
}

ItemBeaconDrask
{
	Base			ItemBeaconVashari
	Name			"$$ItemBeaconDrask$$"
	Desc			"$$ItemBeaconDraskDesc$$"
	TextureName		"Items/beaconDrask"
	Covenant		CovenantDrask
}

ItemBeaconMyrr
{
	Base			ItemBeaconVashari
	Name			"$$ItemBeaconMyrr$$"
	Desc			"$$ItemBeaconMyrrDesc$$"
	TextureName		"Items/beaconMyrr"
	Covenant		CovenantMyrr
}

ItemBeaconAeon
{
	Base			ItemBeaconVashari
	Name			"$$ItemBeaconAeon$$"
	Desc			"$$ItemBeaconAeonDesc$$"
	TextureName		"Items/beaconAeon"
	Covenant		CovenantAeon
}

ItemEmergencyJump
{
	Base			ItemConsumableBase
	Name			"$$ItemEmergencyJump$$"
	Desc			"$$ItemEmergencyJumpDesc$$"
	TextureName		"Items/emergencyJump"
	ItemLevel		3
	MaxStack		3
	TeleportHome		1
	CanUseInEscapePod	1
}

// ---- survival ----

// A pod in a light place: a ship destroyed while its pod works turns into the pod, which is picked
// up after the GameSystem's "EscapePodRescueTime" (only while "UseEscapePods" is on).
ItemEscapePod
{
	Base			ItemComponentBase
	Name			"$$ItemEscapePod$$"
	Desc			"$$ItemEscapePodDesc$$"
	TextureName		"Items/cargoPod"
	ItemType		Light
	ItemLevel		4
	EscapePod		1
	SpawnChance		4
}

// What a destroyed ship leaves of its experience where it fell: picking it up pays back as much
// of that death's debt as its stack holds. Only its owner sees it; it never spawns otherwise.
ObjectSoulStone
{
	Base			ItemDefaults
	Name			"$$ObjectSoulStone$$"
	Desc			"$$ObjectSoulStoneDesc$$"
	TextureName		"Items/scanData"
	MaxStack		1000000
	NoSell			1
	NoTrade			1
	CanSpawnOnVendor	0
	DropSoundName		"Sounds/dropSmall"
}

// ---- crew: durability is the crew member's health ----

// Crew of every kind: the base a hull's crew places name.
BaseCrew
{
	Base			ItemDefaults
	BaseOnly		1
}

ItemCrewBase
{
	Base			BaseCrew
	BaseOnly		1
	Crew			1
	ModifiersAllowed	1
	MaxModifiers		1
	MagicRequirement	Crew
	MagicRequirement	RealCrew
	DurabilityBase		30
	DurabilityPerLevel	6
	DamageChanceWhenHit	0.02
	NoDrop			1
	AlwaysIdentified	1
	ShowLevel		1
	BaseValue		80
	BaseValuePerLevel	20
}

ItemCrewGunner
{
	Base			ItemCrewBase
	Name			"$$ItemCrewGunner$$"
	Desc			"$$ItemCrewGunnerDesc$$"
	TextureName		"Items/crewGunner"
	ItemLevel		3
	Covenant		CovenantTolv
	PassiveSkill		SkillTargetingComputer
}

// Marines board an enemy ship whose shields are down.
ItemCrewMarines
{
	Base			ItemCrewBase
	Name			"$$ItemCrewMarines$$"
	Desc			"$$ItemCrewMarinesDesc$$"
	TextureName		"Items/crewGunner"
	ItemLevel		4
	Covenant		CovenantKorrath
	OnUseSkill		SkillBoardingParty
}

ItemCrewEngineer
{
	Base			ItemCrewBase
	Name			"$$ItemCrewEngineer$$"
	Desc			"$$ItemCrewEngineerDesc$$"
	TextureName		"Items/crewEngineer"
	ItemLevel		3
	Covenant		CovenantVashari
	PassiveSkill		SkillPowerRouting
}

ItemCrewMedic
{
	Base			ItemCrewBase
	Name			"$$ItemCrewMedic$$"
	Desc			"$$ItemCrewMedicDesc$$"
	TextureName		"Items/crewMedic"
	ItemLevel		5
	Covenant		CovenantSelune
	HealChance		0.1
	PassiveSkill		SkillEmergencyRepair
}

// ---- technology: what a scan of a creature yields; the archetype is set when it is made ----

ItemTechnologyBase
{
	Base			ItemDefaults
	BaseOnly		1
	ItemType		Technology
	MaxStack		10
	CanBeCombined		1
	ShowTechVersionOnIcon	1
	BuyWithCrystals		1
	BaseValue		25
	BaseValuePerLevel	6
}

ItemTechScanData
{
	Base			ItemTechnologyBase
	Name			"$$ItemTechScanData$$"
	Desc			"$$ItemTechScanDataDesc$$"
	TextureName		"Items/scanData"
	ItemLevel		1
}

ItemTechSalvage
{
	Base			ItemTechnologyBase
	Name			"$$ItemTechSalvage$$"
	Desc			"$$ItemTechSalvageDesc$$"
	TextureName		"Items/salvage"
	ItemLevel		4
	TechVersion		1
}

// The technology of an item (its archetype): what loot, technology chests and espionage give in
// place of an item whose definition "CanBeUsedForTech".
ItemTechnology
{
	Base			ItemTechnologyBase
	Name			"$$ItemTechnology$$"
	Desc			"$$ItemTechnologyDesc$$"
	TextureName		"Items/technology"
	ItemLevel		1
}

// ---- money: a pile of copper on the ground, its amount in the stack ----

Money
{
	Base			ItemDefaults
	Type			Money
	Name			"$$Money$$"
	TextureName		"Items/money"
	MaxStack		2000000000
	AlwaysIdentified	1
	CanSpawnOnVendor	0
	DropSoundName		"Sounds/dropSmall"
}

// ---- quests ----

ItemDistressRecording
{
	Base			ItemDefaults
	Name			"$$ItemDistressRecording$$"
	Desc			"$$ItemDistressRecordingDesc$$"
	TextureName		"Items/distressRecording"
	ItemType		QuestStart
	ItemLevel		1
	CanBeUsed		1
	QuestName		QuestRescueNpc
	NoSell			1
	NoTrade			1
	CanSpawnOnVendor	0
	OnlySpawnFromKills	1
	UseText			"$$ItemDistressRecordingUse$$"
	SpawnChance		2
}

// ---- personal gear for boarding actions, armour worked out from the balance settings ----

ItemGearBase
{
	Base			ItemDefaults
	BaseOnly		1
	AutoCalculateArmor	1
	ModifiersAllowed	1
	MagicRequirement	Armor
	MagicRequirement	Durability
	DurabilityBase		40
	DurabilityPerLevel	3
	DamageChanceWhenHit	0.04
	RandomHalfSpread	0.1
	SpawnChance		6
	MaxModifiers		4
}

ItemBoardingArmor
{
	Base			ItemGearBase
	Name			"$$ItemBoardingArmor$$"
	Desc			"$$ItemBoardingArmorDesc$$"
	TextureName		"Items/boardingArmor"
	ItemType		Chest
	ItemRequirement		ArmorMail
	ItemLevel		5
	StrengthReqBase		5
	StrengthReqPerLevel	1
}

ItemFlightHelmet
{
	Base			ItemGearBase
	Name			"$$ItemFlightHelmet$$"
	Desc			"$$ItemFlightHelmetDesc$$"
	TextureName		"Items/flightHelmet"
	ItemType		Head
	ItemRequirement		ArmorLeather
	ItemLevel		2
}

ItemDeflectorShield
{
	Base			ItemGearBase
	Name			"$$ItemDeflectorShield$$"
	Desc			"$$ItemDeflectorShieldDesc$$"
	TextureName		"Items/deflectorShield"
	ItemType		HandSecondary
	ItemRequirement		Shield
	ItemLevel		5
	QualityPoor		Worn
	QualityGood		Tuned
	MagicRequirement	Shield
	DefenseBase		6
	DefensePerLevel		1.5
}

// A fighter bay: launches up to three fighter drones per bay fitted.
ItemFighterBay
{
	Base			ItemGearBase
	Name			"$$ItemFighterBay$$"
	Desc			"$$ItemFighterBayDesc$$"
	TextureName		"Items/deflectorShield"
	ItemType		HandSecondary
	ItemRequirement		None
	ItemLevel		6
	HasFighterBay		1
	OnUseSkill		SkillLaunchDrones
}

// ---- the Void Walker set: wear two pieces for the ward, all three for the command aura ----

SetVoidWalker
{
	Base			ItemDefaults
	BaseOnly		1
	SetName			"$$SetVoidWalker$$"
	Item			ItemVoidWalkerHull
	Item			ItemVoidWalkerDrive
	Item			ItemVoidWalkerLens
	PartialBonusCount	2
	PartialBonusStatusEffect	EffectVoidWalkerWard
	FullBonusStatusEffect	EffectVoidWalkerCommand
}

ItemVoidWalkerHull
{
	Base			ItemHullPlatingMk2
	Name			"$$ItemVoidWalkerHull$$"
	Desc			"$$ItemVoidWalkerHullDesc$$"
	Set			SetVoidWalker
	ItemLevel		15
	MagicModifier		MagicHardened
}

ItemVoidWalkerDrive
{
	Base			ItemIonThruster
	Name			"$$ItemVoidWalkerDrive$$"
	Desc			"$$ItemVoidWalkerDriveDesc$$"
	Set			SetVoidWalker
	ItemLevel		15
	MagicModifier		MagicSwift
	AvailableAtMaxLevel	1
}

ItemVoidWalkerLens
{
	Base			ItemSensorArray
	Name			"$$ItemVoidWalkerLens$$"
	Desc			"$$ItemVoidWalkerLensDesc$$"
	Set			SetVoidWalker
	ItemLevel		15
	MagicModifier		MagicOfTheVoid
	AvailableAtMaxLevel	1
}

// ---- the starting suits of a captain who boards: cloth for the mind, leather for the hands ----

ItemGearClothBase
{
	Base			ItemGearBase
	BaseOnly		1
	ItemRequirement		ArmorCloth
	ItemLevel		1
	DurabilityBase		30
}

ItemGearLeatherBase
{
	Base			ItemGearBase
	BaseOnly		1
	ItemRequirement		ArmorLeather
	ItemLevel		1
	DurabilityBase		40
}

ChestCloth1
{
	Base			ItemGearClothBase
	Name			"$$ChestCloth1$$"
	Desc			"$$ChestCloth1Desc$$"
	TextureName		"Items/chestCloth1"
	ItemType		Chest
}

GreavesCloth1
{
	Base			ItemGearClothBase
	Name			"$$GreavesCloth1$$"
	Desc			"$$GreavesCloth1Desc$$"
	TextureName		"Items/greavesCloth1"
	ItemType		Legs
}

GlovesCloth1
{
	Base			ItemGearClothBase
	Name			"$$GlovesCloth1$$"
	Desc			"$$GlovesCloth1Desc$$"
	TextureName		"Items/glovesCloth1"
	ItemType		Hands
}

BootsCloth1
{
	Base			ItemGearClothBase
	Name			"$$BootsCloth1$$"
	Desc			"$$BootsCloth1Desc$$"
	TextureName		"Items/bootsCloth1"
	ItemType		Feet
}

ChestLeather1
{
	Base			ItemGearLeatherBase
	Name			"$$ChestLeather1$$"
	Desc			"$$ChestLeather1Desc$$"
	TextureName		"Items/chestLeather1"
	ItemType		Chest
}

GreavesLeather1
{
	Base			ItemGearLeatherBase
	Name			"$$GreavesLeather1$$"
	Desc			"$$GreavesLeather1Desc$$"
	TextureName		"Items/greavesLeather1"
	ItemType		Legs
}

GlovesLeather1
{
	Base			ItemGearLeatherBase
	Name			"$$GlovesLeather1$$"
	Desc			"$$GlovesLeather1Desc$$"
	TextureName		"Items/glovesLeather1"
	ItemType		Hands
}

BootsLeather1
{
	Base			ItemGearLeatherBase
	Name			"$$BootsLeather1$$"
	Desc			"$$BootsLeather1Desc$$"
	TextureName		"Items/bootsLeather1"
	ItemType		Feet
}

// ---- keys: a key opens the locks that carry its name ----

KeyBasic
{
	Base			ItemDefaults
	Name			"$$KeyBasic$$"
	Desc			"$$KeyBasicDesc$$"
	TextureName		"Items/keyBasic"
	KeyName			"Basic"
	AlwaysIdentified	1
	NoSell			1
	CanSpawnOnVendor	0
}

// ---- chips: fitted into a socket of another item, they give it their modifier for good ----

ItemChipTargeting
{
	Base			ItemDefaults
	Name			"$$ItemChipTargeting$$"
	Desc			"$$ItemChipTargetingDesc$$"
	TextureName		"Items/chipTargeting"
	ItemLevel		3
	FitsIntoSocket		1
	AlwaysIdentified	1
	ModifiersAllowed	1
	MagicModifier		MagicChipTargeting
	BaseValue		40
	SpawnChance		3
}

// ---- the captain's reading, a flare to throw, a patch to hand to an ally, sealed cargo and a
// lens with a free socket ----

ItemTomeStarCharts
{
	Base			ItemDefaults
	Name			"$$ItemTomeStarCharts$$"
	Desc			"$$ItemTomeStarChartsDesc$$"
	TextureName		"Items/tomeStarCharts"
	ItemType		Tome
	ItemLevel		2
	TextFile		"Texts/Tomes/starCharts.txt"
	DropSoundName		"Sounds/dropSmall"
	BaseValue		30
	SpawnChance		2
}

ItemTomeBeaconHymn
{
	Base			ItemDefaults
	Name			"$$ItemTomeBeaconHymn$$"
	Desc			"$$ItemTomeBeaconHymnDesc$$"
	TextureName		"Items/tomeStarCharts"
	ItemType		Tome
	ItemLevel		1
	TextFile		"Texts/Tomes/beaconHymn.txt"
	DropSoundName		"Sounds/dropSmall"
	BaseValue		20
	SpawnChance		2
}

ItemFlareCharge
{
	Base			ItemConsumableBase
	Name			"$$ItemFlareCharge$$"
	Desc			"$$ItemFlareChargeDesc$$"
	TextureName		"Items/flareCharge"
	ItemType		Other
	ItemLevel		2
	MaxStack		10
	CanBeThrown		1
	ThrownProj		ProjMortarShell
	ThrownDamageRadius	3
	ThrownMinDamage		4
	ThrownMinDamagePerMonsterLevel	1.5
	ThrownMaxDamage		8
	ThrownMaxDamagePerMonsterLevel	2.5
	ThrownDamageType	Fire
	ThrownStatusEffect	EffectPlasmaBurn
	SpawnChance		4
}

ItemHullPatch
{
	Base			ItemConsumableBase
	Name			"$$ItemHullPatch$$"
	Desc			"$$ItemHullPatchDesc$$"
	TextureName		"Items/hullPatch"
	ItemLevel		3
	MaxStack		5
	CanForceUse		1
	HealthGainPercent	0.15
	SpawnChance		4
}

ItemSealedCrate
{
	Base			ItemDefaults
	Name			"$$ItemSealedCrate$$"
	Desc			"$$ItemSealedCrateDesc$$"
	TextureName		"Items/sealedCrate"
	ItemLevel		4
	NeedToIdentify		1
	DropSoundName		"Sounds/dropSmall"
	BaseValue		60
	SpawnChance		3
}

ItemSocketedLens
{
	Base			ItemSensorArray
	Name			"$$ItemSocketedLens$$"
	Desc			"$$ItemSocketedLensDesc$$"
	TextureName		"Items/socketedLens"
	ItemLevel		4
	MagicModifier		MagicSocketed
	TechVersion		4
	ShowTechVersionOnIcon	1
}

// ---- the vendors' consumables: four kinds every vendor keeps in its first places, and four
// more kinds its places may name; each family gives the item nearest below the level.

BasePotionHealth
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Potion
	ItemTimer		HealthPotion
	ItemTimerTime		10
}

ItemHullSealant
{
	Base			BasePotionHealth
	Name			"$$ItemHullSealant$$"
	Desc			"$$ItemHullSealantDesc$$"
	TextureName		"Items/repairKit"
	ItemLevel		1
	MinHealthGainBase		12
	MaxHealthGainBase		24
	MinHealthGainPerLevel	3
	MaxHealthGainPerLevel	4
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemHullSealantHeavy
{
	Base			BasePotionHealth
	Name			"$$ItemHullSealantHeavy$$"
	Desc			"$$ItemHullSealantHeavyDesc$$"
	TextureName		"Items/repairKit"
	ItemLevel		12
	MinHealthGainBase		30
	MaxHealthGainBase		50
	MinHealthGainPerLevel	4
	MaxHealthGainPerLevel	6
	SpawnChance		2
	AvailableAtMaxLevel	1
}

BaseFood
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Food
	ItemTimer		Food
	ItemTimerTime		20
}

ItemRationPack
{
	Base			BaseFood
	Name			"$$ItemRationPack$$"
	Desc			"$$ItemRationPackDesc$$"
	TextureName		"Items/repairKit"
	ItemLevel		1
	MinHealthGainBase		6
	MaxHealthGainBase		10
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemRationCrate
{
	Base			BaseFood
	Name			"$$ItemRationCrate$$"
	Desc			"$$ItemRationCrateDesc$$"
	TextureName		"Items/repairKit"
	ItemLevel		12
	MinHealthGainBase		16
	MaxHealthGainBase		24
	SpawnChance		2
	AvailableAtMaxLevel	1
}

BasePotionMana
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Potion
	ItemTimer		ManaPotion
	ItemTimerTime		10
}

ItemPowerCell
{
	Base			BasePotionMana
	Name			"$$ItemPowerCell$$"
	Desc			"$$ItemPowerCellDesc$$"
	TextureName		"Items/energyCellSmall"
	ItemLevel		1
	MinPowerGainBase		10
	MaxPowerGainBase		20
	MinPowerGainPerLevel	2
	MaxPowerGainPerLevel	3
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemPowerCellDense
{
	Base			BasePotionMana
	Name			"$$ItemPowerCellDense$$"
	Desc			"$$ItemPowerCellDenseDesc$$"
	TextureName		"Items/energyCellSmall"
	ItemLevel		12
	MinPowerGainBase		25
	MaxPowerGainBase		40
	MinPowerGainPerLevel	3
	MaxPowerGainPerLevel	4
	SpawnChance		2
	AvailableAtMaxLevel	1
}

BaseDrink
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Drink
	ItemTimer		Drink
	ItemTimerTime		20
}

ItemCoolantFlask
{
	Base			BaseDrink
	Name			"$$ItemCoolantFlask$$"
	Desc			"$$ItemCoolantFlaskDesc$$"
	TextureName		"Items/capacitor"
	ItemLevel		1
	MinPowerGainBase		5
	MaxPowerGainBase		9
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemCoolantDrum
{
	Base			BaseDrink
	Name			"$$ItemCoolantDrum$$"
	Desc			"$$ItemCoolantDrumDesc$$"
	TextureName		"Items/capacitor"
	ItemLevel		12
	MinPowerGainBase		14
	MaxPowerGainBase		20
	SpawnChance		2
	AvailableAtMaxLevel	1
}

BaseConsumableHealthBoost
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Potion
	ItemTimer		HealthPotion
	ItemTimerTime		20
}

ItemNaniteShot
{
	Base			BaseConsumableHealthBoost
	Name			"$$ItemNaniteShot$$"
	Desc			"$$ItemNaniteShotDesc$$"
	TextureName		"Items/overhaulKit"
	ItemLevel		1
	MinHealthGainBase		20
	MaxHealthGainBase		30
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemNaniteSwarm
{
	Base			BaseConsumableHealthBoost
	Name			"$$ItemNaniteSwarm$$"
	Desc			"$$ItemNaniteSwarmDesc$$"
	TextureName		"Items/overhaulKit"
	ItemLevel		12
	MinHealthGainBase		45
	MaxHealthGainBase		60
	SpawnChance		2
	AvailableAtMaxLevel	1
}

BaseConsumableThrustBoost
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Potion
	ItemTimer		ThrustBoost
	ItemTimerTime		25
}

ItemThrustInjector
{
	Base			BaseConsumableThrustBoost
	Name			"$$ItemThrustInjector$$"
	Desc			"$$ItemThrustInjectorDesc$$"
	TextureName		"Items/afterburnerFuel"
	ItemLevel		1
	StatusEffect		EffectAfterburner
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemThrustInjectorMk2
{
	Base			BaseConsumableThrustBoost
	Name			"$$ItemThrustInjectorMk2$$"
	Desc			"$$ItemThrustInjectorMk2Desc$$"
	TextureName		"Items/afterburnerFuel"
	ItemLevel		12
	StatusEffect		EffectAfterburner
	StatusEffectUseLevel	2
	SpawnChance		2
	AvailableAtMaxLevel	1
}

BaseConsumableShieldBoost
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Potion
	ItemTimer		ShieldBoost
	ItemTimerTime		30
}

ItemShieldCapacitor
{
	Base			BaseConsumableShieldBoost
	Name			"$$ItemShieldCapacitor$$"
	Desc			"$$ItemShieldCapacitorDesc$$"
	TextureName		"Items/capacitor"
	ItemLevel		1
	MinPowerGainBase		8
	MaxPowerGainBase		12
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemShieldCapacitorMk2
{
	Base			BaseConsumableShieldBoost
	Name			"$$ItemShieldCapacitorMk2$$"
	Desc			"$$ItemShieldCapacitorMk2Desc$$"
	TextureName		"Items/capacitor"
	ItemLevel		12
	MinPowerGainBase		20
	MaxPowerGainBase		30
	SpawnChance		2
	AvailableAtMaxLevel	1
}

BaseConsumableEnergyBoost
{
	Base			ItemConsumableBase
	BaseOnly		1
	ItemType		Potion
	ItemTimer		ManaPotion
	ItemTimerTime		45
}

ItemEnergySurge
{
	Base			BaseConsumableEnergyBoost
	Name			"$$ItemEnergySurge$$"
	Desc			"$$ItemEnergySurgeDesc$$"
	TextureName		"Items/capacitor"
	ItemLevel		1
	StatusEffect		EffectOvercharge
	SpawnChance		2
	AvailableAtMaxLevel	1
}

ItemEnergySurgeMk2
{
	Base			BaseConsumableEnergyBoost
	Name			"$$ItemEnergySurgeMk2$$"
	Desc			"$$ItemEnergySurgeMk2Desc$$"
	TextureName		"Items/capacitor"
	ItemLevel		12
	StatusEffect		EffectOvercharge
	StatusEffectUseLevel	2
	SpawnChance		2
	AvailableAtMaxLevel	1
}

// ---- crafting and what dying leaves behind ----

// Two fragments of one item level fuse into one of the next level at the crafting bench.
ItemAlloyFragment
{
	Base			ItemDefaults
	Name			"$$ItemAlloyFragment$$"
	Desc			"$$ItemAlloyFragmentDesc$$"
	TextureName		"Items/alloyFragment"
	ItemLevel		2
	CanBeCombined		1
	BaseValue		15
	SpawnChance		2
}

