// What the world is filled with: the loot of killed monsters by their rarity, how often items of
// each rarity drop, how far below (or above) its level a monster's or chest's loot is drawn, and
// the spreads over which items and magic modifiers stay available above their own level. Chances
// of a monster's loot ("ItemChance") are fractions; every other chance is in percent.
SpawnSystem
{
	Type				Info

	// monster enhancements: a Minor one below the normal chance, else plain below the major
	// chance, else a Major one
	MonsterEnchantmentNormalChance	70
	MonsterEnchantmentMajorChance	80

	// the loot of a killed monster by its rarity
	MonsterNormalItemChance		0.25
	MonsterNormalMinItems		1
	MonsterNormalMaxItems		1
	MonsterNormalIncreasedMagicChance	0
	MonsterNormalLevelIncrease	0
	MonsterNormalEffectModel	""
	MonsterNormalMinLevel		0

	MonsterCommonItemChance		0.35
	MonsterCommonMinItems		1
	MonsterCommonMaxItems		2
	MonsterCommonIncreasedMagicChance	10
	MonsterCommonLevelIncrease	0
	MonsterCommonEffectModel	""
	MonsterCommonMinLevel		2

	MonsterUncommonItemChance	0.45
	MonsterUncommonMinItems		1
	MonsterUncommonMaxItems		2
	MonsterUncommonIncreasedMagicChance	25
	MonsterUncommonLevelIncrease	1
	MonsterUncommonEffectModel	""
	MonsterUncommonMinLevel		3

	MonsterRareItemChance		0.6
	MonsterRareMinItems		1
	MonsterRareMaxItems		3
	MonsterRareIncreasedMagicChance	50
	MonsterRareLevelIncrease	1
	MonsterRareEffectModel		"Models/Effects/rareAura.mdl"
	MonsterRareMinLevel		4

	MonsterVeryRareItemChance	0.75
	MonsterVeryRareMinItems		2
	MonsterVeryRareMaxItems		3
	MonsterVeryRareIncreasedMagicChance	75
	MonsterVeryRareLevelIncrease	2
	MonsterVeryRareEffectModel	"Models/Effects/veryRareAura.mdl"
	MonsterVeryRareMinLevel		6

	MonsterUniqueItemChance		1
	MonsterUniqueMinItems		2
	MonsterUniqueMaxItems		4
	MonsterUniqueIncreasedMagicChance	100
	MonsterUniqueLevelIncrease	3
	MonsterUniqueEffectModel	"Models/Effects/uniqueAura.mdl"
	MonsterUniqueMinLevel		8

	MonsterLegendItemChance		1
	MonsterLegendMinItems		3
	MonsterLegendMaxItems		5
	MonsterLegendIncreasedMagicChance	150
	MonsterLegendLevelIncrease	4
	MonsterLegendEffectModel	"Models/Effects/legendAura.mdl"
	MonsterLegendMinLevel		12

	MonsterBossItemChance		1
	MonsterBossMinItems		4
	MonsterBossMaxItems		6
	MonsterBossIncreasedMagicChance	200
	MonsterBossLevelIncrease	5
	MonsterBossEffectModel		"Models/Effects/bossAura.mdl"
	MonsterBossMinLevel		1

	// items by rarity: how much of the level spread a rarity's table is asked below the base
	// level, and the chance in percent of climbing from the rarity below to this one
	ItemNormalLevelSpreadMult	1
	ItemNormalChance		100
	ItemCommonLevelSpreadMult	1
	ItemCommonChance		35
	ItemUncommonLevelSpreadMult	0.8
	ItemUncommonChance		30
	ItemRareLevelSpreadMult		0.6
	ItemRareChance			25
	ItemVeryRareLevelSpreadMult	0.5
	ItemVeryRareChance		15
	ItemSetLevelSpreadMult		0.5
	ItemSetChance			10
	ItemUniqueLevelSpreadMult	0.4
	ItemUniqueChance		10
	ItemArtifactLevelSpreadMult	0.3
	ItemArtifactChance		8
	ItemLegendaryLevelSpreadMult	0.2
	ItemLegendaryChance		5

	// how many levels above its own level an item or a modifier stays available (set items
	// their own), growing from the minimum to the maximum up to MaxNormalItemLevel
	MinLevelSpread			2
	MaxLevelSpread			10
	MinSetItemLevelSpread		2
	MaxSetItemLevelSpread		6
	MaxNormalItemLevel		50

	// how far below the base level loot is drawn, and the chance and reach of loot above it
	MinItemDropLevelSpread		1
	MaxItemDropLevelSpread		6
	MaxItemDropLevelAboveBase	2
	ItemDropAboveBaseLevel		5
	NormalItemAboveLevelChance	5
	NormalItemAboveLevelBonus	1
	CommonModifierAboveLevelChance	10
	CommonModifierAboveLevelBonus	2
	MinModifierLevelSpread		1
	MaxModifierLevelSpread		8

	// a set piece brings each further piece of its set with this chance, one after the other
	ExtraSetItemChance		0.25

	// level population: a block whose centre lies this near a gate or a planet (or the star) takes
	// no wild monsters; a system is 128 units across and its blocks 16, so these keep a block or
	// so clear around each, and leave the rest of the system to its monsters
	MinSpawnDistFromGates		16
	MinSpawnDistFromPlanets		20
	SecretMinLevel			5

	// a technology item is this many levels above the loot it replaces
	TechnologyMinLevelBonus		0
	TechnologyMaxLevelBonus		3
}
