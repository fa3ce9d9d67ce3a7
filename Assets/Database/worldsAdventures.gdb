// The adventures the front end offers for a new world. Each is a world of its own, built on the
// plain sector "World" (so this file is read after worlds.gdb), with the trophies its best score
// earns and the story told, and narrated, before it starts.

AdventureRimward
{
	Type			Adventure
	Base			World
	Name			"$$AdventureRimward$$"
	OfficialAdventure	1
	Unlocks			0
	UnlockOnWin		AdventureDeepReach
	BronzeTrophyMinScore	2000
	SilverTrophyMinScore	5000
	GoldTrophyMinScore	10000
	TextFile		"Texts/Adventures/rimward.txt"
	VoiceFile		"Sounds/Voices/greeting1.ogg"
	AwardTrophy		1
	MonsterLevel		1
	NumSecrets		3
	GreatTimeInSeconds	5400
	GreatTimeScoreMult	1.5
	GoodTimeInSeconds	9000
	GoodTimeScoreMult	1.25
	EpilogText		"$$AdventureRimwardEpilog$$"
}

AdventureDeepReach
{
	Type			Adventure
	Base			World
	Name			"$$AdventureDeepReach$$"
	OfficialAdventure	1
	Unlocks			1
	BronzeTrophyMinScore	3000
	SilverTrophyMinScore	7000
	GoldTrophyMinScore	14000
	TextFile		"Texts/Adventures/deepReach.txt"
	VoiceFile		"Sounds/Voices/greeting2.ogg"
	AwardTrophy		1
	MonsterLevel		6
	NumSecrets		5
	GreatTimeInSeconds	7200
	GreatTimeScoreMult	1.5
	GoodTimeInSeconds	12600
	GoodTimeScoreMult	1.25
	EpilogText		"$$AdventureDeepReachEpilog$$"
}

// The charted sector: the plain sector with a fixed seed, so that every new game in it has the
// same systems, star lanes, names and start. For learning the ropes (and for replaying a game
// step by step); not an official adventure, so it earns no trophies.
AdventureCharted
{
	Type			Adventure
	Base			World
	Name			"$$AdventureCharted$$"
	OfficialAdventure	0
	Unlocks			0
	TextFile		"Texts/Adventures/charted.txt"
	Seed			20261215
}
