// Ship hulls. The Tolv hulls form one upgrade line: each follows the one before it and asks for at
// least the captain rating of the one before, so a ship's next hull is the next entry here. The
// Gunship asks for the Frigate's rating: a captain's upgrade keeps to the Frigate, the first of
// the two, and a Gunship is only ever given by name. A covenant fits its ships from the hull's
// "DefaultItem<place>" values: the technology family whose current item goes to that place
// ("BaseWeapon" is the covenant's favoured weapon family, "BaseCrew" its crew).

HullScout
{
	Type		Hull
	Name		"$$HullScout$$"
	ModelName	"Models/Ships/tolvScout.mdl"
	Scale		0.8
	BaseStructure	120
	Weight		40
	Defense		10
	MinCaptain	0
	BonusDexterity	2
	SlotIndex	1
	SlotPosition	"40 60"
	SlotIndex	10
	SlotPosition	"40 100"
	SlotIndex	20
	SlotPosition	"80 60"
	SlotIndex	30
	SlotPosition	"120 140"
	SlotIndex	31
	SlotPosition	"160 140"
	SlotIndex	32
	SlotPosition	"200 140"
	SlotIndex	33
	SlotPosition	"200 180"
	SlotIndex	34
	SlotPosition	"240 140"
	DefaultItemHeavy1	BaseWeapon
	DefaultItemMedium1	BaseEngine
	DefaultItemLight1	BaseComputer
	DefaultItemEngine	BaseArmor
	DefaultItemShield	BaseShield
	DefaultItemRadar	BaseJammer
}

HullFrigate
{
	Type		Hull
	Name		"$$HullFrigate$$"
	ModelName	"Models/Ships/tolvFrigate.mdl"
	Scale		1.0
	BaseStructure	260
	Weight		90
	Defense		25
	MinCaptain	5
	BonusStrength	2
	BonusCaptain	1
	SlotIndex	1
	SlotPosition	"40 60"
	SlotIndex	2
	SlotPosition	"80 60"
	SlotIndex	10
	SlotPosition	"40 100"
	SlotIndex	11
	SlotPosition	"80 100"
	SlotIndex	20
	SlotPosition	"120 60"
	SlotIndex	21
	SlotPosition	"120 100"
	SlotIndex	30
	SlotPosition	"120 140"
	SlotIndex	31
	SlotPosition	"160 140"
	SlotIndex	32
	SlotPosition	"200 140"
	SlotIndex	33
	SlotPosition	"200 180"
	SlotIndex	34
	SlotPosition	"240 140"
	DefaultItemHeavy1	BaseWeapon
	DefaultItemHeavy2	BaseArmor
	DefaultItemMedium1	BaseEngine
	DefaultItemMedium2	BaseShield
	DefaultItemLight1	BaseComputer
	DefaultItemEngine	BasePowerPlant
	DefaultItemRadar	BaseJammer
	DefaultItemComputer	BaseCrew
}

HullGunship
{
	Type		Hull
	Name		"$$HullGunship$$"
	ModelName	"Models/Ships/tolvFrigate.mdl"
	Scale		1.05
	BaseStructure	230
	Weight		110
	Defense		20
	MinCaptain	5
	BonusStrength	3
	SlotIndex	1
	SlotPosition	"40 60"
	SlotIndex	2
	SlotPosition	"80 60"
	SlotIndex	3
	SlotPosition	"120 60"
	SlotIndex	20
	SlotPosition	"120 100"
	SlotIndex	30
	SlotPosition	"120 140"
	SlotIndex	31
	SlotPosition	"160 140"
	SlotIndex	34
	SlotPosition	"240 140"
	DefaultItemHeavy1	BaseWeapon
	DefaultItemHeavy2	BaseWeapon
	DefaultItemHeavy3	BaseArmor
	DefaultItemLight1	BaseComputer
	DefaultItemEngine	BasePowerPlant
	DefaultItemShield	BaseShield
}

HullCruiser
{
	Type		Hull
	Name		"$$HullCruiser$$"
	ModelName	"Models/Ships/tolvCruiser.mdl"
	Scale		1.3
	BaseStructure	520
	Weight		200
	Defense		45
	MinCaptain	12
	BonusStrength	3
	BonusVitality	3
	BonusCaptain	2
	SlotIndex	1
	SlotPosition	"40 60"
	SlotIndex	2
	SlotPosition	"80 60"
	SlotIndex	3
	SlotPosition	"120 60"
	SlotIndex	10
	SlotPosition	"40 100"
	SlotIndex	11
	SlotPosition	"80 100"
	SlotIndex	12
	SlotPosition	"120 100"
	SlotIndex	20
	SlotPosition	"160 60"
	SlotIndex	21
	SlotPosition	"160 100"
	SlotIndex	22
	SlotPosition	"200 60"
	SlotIndex	30
	SlotPosition	"120 140"
	SlotIndex	31
	SlotPosition	"160 140"
	SlotIndex	32
	SlotPosition	"200 140"
	SlotIndex	33
	SlotPosition	"200 180"
	SlotIndex	34
	SlotPosition	"240 140"
	DefaultItemHeavy1	BaseWeapon
	DefaultItemHeavy2	BaseWeapon
	DefaultItemHeavy3	BaseArmor
	DefaultItemMedium1	BaseEngine
	DefaultItemMedium2	BaseShield
	DefaultItemMedium3	BaseWeapon
	DefaultItemLight1	BaseComputer
	DefaultItemLight2	BaseJammer
	DefaultItemEngine	BasePowerPlant
	DefaultItemShield	BaseStructure
	DefaultItemComputer	BaseCrew
}
