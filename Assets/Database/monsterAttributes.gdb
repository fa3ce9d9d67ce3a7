// Base attributes of monsters by character class: "MonsterAttributes" followed by the class's
// entry name without "Class". Classes without an entry of their own use MonsterAttributesNpcBase.

MonsterAttributesNpcBase
{
	BaseStrength			8
	BaseDexterity			8
	BaseVitality			8
	BaseIntelligence		8
	BaseSpirit			8
	BaseCaptain			4
	StrengthPerLevel		1.0
	DexterityPerLevel		1.0
	VitalityPerLevel		1.0
	IntelligencePerLevel		1.0
	SpiritPerLevel			1.0
	CaptainPerLevel			0.5
	MinDamage			2
	MaxDamage			4
	MinDamagePerLevel		0.8
	MaxDamagePerLevel		1.4
	BaseArmor			5
	ArmorPerLevel			2.5
	BaseResistance			2
	ResistancePerLevel		0.75
	IncludePhysicalResistance	0
}

MonsterAttributesMonsterGeneric
{
	Base				MonsterAttributesNpcBase
}

MonsterAttributesMonsterMelee
{
	Base				MonsterAttributesNpcBase
	BaseStrength			14
	BaseDexterity			9
	BaseVitality			12
	BaseIntelligence		4
	StrengthPerLevel		1.8
	VitalityPerLevel		1.55
	IntelligencePerLevel		0.4
	MinDamage			4
	MaxDamage			7
	MinDamagePerLevel		1.2
	MaxDamagePerLevel		2.0
	BaseArmor			10
	ArmorPerLevel			4
}

MonsterAttributesMonsterRanged
{
	Base				MonsterAttributesNpcBase
	BaseStrength			7
	BaseDexterity			15
	BaseVitality			8
	DexterityPerLevel		1.8
	MinDamage			3
	MaxDamage			8
	MinDamagePerLevel		1.0
	MaxDamagePerLevel		2.2
	BaseArmor			4
	ArmorPerLevel			2
}

MonsterAttributesMonsterCaster
{
	Base				MonsterAttributesNpcBase
	BaseStrength			5
	BaseIntelligence		16
	BaseSpirit			14
	IntelligencePerLevel		1.9
	SpiritPerLevel			1.6
	MinDamage			2
	MaxDamage			10
	BaseArmor			3
	ArmorPerLevel			1.5
	BaseResistance			6
	ResistancePerLevel		1.25
	IncludePhysicalResistance	1
}

MonsterAttributesMonsterBoss
{
	Base				MonsterAttributesNpcBase
	BaseStrength			20
	BaseDexterity			14
	BaseVitality			24
	BaseIntelligence		12
	BaseSpirit			12
	BaseCaptain			10
	StrengthPerLevel		2.4
	DexterityPerLevel		1.6
	VitalityPerLevel		3.0
	IntelligencePerLevel		1.2
	SpiritPerLevel			1.2
	CaptainPerLevel			1.0
	MinDamage			8
	MaxDamage			14
	MinDamagePerLevel		2.0
	MaxDamagePerLevel		3.5
	BaseArmor			20
	ArmorPerLevel			6
	BaseResistance			10
	ResistancePerLevel		1.5
	IncludePhysicalResistance	1
}
