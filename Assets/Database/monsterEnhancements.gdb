// Monster enhancements: status effects a monster is born with. The spawn system lays a rarity's
// "EnhancementRarity<Rarity>" on every monster above Normal (never on an NPC), then the rarity's
// number of random ones: for planets from the PlanetOnly ones, for NPCs from the NpcOnly ones,
// for Common and Uncommon monsters from the Minor ones, and for the others a Minor one below the
// SpawnSystem's "MonsterEnchantmentNormalChance", else a plain one when a second draw (0..99) is
// below "MonsterEnchantmentMajorChance" and a Major one when it is at or above it.

EnhancementDefaults
{
	Type				MonsterEnhancement
	BaseOnly			1
	EffectType			OnlyOneExact
	StatusType			Normal
	DamageType			Physical
	RemoveOnEvent			None
	Public				1
	MinLevel			1
	MaxLevel			105
	SpawnChance			1
}

// ---- the rarities ----

EnhancementRarityCommon
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRarityCommon$$"
	StatMultMaxHealth		0.25
	SpawnChance			0
}

EnhancementRarityUncommon
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRarityUncommon$$"
	StatMultMaxHealth		0.5
	StatChangeDefense		5
	SpawnChance			0
}

EnhancementRarityRare
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRarityRare$$"
	StatMultMaxHealth		1
	StatChangeDefense		10
	StatChangeArmor			5
	SpawnChance			0
}

EnhancementRarityVeryRare
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRarityVeryRare$$"
	StatMultMaxHealth		1.5
	StatChangeDefense		15
	StatChangeArmor			10
	SpawnChance			0
}

EnhancementRarityUnique
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRarityUnique$$"
	StatMultMaxHealth		3
	StatChangeDefense		25
	StatChangeArmor			15
	SpawnChance			0
}

EnhancementRarityLegend
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRarityLegend$$"
	StatMultMaxHealth		4
	StatChangeDefense		30
	StatChangeArmor			20
	SpawnChance			0
}

EnhancementRarityBoss
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRarityBoss$$"
	StatMultMaxHealth		5
	StatChangeDefense		40
	StatChangeArmor			25
	SpawnChance			0
}

// ---- random ones ----

EnhancementToughened
{
	Base				EnhancementDefaults
	Name				"$$EnhancementToughened$$"
	EnhancementType			Minor
	StatChangeArmor			8
	SpawnChance			10
}

EnhancementOvercharged
{
	Base				EnhancementDefaults
	Name				"$$EnhancementOvercharged$$"
	EnhancementType			Major
	StatMultAttackSpeed		0.3
	StatChangeDefense		10
	MinLevel			4
	SpawnChance			4
}

EnhancementShielded
{
	Base				EnhancementDefaults
	Name				"$$EnhancementShielded$$"
	EnhancementType			Normal
	StatChangeResistancePhysical	15
	MinLevel			2
	SpawnChance			6
}

EnhancementStreetwise
{
	Base				EnhancementDefaults
	Name				"$$EnhancementStreetwise$$"
	NpcOnly				1
	StatChangeDefense		5
	SpawnChance			5
}

EnhancementFertile
{
	Base				EnhancementDefaults
	Name				"$$EnhancementFertile$$"
	PlanetOnly			1
	StatChangeArmor			10
	SpawnChance			5
}

// ---- what the risen dead carry ----

EnhancementNewUndead
{
	Base				EnhancementDefaults
	Name				"$$EnhancementNewUndead$$"
	CanAddToDead			1
	StatChangeDefense		-10
	StatChangeResistanceMagic	-20
	SpawnChance			0
}

// ---- covenant ships: every ship a covenant launches carries the one of the world's difficulty,
// and the guards of its first planet the elite guard's ----

EnhancementRaceShip
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRaceShip$$"
	StatMultMaxHealth		0.1
	SpawnChance			0
}

EnhancementRaceShipChampion
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRaceShipChampion$$"
	StatMultMaxHealth		0.3
	StatChangeDefense		5
	SpawnChance			0
}

EnhancementRaceShipElite
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRaceShipElite$$"
	StatMultMaxHealth		0.6
	StatChangeDefense		10
	StatChangeArmor			5
	SpawnChance			0
}

EnhancementRaceShipLegendary
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRaceShipLegendary$$"
	StatMultMaxHealth		1
	StatChangeDefense		15
	StatChangeArmor			10
	SpawnChance			0
}

EnhancementRaceShipUltimate
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRaceShipUltimate$$"
	StatMultMaxHealth		1.5
	StatChangeDefense		20
	StatChangeArmor			15
	SpawnChance			0
}

EnhancementRaceEliteGuard
{
	Base				EnhancementDefaults
	Name				"$$EnhancementRaceEliteGuard$$"
	StatMultMaxHealth		0.5
	StatChangeDefense		10
	SpawnChance			0
}


// ---- a quest giver whose go-between carries the talks keeps out of every fight meanwhile ----

EnhancementNeutral
{
	Base				EnhancementDefaults
	Name				"$$EnhancementNeutral$$"
	SpawnChance			0
}
