// Character classes: the three Tolv captain classes a player may pick, then the monster classes.
// Every monster class builds on ClassMonsterGeneric, so that one must come first among them; the
// monster attribute records of each class are kept with the monster definitions.

// The mystic's computer position takes the kind of item ItemPsiAmplifier (items.gdb).
// Each level a captain reaches brings one of the supplies its class lists as "LevelReward".
// A new captain's salvaged beam comes fitted (AutoStartItem), so that its ship fights from the start.
// The vanguard's scout leaves its computer's place empty and sets out with a spare sensor array, which
// the arranging of a new captain's bags fits to the first free light place when the captain joins.
// Power: the vanguard's energy recovers outside combat, the corsair's rises with its hits and
// falls a few seconds after they stop (PowerDirection), and the caster monsters' psi drains away
// unless their hits feed it.
// BaseSpeed is how fast a captain's ship flies, in the units the monsters' archetypes use: the
// heavy vanguard a little slower, the corsair a little faster than the mystic.

ClassVanguard
{
	Type			Class
	BaseSpeed		90
	Name			"$$ClassVanguard$$"
	Desc			"$$ClassVanguardDesc$$"
	TextFile		"Texts/Classes/vanguard.txt"
	DamageMultPerStr	2.5
	CrushingBlowPerStr	0.002
	DefensePerDex		1.5
	AttackPerDex		2
	DeepWoundsPerDex	0.001
	HealthPerVit		6
	StaminaPerVit		1
	HealthRegenPerVit	0.05
	PowerPerInt		1
	PowerRegenPerInt	0.02
	CriticalPerInt		0.001
	PerceptionPerInt	0.5
	PowerPerSpr		1
	HealthRegenPerSpr	0.02
	PowerRegenPerSpr	0.03
	ResistancePerSpr	0.5
	AttackPerSpr		0.5
	PowerGainOnHit		1
	PowerGainOnKill		5
	CanRegenPower		1
	MaxPower		100
	BasePower		40
	PowerStart		40
	PowerRegen		1
	PowerRegenOutsideCombat	1
	StrengthPerLevel	2
	DexterityPerLevel	1
	VitalityPerLevel	2
	IntelligencePerLevel	0
	SpiritPerLevel		0
	PowerName		"$$PowerEnergy$$"
	PowerColor		"1 0.8 0.1"
	DecreasingPowerColor	"0.6 0.4 0"
	SurfaceHeavy1		1
	SurfaceHeavy2		1
	SurfaceMedium1		1
	SkillTree		SkillTreeGunnery
	SkillTree		SkillTreePlating
	SkillTree		SkillTreeEngineering
	ItemRequirement		ArmorPlate
	ItemRequirement		WeaponMace
	CombatPowerRegenMultiplier	0.5
	CombatHealthRegenMultiplier	0.25
	CombatShieldsRegenMultiplier	0.5
	BasePowerRegen		1
	BaseShieldsRegen	1
	HealthPerLevel		12
	ModelName		"Models/Captains/vanguard.mdl"
	Radius			1.2
	Scale			1
	Male			1
	PlayerChosenSkillTrees	0
	CombatEffectCriticalHit	"Effects/hitCritical.eff"
	CombatEffectCrushingBlow	"Effects/hitCrushing.eff"
	CombatEffectNormalHit	"Effects/hitNormal.eff"
	BaseStrength		14
	BaseDexterity		10
	BaseVitality		14
	BaseIntelligence	6
	BaseSpirit		6
	BaseCaptain		8
	StaminaBase		100
	StaminaDrain		5
	StaminaRegen		8
	StaminaPauseTime	2
	PainSound		"Sounds/painVanguard"
	LevelReward		ItemRepairKit
	LevelReward		ItemShieldBooster
	LevelReward		ItemOverhaulKit
	StartingHull		HullScout
	StartingMoney		150
	StartingItem		Bag1
	StartingItem		ItemPatchKit
	StartingItem		ItemPatchKit
	StartingItem		ItemSensorArray
	AutoStartItem		ItemStarterBeam
	StartingWeapon		1
	AutoStartItem		ItemHullPlatingMk1
	EndingHull		HullCruiser
	RandomNameFile		"Names/tolvMale"
}

ClassCorsair
{
	Type			Class
	BaseSpeed		110
	Name			"$$ClassCorsair$$"
	Desc			"$$ClassCorsairDesc$$"
	TextFile		"Texts/Classes/corsair.txt"
	DamageMultPerStr	2
	CrushingBlowPerStr	0.001
	DefensePerDex		2
	AttackPerDex		3
	DeepWoundsPerDex	0.002
	HealthPerVit		5
	StaminaPerVit		1.5
	HealthRegenPerVit	0.04
	PowerPerInt		1.5
	PowerRegenPerInt	0.03
	CriticalPerInt		0.002
	PerceptionPerInt	1
	PowerPerSpr		1
	HealthRegenPerSpr	0.02
	PowerRegenPerSpr	0.02
	ResistancePerSpr	0.5
	AttackPerSpr		0.5
	PowerGainOnCriticalHit	3
	CanRegenPower		1
	MaxPower		100
	BasePower		50
	PowerStart		50
	PowerRegen		2
	PowerGainOnHit		2
	PowerDirection		1
	PowerTimer		5
	PowerDecay		4
	StrengthPerLevel	1
	DexterityPerLevel	2
	VitalityPerLevel	1
	IntelligencePerLevel	1
	SpiritPerLevel		0
	PowerName		"$$PowerEnergy$$"
	PowerColor		"0.2 1 0.4"
	DecreasingPowerColor	"0.1 0.5 0.2"
	SurfaceHeavy1		1
	SurfaceLight1		1
	SurfaceLight2		1
	SkillTree		SkillTreePiloting
	SkillTree		SkillTreeSabotage
	ItemRequirement		ArmorLeather
	ItemRequirement		WeaponDagger
	ItemRequirement		WeaponBow
	CombatPowerRegenMultiplier	0.75
	CombatHealthRegenMultiplier	0.25
	CombatShieldsRegenMultiplier	0.5
	BasePowerRegen		1.5
	BaseShieldsRegen	1
	HealthPerLevel		9
	ModelName		"Models/Captains/corsair.mdl"
	Radius			1
	Scale			1
	Male			0
	PlayerChosenSkillTrees	0
	CombatEffectCriticalHit	"Effects/hitCritical.eff"
	CombatEffectDeepWounds	"Effects/hitBleed.eff"
	CombatEffectNormalHit	"Effects/hitNormal.eff"
	BaseStrength		9
	BaseDexterity		15
	BaseVitality		10
	BaseIntelligence	10
	BaseSpirit		6
	BaseCaptain		8
	StaminaBase		120
	StaminaDrain		4
	StaminaRegen		10
	StaminaPauseTime	1.5
	PainSound		"Sounds/painCorsair"
	LevelReward		ItemAfterburnerFuel
	LevelReward		ItemRepairKit
	LevelReward		ItemEnergyCellLarge
	StartingHull		HullScout
	StartingMoney		250
	StartingItem		Bag1
	StartingItem		ItemPatchKit
	StartingItem		ItemPatchKit
	AutoStartItem		ItemStarterBeam
	StartingWeapon		1
	AutoStartItem		ItemIonThruster
	EndingHull		HullCruiser
	RandomNameFile		"Names/tolvFemale"
}

ClassMystic
{
	Type			Class
	BaseSpeed		100
	Name			"$$ClassMystic$$"
	Desc			"$$ClassMysticDesc$$"
	TextFile		"Texts/Classes/mystic.txt"
	DamageMultPerStr	1.5
	DefensePerDex		1
	AttackPerDex		1.5
	HealthPerVit		4
	StaminaPerVit		1
	HealthRegenPerVit	0.03
	PowerPerInt		3
	PowerRegenPerInt	0.05
	CriticalPerInt		0.002
	PerceptionPerInt	1
	PowerPerSpr		2
	HealthRegenPerSpr	0.04
	PowerRegenPerSpr	0.06
	ResistancePerSpr	1
	AttackPerSpr		1
	PowerRegenFromUnusedPowerLoad	0.1
	CanRegenPower		1
	MaxPowerOnLevelUp	1
	MaxPower		150
	BasePower		80
	PowerStart		80
	PowerRegen		3
	StrengthPerLevel	0
	DexterityPerLevel	1
	VitalityPerLevel	1
	IntelligencePerLevel	2
	SpiritPerLevel		2
	PowerName		"$$PowerPsi$$"
	PowerColor		"0.5 0.3 1"
	DecreasingPowerColor	"0.3 0.1 0.6"
	SurfaceMedium1		1
	SurfaceLight1		1
	SurfaceComputer		1
	SkillTree		SkillTreePsionics
	SkillTree		SkillTreeEngineering
	ItemRequirement		ArmorCloth
	ItemRequirement		WeaponStaff
	CombatPowerRegenMultiplier	1
	CombatHealthRegenMultiplier	0.2
	CombatShieldsRegenMultiplier	0.5
	BasePowerRegen		2
	BaseShieldsRegen	1.5
	HealthPerLevel		7
	ModelName		"Models/Captains/mystic.mdl"
	Radius			1
	Scale			0.95
	Male			0
	PlayerChosenSkillTrees	0
	CombatEffectCriticalHit	"Effects/hitPsiCritical.eff"
	CombatEffectNormalHit	"Effects/hitPsi.eff"
	BaseStrength		6
	BaseDexterity		9
	BaseVitality		9
	BaseIntelligence	15
	BaseSpirit		14
	BaseCaptain		7
	StaminaBase		90
	StaminaDrain		5
	StaminaRegen		7
	StaminaPauseTime	2
	PainSound		"Sounds/painMystic"
	LevelReward		ItemEnergyCellLarge
	LevelReward		ItemNaniteCanister
	LevelReward		ItemOverchargeCapacitor
	StartingHull		HullScout
	StartingMoney		100
	StartingItem		Bag1
	StartingItem		ItemPatchKit
	StartingItem		ItemPatchKit
	AutoStartItem		ItemStarterBeam
	StartingWeapon		1
	AutoStartItem		ItemPsiAmplifierMk1
	EndingHull		HullCruiser
	RandomNameFile		"Names/tolvFemale"
	// A class that keeps a place for one kind of item lists every place it may use: a place left
	// out of the list is closed to it. The mystic's ships fit weapons and components in every
	// place their hulls have (an empty type takes any item), and psi amplifiers alone in the
	// computer's place. The places: Heavy1-3 (1-3), Medium1-3 (10-12), Light1-3 (20-22), Engine
	// (30), Shield (31), Radar (32), Computer (33) and Hold (34).
	RaceSpecificEquipSlotIndex	1
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	2
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	3
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	10
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	11
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	12
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	20
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	21
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	22
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	30
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	31
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	32
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
	RaceSpecificEquipSlotIndex	33
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	ItemPsiAmplifier
	RaceSpecificEquipSlotIndex	34
	RaceSpecificEquipSlotAvailable	1
	RaceSpecificEquipSlotType	""
}

// ---- monster classes ----

ClassMonsterGeneric
{
	Type			Class
	Name			"$$ClassMonsterGeneric$$"
	DamageMultPerStr	2
	DefensePerDex		1
	AttackPerDex		2
	HealthPerVit		5
	PowerPerInt		1
	PowerPerSpr		1
	AttackPerSpr		0.5
	ResistancePerSpr	0.5
	CanRegenPower		1
	MaxPower		100
	BasePower		50
	PowerStart		50
	PowerRegen		1
	HealthPerLevel		8
	StrengthPerLevel	1
	DexterityPerLevel	1
	VitalityPerLevel	1
	IntelligencePerLevel	1
	SpiritPerLevel		1
	SkillTree		SkillTreeMonster
	BaseStrength		10
	BaseDexterity		10
	BaseVitality		10
	BaseIntelligence	10
	BaseSpirit		10
	BaseCaptain		5
	StaminaBase		100
}

ClassMonsterMelee
{
	Type			Class
	Name			"$$ClassMonsterMelee$$"
	BaseClass		ClassMonsterGeneric
	DamageMultPerStr	3
	DefensePerDex		1.5
	AttackPerDex		2
	HealthPerVit		7
	PowerPerInt		0.5
	PowerPerSpr		0.5
	AttackPerSpr		0.5
	CanRegenPower		1
	MaxPower		60
	BasePower		30
	PowerStart		30
	PowerRegen		1
	HealthPerLevel		10
	StrengthPerLevel	2
	DexterityPerLevel	1
	VitalityPerLevel	2
	IntelligencePerLevel	0
	SpiritPerLevel		0
	SkillTree		SkillTreeMonster
	SkillTree		SkillTreePlating
	BaseStrength		14
	BaseDexterity		9
	BaseVitality		14
	BaseIntelligence	5
	BaseSpirit		5
	BaseCaptain		5
	StaminaBase		100
}

ClassMonsterRanged
{
	Type			Class
	Name			"$$ClassMonsterRanged$$"
	BaseClass		ClassMonsterGeneric
	DamageMultPerStr	2
	DefensePerDex		1
	AttackPerDex		3
	HealthPerVit		4
	PowerPerInt		1
	PowerPerSpr		1
	AttackPerSpr		0.5
	CanRegenPower		1
	MaxPower		80
	BasePower		40
	PowerStart		40
	PowerRegen		2
	HealthPerLevel		7
	StrengthPerLevel	1
	DexterityPerLevel	2
	VitalityPerLevel	1
	IntelligencePerLevel	1
	SpiritPerLevel		0
	SkillTree		SkillTreeMonster
	SkillTree		SkillTreeGunnery
	BaseStrength		8
	BaseDexterity		15
	BaseVitality		9
	BaseIntelligence	8
	BaseSpirit		6
	BaseCaptain		5
	StaminaBase		100
}

ClassMonsterCaster
{
	Type			Class
	Name			"$$ClassMonsterCaster$$"
	BaseClass		ClassMonsterGeneric
	DamageMultPerStr	1
	DefensePerDex		1
	AttackPerDex		1
	HealthPerVit		4
	PowerPerInt		3
	PowerPerSpr		2
	AttackPerSpr		1
	ResistancePerSpr	1
	CanDrainPower		1
	BasePowerRegen		-2
	PowerGainOnHit		6
	MaxPower		150
	BasePower		80
	PowerStart		80
	HealthPerLevel		6
	StrengthPerLevel	0
	DexterityPerLevel	1
	VitalityPerLevel	1
	IntelligencePerLevel	2
	SpiritPerLevel		2
	SkillTree		SkillTreeMonster
	SkillTree		SkillTreePsionics
	BaseStrength		5
	BaseDexterity		8
	BaseVitality		8
	BaseIntelligence	15
	BaseSpirit		14
	BaseCaptain		5
	StaminaBase		100
}

ClassMonsterBoss
{
	Type			Class
	Name			"$$ClassMonsterBoss$$"
	BaseClass		ClassMonsterGeneric
	DamageMultPerStr	3
	DefensePerDex		2
	AttackPerDex		3
	HealthPerVit		12
	PowerPerInt		2
	PowerPerSpr		2
	AttackPerSpr		1
	ResistancePerSpr	1
	CanRegenPower		1
	MaxPower		200
	BasePower		100
	PowerStart		100
	PowerRegen		4
	HealthPerLevel		25
	StrengthPerLevel	2
	DexterityPerLevel	2
	VitalityPerLevel	3
	IntelligencePerLevel	1
	SpiritPerLevel		1
	SkillTree		SkillTreeMonster
	SkillTree		SkillTreeGunnery
	SkillTree		SkillTreePlating
	BaseStrength		18
	BaseDexterity		14
	BaseVitality		20
	BaseIntelligence	12
	BaseSpirit		12
	BaseCaptain		10
	StaminaBase		150
}
