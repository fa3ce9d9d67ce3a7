// Covenant traits: multipliers of a covenant's factors ("CovMult" followed by the factor's name;
// a factor a trait leaves out stays unchanged). A covenant kind names the traits it always holds;
// further ones are drawn, skipping any that conflicts with one already held.

TraitSeafarers
{
	Type				CovenantTrait
	Name				"$$TraitSeafarersName$$"
	Desc				"$$TraitSeafarersDesc$$"
	TextureName			Icons/Traits/seafarers
	CovMultFoodProduced		1.2
	CovMultPopulationGrowth		1.1
}

TraitMilitant
{
	Type				CovenantTrait
	Name				"$$TraitMilitantName$$"
	Desc				"$$TraitMilitantDesc$$"
	TextureName			Icons/Traits/militant
	StatusEffect			EffectBerserk
	CovMultStartWar			1.5
	CovMultStartRaid		1.5
	CovMultDiplomacyPositive	0.8
	CovMultPlanetGuardPowerDesired	1.25
}

TraitPacifist
{
	Type				CovenantTrait
	Name				"$$TraitPacifistName$$"
	Desc				"$$TraitPacifistDesc$$"
	TextureName			Icons/Traits/pacifist
	CovMultStartWar			0.5
	CovMultStartRaid		0.5
	CovMultDiplomacyPositive	1.25
	ConflictingTrait		TraitMilitant
}

TraitMerchants
{
	Type				CovenantTrait
	Name				"$$TraitMerchantsName$$"
	Desc				"$$TraitMerchantsDesc$$"
	TextureName			Icons/Traits/merchants
	CovMultTrading			1.5
	CovMultMoneyProduced		1.2
	CovMultTaxes			0.9
}

TraitSeers
{
	Type				CovenantTrait
	Name				"$$TraitSeersName$$"
	Desc				"$$TraitSeersDesc$$"
	TextureName			Icons/Traits/seers
	StatusEffect			EffectPsiWard
	CovMultSpyTryChance		1.3
	CovMultSpySuccessChance		1.2
	CovMultSpyResistance		1.5
	CovMultTechnologyProduced	1.1
}

TraitSwarming
{
	Type				CovenantTrait
	Name				"$$TraitSwarmingName$$"
	Desc				"$$TraitSwarmingDesc$$"
	TextureName			Icons/Traits/swarming
	CovMultPopulationGrowth		1.5
	CovMultFoodNeeded		1.3
	CovMultColonyShipCost		0.7
	CovMultDiplomacyNegative	1.2
	ConflictingTrait		TraitPacifist
}

TraitIndustrious
{
	Type				CovenantTrait
	Name				"$$TraitIndustriousName$$"
	Desc				"$$TraitIndustriousDesc$$"
	TextureName			Icons/Traits/industrious
	CovMultMineralsProduced		1.3
	CovMultTechnologyProduced	1.1
}
