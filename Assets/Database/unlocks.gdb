// The achievements. Each Unlock names what it unlocks (UnlockName) and its description token
// (UnlockDesc, filled with the target, the current value and the best record's holder). UseUser
// keeps it in the user profile; without it the achievement is earned once on this computer,
// kept in chars/global.sts and announced. The conditions all hold together.

UnlockFirstVictory
{
	Type			Unlock
	UnlockName		"FirstVictory"
	UnlockDesc		"FirstVictoryDesc"
	UseUser			1
	AdventuresWon		1
}

UnlockScoreHunter
{
	Type			Unlock
	UnlockName		"ScoreHunter"
	UnlockDesc		"ScoreHunterDesc"
	UseUser			1
	TotalScore		10000
}

UnlockSilverFleet
{
	Type			Unlock
	UnlockName		"SilverFleet"
	UnlockDesc		"SilverFleetDesc"
	UseUser			1
	AdventuresWon		1
	AtLeastSilverTrophies	1
}

UnlockGoldenSector
{
	Type			Unlock
	UnlockName		"GoldenSectorAward"
	UnlockDesc		"GoldenSectorDesc"
	UseUser			1
	WonAllAdventures	1
	AllGoldTrophies		1
}

UnlockEveryHull
{
	Type			Unlock
	UnlockName		"EveryHull"
	UnlockDesc		"EveryHullDesc"
	UseUser			1
	WonWithAllChars		1
	AdventuresWon		1
}

UnlockOneSectorAllHulls
{
	Type			Unlock
	UnlockName		"OneSectorAllHulls"
	UnlockDesc		"OneSectorAllHullsDesc"
	UseUser			1
	WonAdventureWithAllChars	1
	RequiresUnlock		"EveryHull"
}

UnlockFastestPilot
{
	Type			Unlock
	UnlockName		"FastestPilot"
	UnlockDesc		"FastestPilotDesc"
	UseUser			1
	StatName		"MaxDamageDealtAtOnce"
	StatValue		500
	StatCompareFunction	">="
	StatUseMax		1
}

UnlockVeteranCaptain
{
	Type			Unlock
	UnlockName		"VeteranCaptain"
	UnlockDesc		"VeteranCaptainDesc"
	StatName		"Level"
	StatNormal		1
	StatValue		20
	StatCompareFunction	">="
}

UnlockThousandKills
{
	Type			Unlock
	UnlockName		"ThousandKills"
	UnlockDesc		"ThousandKillsDesc"
	StatName		"Kills"
	StatValue		1000
	StatCompareFunction	">="
	StatTotal		1
}

UnlockWellArmed
{
	Type			Unlock
	UnlockName		"WellArmed"
	UnlockDesc		"WellArmedDesc"
	StatName		"EquipmentWorth"
	StatOther		1
	StatValue		100000
	StatCompareFunction	">="
}

UnlockSurvivor
{
	Type			Unlock
	UnlockName		"Survivor"
	UnlockDesc		"SurvivorDesc"
	CheckFlag		80
	CheckClass		ClassVanguard
}

UnlockPirateHunter
{
	Type			Unlock
	UnlockName		"PirateHunter"
	UnlockDesc		"PirateHunterDesc"
	PlayerUnlockName	ArchetypePirate
}

UnlockLegendOfTheRim
{
	Type			Unlock
	UnlockName		"LegendOfTheRimAward"
	UnlockDesc		"LegendOfTheRimDesc"
	RequiresUnlock		"VeteranCaptain"
	RequiresUnlock		"ThousandKills"
	AtLeastOneUnlock	"Survivor"
	AtLeastOneUnlock	"PirateHunter"
}
