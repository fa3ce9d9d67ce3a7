// Magic modifiers: enchantments rolled onto items. Each changes stats by a base plus a step per
// level; "UseItemLevel" 1 evaluates it at the item's level, else at its own "ItemLevel".

MagicModifierBase
{
	Type				MagicModifier
	BaseOnly			1
	UseItemLevel			1
}

MagicReinforced
{
	Base				MagicModifierBase
	StatChangeArmorBase		4
	StatChangeArmorPerLevel		1.5
}

MagicOverclocked
{
	Base				MagicModifierBase
	StatMultAttackSpeedBase		1.05
	StatMultAttackSpeedPerLevel	0.005
}

MagicHardened
{
	Base				MagicModifierBase
	StatChangeResistancePhysicalBase	3
	StatChangeResistancePhysicalPerLevel	0.5
}

MagicInsulated
{
	Base				MagicModifierBase
	StatChangeResistanceFireBase	5
	StatChangeResistanceFirePerLevel	0.5
	StatChangeResistanceColdBase	5
	StatChangeResistanceColdPerLevel	0.5
}

MagicShielded
{
	Base				MagicModifierBase
	StatChangeMaxShieldsBase	10
	StatChangeMaxShieldsPerLevel	2.5
}

MagicEfficient
{
	Base				MagicModifierBase
	StatChangePowerRegenBase	1
	StatChangePowerRegenPerLevel	0.25
}

MagicPrecise
{
	Base				MagicModifierBase
	DynamicStatChangeCriticalHitBase	0.02
	DynamicStatChangeCriticalHitPerLevel	0.001
}

MagicBrutal
{
	Base				MagicModifierBase
	DynamicStatChangeCrushingBlowBase	0.03
	DynamicStatChangeCrushingBlowPerLevel	0.001
}

MagicSwift
{
	Base				MagicModifierBase
	StatChangeThrustBase		2
	StatChangeThrustPerLevel	0.4
	StatMultMovementBase		1.1
}

MagicOfTheVoid
{
	Base				MagicModifierBase
	StatChangeResistanceMagicBase	6
	StatChangeResistanceMagicPerLevel	0.6
	DynamicStatMultCastTimeBase	0.95
}

MagicOfFortune
{
	Base				MagicModifierBase
	UseItemLevel			0
	ItemLevel			10
	StatChangeExtraMoneyBase	5
	StatChangeExtraMoneyPerLevel	1
	StatChangeMagicChanceBase	2
}

MagicOfTheHunter
{
	Base				MagicModifierBase
	StatChangeAttackBase		3
	StatChangeAttackPerLevel	0.75
	DynamicStatMultSkillDamageBase	1.05
	DynamicStatMultSkillDamagePerLevel	0.002
}
