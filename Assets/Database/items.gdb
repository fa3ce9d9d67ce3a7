// Items. Start-up adds the quality variants of each item that is neither Artifact, Unique nor
// Legendary and belongs to no Set: for every quality key given, an entry named after the item,
// "-" and the quality word, with the item as its Base, that word as its QualityName and an
// ItemLevel two (Terrible), one (Poor) below or one (Good), two (Excellent) above the item's, at
// least 1. An Artifact gets a "-Legendary" twin instead. These entries go to the linked
// sub-database that database.dbl gives this file.

ItemPulseLaser
{
	Type			Item
	Name			"$$ItemPulseLaser$$"
	ItemLevel		3
	QualityTerrible		Salvaged
	QualityPoor		Worn
	QualityGood		Tuned
	QualityExcellent	Masterwork
}

ItemDeflectorShield
{
	Type			Item
	Name			"$$ItemDeflectorShield$$"
	ItemLevel		5
	QualityPoor		Worn
	QualityGood		Tuned
}

ItemIonThruster
{
	Type			Item
	Name			"$$ItemIonThruster$$"
	ItemLevel		1
	QualityTerrible		Salvaged
	QualityExcellent	Masterwork
}

// An artifact of the old envoys: its quality keys make nothing, its Legendary twin is made.
ItemStarCompass
{
	Type			Item
	Name			"$$ItemStarCompass$$"
	ItemLevel		12
	Artifact		1
	QualityGood		Tuned
}
